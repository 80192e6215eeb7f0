// Reading the common controls of another process (see remote_memory.h).
#include "remote_memory.h"

// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "harness.h"

namespace e2e {

namespace {

DWORD ownerOf(HWND w) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  return pid;
}

}  // namespace

std::vector<int> statusBarEdges(HWND bar) {
  RemoteBuffer buf(ownerOf(bar), 16 * sizeof(int));
  if (!buf.ok()) return {};
  const auto n = static_cast<int>(ask(bar, SB_GETPARTS, 16, buf.param()));
  std::vector<int> edges(static_cast<std::size_t>(std::clamp(n, 0, 16)));
  if (!edges.empty()) buf.read(edges.data(), edges.size() * sizeof(int));
  return edges;
}

std::wstring statusBarText(HWND bar, int part) {
  const auto length = static_cast<std::size_t>(LOWORD(ask(bar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0)));
  RemoteBuffer buf(ownerOf(bar), (length + 1) * sizeof(wchar_t));
  std::wstring text(length + 1, L'\0');
  if (!buf.ok()) return L"<no buffer>";
  ask(bar, SB_GETTEXTW, static_cast<WPARAM>(part), buf.param());
  buf.read(text.data(), text.size() * sizeof(wchar_t));
  text.resize(std::wcslen(text.c_str()));
  return text;
}

std::vector<std::wstring> tabCaptions(HWND tab) {
  const auto count = static_cast<int>(ask(tab, TCM_GETITEMCOUNT, 0, 0));
  constexpr int kChars = 128;
  RemoteBuffer buf(ownerOf(tab), sizeof(TCITEMW) + kChars * sizeof(wchar_t));
  std::vector<std::wstring> captions;
  for (int i = 0; i < count && buf.ok(); ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = reinterpret_cast<LPWSTR>(buf.param(sizeof(TCITEMW)));  // an address in the program
    item.cchTextMax = kChars;
    std::wstring text(kChars, L'\0');
    buf.write(&item, sizeof(item));
    buf.write(text.data(), text.size() * sizeof(wchar_t), sizeof(TCITEMW));
    ask(tab, TCM_GETITEMW, static_cast<WPARAM>(i), buf.param());
    buf.read(text.data(), text.size() * sizeof(wchar_t), sizeof(TCITEMW));
    text.resize(std::wcslen(text.c_str()));
    captions.push_back(text);
  }
  return captions;
}

}  // namespace e2e
