// The browser pane's site, on its own: what it tells the web browser control
// about the page's frame and menu, and which keys it takes from the page.
// Wine here has no engine that renders a page, so the site is asked directly,
// as the control would ask it, with a table answering for the page.
#include <windows.h>
#include <mshtmhst.h>

#include <cstdio>
#include <memory>

#include "gameview/win32/browser_site.h"
#include "gtest/gtest.h"

namespace {

using Microsoft::WRL::ComPtr;

// The page as a test sets it: where the focus is, what was right-clicked.
class PageAsSet final : public pelk::PageFocus {
 public:
  bool typing = false;
  bool textField = false;
  bool focusTakesTyping() override { return typing; }
  bool isTextField(IDispatch*) override { return textField; }
};

class BrowserSite : public ::testing::Test {
 protected:
  void SetUp() override {
    pane_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(pane_, nullptr);
    site_ = pelk::makeBrowserSite(pane_, page_);
    ASSERT_TRUE(site_);
    ASSERT_EQ(site_->QueryInterface(__uuidof(IDocHostUIHandler), reinterpret_cast<void**>(host_.GetAddressOf())), S_OK)
        << "the control finds no document host in the site";
  }
  void TearDown() override {
    holdModifiers(false, false, false);
    host_.Reset();
    site_.Reset();
    if (pane_) DestroyWindow(pane_);
  }

  // The modifier keys as this thread's keyboard state holds them, which is
  // what GetKeyState reads while a message is handled.
  static void holdModifiers(bool ctrl, bool alt, bool shift) {
    BYTE keys[256] = {};
    const BYTE down = 0x80;
    if (ctrl) keys[VK_CONTROL] = keys[VK_LCONTROL] = down;
    if (alt) keys[VK_MENU] = keys[VK_LMENU] = down;
    if (shift) keys[VK_SHIFT] = keys[VK_LSHIFT] = down;
    SetKeyboardState(keys);
  }

  HWND pane_ = nullptr;
  std::shared_ptr<PageAsSet> page_ = std::make_shared<PageAsSet>();
  ComPtr<IOleClientSite> site_;
  ComPtr<IDocHostUIHandler> host_;
};

TEST_F(BrowserSite, IsTheDocumentsHostAndAsksForNoBorderThemeAndTheWindowsDpi) {
  // One object: the host handler leads back to the same site.
  ComPtr<IOleClientSite> back;
  ASSERT_EQ(host_->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(back.GetAddressOf())), S_OK);
  EXPECT_EQ(back.Get(), site_.Get());

  DOCHOSTUIINFO info{};
  info.cbSize = sizeof info;
  info.dwFlags = DOCHOSTUIFLAG_NOTHEME;  // whatever the control put there is replaced
  ASSERT_EQ(host_->GetHostInfo(&info), S_OK);
  std::printf("host info flags: 0x%08lx\n", static_cast<unsigned long>(info.dwFlags));
  EXPECT_NE(info.dwFlags & DOCHOSTUIFLAG_NO3DBORDER, 0u) << "the page has a sunken 3-D border";
  EXPECT_NE(info.dwFlags & DOCHOSTUIFLAG_DPI_AWARE, 0u) << "the page is drawn at 96 DPI";
  EXPECT_NE(info.dwFlags & DOCHOSTUIFLAG_THEME, 0u) << "the page's controls are not themed";
  EXPECT_EQ(info.dwFlags & DOCHOSTUIFLAG_NOTHEME, 0u);
  EXPECT_EQ(info.dwDoubleClick, static_cast<DWORD>(DOCHOSTUIDBLCLK_DEFAULT));
  EXPECT_EQ(host_->GetHostInfo(nullptr), E_POINTER);
}

TEST_F(BrowserSite, ThePageMenuNeverShowsAndATextFieldKeepsItsOwn) {
  const DWORD kinds[] = {CONTEXT_MENU_DEFAULT, CONTEXT_MENU_IMAGE,  CONTEXT_MENU_CONTROL,
                         CONTEXT_MENU_TABLE,   CONTEXT_MENU_TEXTSELECT, CONTEXT_MENU_ANCHOR,
                         CONTEXT_MENU_UNKNOWN, CONTEXT_MENU_VSCROLL, CONTEXT_MENU_HSCROLL};
  for (const bool textField : {false, true}) {
    page_->textField = textField;
    for (const DWORD kind : kinds) {
      POINT at{10, 10};
      const HRESULT hr = host_->ShowContextMenu(kind, &at, nullptr, nullptr);
      // S_FALSE lets the control show its own menu; S_OK says the host did.
      const bool shown = hr == S_FALSE;
      EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << std::hex << hr;
      EXPECT_EQ(shown, kind == CONTEXT_MENU_CONTROL && textField)
          << "menu kind " << kind << (textField ? " on a text field" : " on the page");
    }
  }
}

