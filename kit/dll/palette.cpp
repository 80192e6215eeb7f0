#include "palette.h"

#include <atomic>
#include <string>

namespace pelk::skin {
namespace {

std::atomic<Palette*> g_current{nullptr};

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

HFONT makeFont(const kit::Theme& t, int weight) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(t.font.size, dpi, 72);
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  const std::wstring face = widen(t.font.face);
  // The parser caps the face at 31 bytes, which is at most 31 UTF-16 units.
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}

}  // namespace

Palette::Palette(const kit::Theme& theme) : theme_(theme) {
  font_ = makeFont(theme_, FW_NORMAL);
  boldFont_ = makeFont(theme_, FW_BOLD);
}

Palette::~Palette() {
  for (auto& [color, b] : brushes_) DeleteObject(b);
  if (font_) DeleteObject(font_);
  if (boldFont_) DeleteObject(boldFont_);
}

HBRUSH Palette::brush(kit::Color c) {
  const COLORREF key = rgb(c);
  std::lock_guard<std::mutex> hold(lock_);
  auto it = brushes_.find(key);
  if (it != brushes_.end()) return it->second;
  HBRUSH b = CreateSolidBrush(key);
  if (!b) return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  brushes_.emplace(key, b);
  return b;
}

Palette* currentPalette() { return g_current.load(); }
void setCurrentPalette(Palette* p) { g_current.store(p); }

}  // namespace pelk::skin