enum Held : unsigned { none = 0, ctrl = 1, alt = 2, shift = 4 };

struct Key {
  const char* what;
  UINT vk;
  unsigned held;
  bool extended;  // the arrow block's keys, not the number pad's
  bool taken;     // outside a text field
  bool takenInField;
};

// Every way back or out of the game, and keys that must keep working.
const Key kKeys[] = {
    {"Backspace", VK_BACK, none, false, true, false},
    {"Shift+Backspace (forward)", VK_BACK, shift, false, true, false},
    {"Ctrl+Backspace", VK_BACK, ctrl, false, true, false},
    {"Alt+Left", VK_LEFT, alt, true, true, true},
    {"Alt+Right", VK_RIGHT, alt, true, true, true},
    {"Alt+number pad 4 (an Alt code's digit)", VK_LEFT, alt, false, true, false},
    {"Alt+number pad 6", VK_RIGHT, alt, false, true, false},
    {"keyboard Back key", VK_BROWSER_BACK, none, true, true, true},
    {"keyboard Forward key", VK_BROWSER_FORWARD, none, true, true, true},
    {"Ctrl+N (new window)", 'N', ctrl, false, true, true},
    {"Ctrl+O (open)", 'O', ctrl, false, true, true},
    {"Ctrl+P (print)", 'P', ctrl, false, true, true},
    {"Ctrl+Shift+P", 'P', ctrl | shift, false, true, true},
    {"Ctrl+L (open address)", 'L', ctrl, false, true, true},
    {"F11 (full screen)", VK_F11, none, false, true, true},
    {"F5 (reload the game)", VK_F5, none, false, false, false},
    {"Ctrl+F5", VK_F5, ctrl, false, false, false},
    {"AltGr+L (a letter on some layouts)", 'L', ctrl | alt, false, false, false},
    {"AltGr+N", 'N', ctrl | alt, false, false, false},
    {"Left", VK_LEFT, none, true, false, false},
    {"Shift+Right", VK_RIGHT, shift, true, false, false},
    {"Ctrl+Left", VK_LEFT, ctrl, true, false, false},
    {"Delete", VK_DELETE, none, true, false, false},
    {"Tab", VK_TAB, none, false, false, false},
    {"Enter", VK_RETURN, none, false, false, false},
    {"A", 'A', none, false, false, false},
    {"Ctrl+A", 'A', ctrl, false, false, false},
    {"Ctrl+C", 'C', ctrl, false, false, false},
    {"Ctrl+V", 'V', ctrl, false, false, false},
    {"Ctrl+X", 'X', ctrl, false, false, false},
    {"Ctrl+Z", 'Z', ctrl, false, false, false},
    {"Alt+N", 'N', alt, false, false, false},
};

// A keyboard message as the system makes it from real input.
MSG keyMessage(HWND to, const Key& key, bool down) {
  const bool alt = (key.held & Held::alt) != 0;
  const bool ctrl = (key.held & Held::ctrl) != 0;
  // Alt alone makes the system-key forms, with the context bit set.
  const bool system = alt && !ctrl;
  MSG msg{};
  msg.hwnd = to;
  msg.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  msg.wParam = key.vk;
  const UINT scan = MapVirtualKeyW(key.vk, MAPVK_VK_TO_VSC);
  LPARAM l = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16);
  if (key.extended) l |= LPARAM{1} << 24;
  if (system) l |= LPARAM{1} << 29;
  if (!down) l |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  msg.lParam = l;
  return msg;
}

TEST_F(BrowserSite, TakesExactlyTheKeysThatLeaveTheGameInAndOutOfATextField) {
  for (const bool inField : {false, true}) {
    page_->typing = inField;
    for (const Key& key : kKeys) {
      holdModifiers(key.held & Held::ctrl, key.held & Held::alt, key.held & Held::shift);
      for (const bool down : {true, false}) {
        MSG msg = keyMessage(pane_, key, down);
        const HRESULT hr = host_->TranslateAccelerator(&msg, nullptr, 0);
        EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << std::hex << hr;
        // S_OK: the host took the key, and the control does nothing with it.
        EXPECT_EQ(hr == S_OK, inField ? key.takenInField : key.taken)
            << key.what << (down ? " down" : " up") << (inField ? " in a text field" : " on the page");
      }
    }
  }
  holdModifiers(false, false, false);
  MSG typed{};
  typed.hwnd = pane_;
  typed.message = WM_CHAR;
  typed.wParam = '\b';
  typed.lParam = 1;
  EXPECT_EQ(host_->TranslateAccelerator(&typed, nullptr, 0), S_FALSE) << "characters are the page's";
  EXPECT_EQ(host_->TranslateAccelerator(nullptr, nullptr, 0), S_FALSE);
}

}  // namespace
