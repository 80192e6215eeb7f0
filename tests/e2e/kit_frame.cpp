// The frame the kit paints round a top-level window, read back from the
// screen in each state a frame goes through: shown, inactive, a new title, a
// new icon, each caption button hot and pressed, the window menu open (by a
// click on the icon and by Alt+Space), minimised and restored, and after a
// DPI change. In each, the caption rows from frame edge to frame edge hold
// only the skin's caption colour, its text, one icon and the kit's buttons,
// and the border rows only the skin's frame colour. The checked kit also
// counts every frame-painting message it handed to the default procedure:
// a picture taken after the kit painted cannot show the system's frame
// flashing before it, the count can. It must stay 0.
//   kit_frame [gtest flags] CHECKED_DLL SKIN_DIR THEME_DIR DPI
// When the screen is not at DPI, the program sets LogPixels in the prefix and
// runs itself again (Wine reads it when a process starts). With
// PELK_FRAME_SHOTS set to a folder, every state's window is saved there as a
// bitmap, for a look.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dpi.h"
#include "kit_window.h"
#include "screen.h"
#include "pelk_kit/theme.h"

namespace {

using namespace kit_test;
using pelk::kit::Color;
using pelk::kit::Theme;

using Counter = long(__stdcall*)();

struct Setup {
  HMODULE dll = nullptr;
  Attach attach = nullptr;
  Counter defaultFramePaints = nullptr;
  std::wstring skinDir, themeDir;
  UINT dpi = 96;
  std::wstring shots;  // where to save each state's picture, if anywhere
};
Setup g;

// The two skins shown: a light and a dark one.
constexpr int kSkins[] = {11, 20};

std::wstring numbered(const std::wstring& dir, int n, const wchar_t* ext) {
  wchar_t name[32];
  swprintf(name, 32, L"\\%02d.%ls", n, ext);
  return dir + name;
}

bool loadTheme(int n, Theme& t) {
  const Bytes b = readFile(numbered(g.themeDir, n, L"theme"));
  pelk::kit::ThemeError err;
  return pelk::kit::parseTheme(std::string(b.begin(), b.end()), t, err);
}

std::uint32_t rgbOf(Color c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }
std::uint32_t rgbOf(COLORREF c) { return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c); }

std::string hex(std::uint32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%06X", c & 0xFFFFFFu);
  return buf;
}

// ---------------------------------------------------------------------------
// Pictures of the screen.

struct Picture {
  RECT at{};  // on the screen
  std::vector<std::uint32_t> pixels;
  int width() const { return at.right - at.left; }
  int height() const { return at.bottom - at.top; }
  // By screen coordinates.
  std::uint32_t operator()(int x, int y) const {
    return pixels[static_cast<std::size_t>(y - at.top) * width() + (x - at.left)];
  }
};

Picture capture(const RECT& r) {
  Picture p{r, {}};
  if (r.right <= r.left || r.bottom <= r.top) return p;
  p.pixels = e2e::captureScreen(r).pixels;
  return p;
}

// Saves a picture as a 24-bit bitmap file.
void save(const Picture& p, const std::wstring& path) {
  const int w = p.width(), h = p.height();
  const int stride = (w * 3 + 3) & ~3;
  std::vector<unsigned char> rows(static_cast<std::size_t>(stride) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = p.pixels[static_cast<std::size_t>(y) * w + x];
      unsigned char* o = &rows[static_cast<std::size_t>(h - 1 - y) * stride + x * 3];
      o[0] = c & 0xFF;
      o[1] = (c >> 8) & 0xFF;
      o[2] = (c >> 16) & 0xFF;
    }
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof ih;
  ih.biWidth = w;
  ih.biHeight = h;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + static_cast<DWORD>(rows.size());
  if (FILE* f = _wfopen(path.c_str(), L"wb")) {
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&ih, sizeof ih, 1, f);
    std::fwrite(rows.data(), 1, rows.size(), f);
    std::fclose(f);
  }
}

// ---------------------------------------------------------------------------
// Real input, from a thread of its own: the system's own tracking of a
// caption button or a menu runs a loop that takes only input, so the steps
// that end it cannot wait for this thread's messages.

void sleepMs(DWORD ms) { Sleep(ms); }

void moveTo(POINT p) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  in.mi.dx = MulDiv(p.x, 65535, w - 1);
  in.mi.dy = MulDiv(p.y, 65535, h - 1);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
  sleepMs(60);
}

void leftButton(DWORD flag) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flag;
  SendInput(1, &in, sizeof in);
  sleepMs(60);
}

void keys(std::initializer_list<std::pair<WORD, bool>> strokes) {
  std::vector<INPUT> in;
  for (auto [vk, up] : strokes) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  }
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  sleepMs(60);
}

// Dispatches this thread's messages for `ms` milliseconds.
void pumpFor(DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  do {
    pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 15, QS_ALLINPUT);
  } while (static_cast<LONG>(until - GetTickCount()) > 0);
}

DWORD WINAPI runScript(void* p) {
  auto* f = static_cast<std::function<void()>*>(p);
  (*f)();
  delete f;
  return 0;
}

// Runs `script` on a thread of its own while this thread dispatches its
// messages, as the window's thread does while a person uses it.
void perform(std::function<void()> script) {
  auto* job = new std::function<void()>(std::move(script));
  HANDLE t = CreateThread(nullptr, 0, runScript, job, 0, nullptr);
  if (!t) {
    delete job;
    return;
  }
  const DWORD until = GetTickCount() + 20000;
  while (MsgWaitForMultipleObjects(1, &t, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0 &&
         static_cast<LONG>(until - GetTickCount()) > 0)
    pump();
  CloseHandle(t);
  pumpFor(150);
}

// ---------------------------------------------------------------------------
// The window under test: a caption with a window menu, a minimise box and no
// maximise box (so a disabled one), and a menu bar; the program's main
// window has the same.

std::vector<WPARAM> g_commands;  // WM_SYSCOMMAND codes the window received

LRESULT CALLBACK frameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SYSCOMMAND:
      g_commands.push_back(wp & 0xFFF0);
      break;
    case WM_DPICHANGED: {
      const RECT* r = reinterpret_cast<const RECT*>(lp);
      SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// A solid square icon of one colour: its pixels in the caption are counted.
HICON solidIcon(int size, std::uint32_t rgb) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = size;
  bi.bmiHeader.biHeight = -size;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  auto* px = static_cast<std::uint32_t*>(bits);
  for (int i = 0; i < size * size; ++i) px[i] = 0xFF000000u | rgb;
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);  // all 0: opaque
  ICONINFO ii{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(colour);
  DeleteObject(mask);
  return icon;
}

constexpr std::uint32_t kIconColour = 0xFF00FF, kOtherIconColour = 0x00FFFF;

struct Icons {
  HICON small = nullptr, big = nullptr;
  ~Icons() {
    if (small) DestroyIcon(small);
    if (big) DestroyIcon(big);
  }
};

void setIcons(HWND w, Icons& icons, std::uint32_t rgb) {
  Icons made;
  made.small = solidIcon(GetSystemMetrics(SM_CXSMICON), rgb);
  made.big = solidIcon(GetSystemMetrics(SM_CXICON), rgb);
  SendMessageW(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made.small));
  SendMessageW(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made.big));
  std::swap(icons.small, made.small);
  std::swap(icons.big, made.big);
}

// ---------------------------------------------------------------------------
// Where the parts of the frame are, from the window's own rectangles and
// the system's hit-testing, never from what the kit says.

struct Span {
  LRESULT hit;
  int left, right;  // screen x, right exclusive
};

struct Geometry {
  RECT window{}, inner{}, caption{}, client{}, menuBar{};
  RECT covered{};  // a menu open over the window
  std::vector<Span> zones;  // along the caption's middle row
  bool has(LRESULT hit) const {
    return std::any_of(zones.begin(), zones.end(), [&](const Span& s) { return s.hit == hit; });
  }
  const Span* zone(LRESULT hit) const {
    for (const Span& s : zones)
      if (s.hit == hit) return &s;
    return nullptr;
  }
  POINT centreOf(LRESULT hit) const {
    const Span* s = zone(hit);
    return s ? POINT{(s->left + s->right) / 2, (caption.top + caption.bottom) / 2} : POINT{0, 0};
  }
};

Geometry geometryOf(HWND w) {
  Geometry geo{};
  GetWindowRect(w, &geo.window);
  RECT c{};
  GetClientRect(w, &c);
  MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&c), 2);
  geo.client = c;
  // The frame is as thick at the top as at the sides.
  const int side = c.left - geo.window.left;
  geo.inner = {geo.window.left + side, geo.window.top + side, geo.window.right - side, geo.window.bottom - side};
  int captionBottom = c.top;
  MENUBARINFO mbi{};
  mbi.cbSize = sizeof mbi;
  if (GetMenu(w) && GetMenuBarInfo(w, OBJID_MENU, 0, &mbi)) {
    geo.menuBar = mbi.rcBar;
    captionBottom = mbi.rcBar.top;
  }
  geo.caption = {geo.inner.left, geo.inner.top, geo.inner.right, captionBottom};
  const int y = (geo.caption.top + geo.caption.bottom) / 2;
  for (int x = geo.caption.left; x < geo.caption.right; ++x) {
    const LRESULT hit = SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(x, y));
    if (!geo.zones.empty() && geo.zones.back().hit == hit && geo.zones.back().right == x) geo.zones.back().right = x + 1;
    else geo.zones.push_back({hit, x, x + 1});
  }
  return geo;
}

// ---------------------------------------------------------------------------
// What a state should show, and the check of a picture against it.

struct Look {
  bool active = true;
  LRESULT hot = 0, pressed = 0;  // a caption button's hit-test code, or 0
  std::uint32_t icon = kIconColour;
};

bool isSystemFrameColour(std::uint32_t c) {
  static const int kinds[] = {COLOR_ACTIVECAPTION, COLOR_GRADIENTACTIVECAPTION, COLOR_INACTIVECAPTION,
                              COLOR_GRADIENTINACTIVECAPTION, COLOR_ACTIVEBORDER, COLOR_INACTIVEBORDER,
                              COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW,
                              COLOR_3DLIGHT, COLOR_WINDOWFRAME, COLOR_CAPTIONTEXT, COLOR_INACTIVECAPTIONTEXT};
  for (int k : kinds)
    if (rgbOf(GetSysColor(k)) == c) return true;
  return false;
}

// Whether `c` lies between `a` and `b`, as the edge of text in colour `b`
// anti-aliased on `a` does.
bool between(std::uint32_t c, std::uint32_t a, std::uint32_t b) {
  const int ch[3] = {16, 8, 0};
  double t = 0, tn = 0;
  for (int s : ch) {
    const int d = static_cast<int>((b >> s) & 0xFF) - static_cast<int>((a >> s) & 0xFF);
    t += d * (static_cast<int>((c >> s) & 0xFF) - static_cast<int>((a >> s) & 0xFF));
    tn += d * d;
  }
  const double f = tn > 0 ? std::clamp(t / tn, 0.0, 1.0) : 0.0;
  double off = 0;
  for (int s : ch) {
    const double want = ((a >> s) & 0xFF) + f * (static_cast<int>((b >> s) & 0xFF) - static_cast<int>((a >> s) & 0xFF));
    const double d = ((c >> s) & 0xFF) - want;
    off += d * d;
  }
  return off <= 28.0 * 28.0;
}

bool isButton(LRESULT hit) { return hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE || hit == HTHELP; }

const char* nameOf(LRESULT hit) {
  switch (hit) {
    case HTMINBUTTON: return "minimise";
    case HTMAXBUTTON: return "maximise";
    case HTCLOSE: return "close";
    case HTHELP: return "help";
    case HTSYSMENU: return "window menu";
    default: return "caption";
  }
}

// Faults of one kind: how many pixels, and where the first few are.
struct Faults {
  int count = 0;
  std::string first;
  void add(int x, int y, std::uint32_t c, const char* what) {
    if (++count <= 3) first += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + hex(c) + " " + what + ";";
  }
};

// Checks a picture of the whole window in `look`; returns what is wrong,
// one line per fault, or nothing.
std::string frameFaults(const Picture& p, const Geometry& geo, const Theme& t, const Look& look, bool maximiseBox) {
  const auto& cb = t.captionButton;
  const std::uint32_t caption = rgbOf(look.active ? t.caption.active : t.caption.inactive);
  const std::uint32_t text = rgbOf(look.active ? t.caption.activeText : t.caption.inactiveText);
  const std::uint32_t frame = rgbOf(look.active ? t.frame.active : t.frame.inactive);
  const std::uint32_t menu = rgbOf(t.menu.background);
  Faults border, captionRows, gap, system;
  int iconPixels = 0, textPixels = 0;
  RECT iconBox{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
  struct ButtonSeen { LRESULT hit; int face = 0, glyph = 0; };
  std::vector<ButtonSeen> seen;
  for (const Span& s : geo.zones)
    if (isButton(s.hit)) seen.push_back({s.hit});

  for (int y = geo.window.top; y < geo.window.bottom; ++y) {
    for (int x = geo.window.left; x < geo.window.right; ++x) {
      const POINT pt{x, y};
      if (PtInRect(&geo.client, pt) || PtInRect(&geo.menuBar, pt) || PtInRect(&geo.covered, pt)) continue;
      const std::uint32_t c = p(x, y);
      if (c == look.icon) {
        ++iconPixels;
        iconBox = {std::min<LONG>(iconBox.left, x), std::min<LONG>(iconBox.top, y), std::max<LONG>(iconBox.right, x + 1),
                   std::max<LONG>(iconBox.bottom, y + 1)};
      }
      if (isSystemFrameColour(c) && c != caption && c != text && c != frame && c != menu) system.add(x, y, c, "system colour");
      if (!PtInRect(&geo.inner, pt)) {
        if (c != frame) border.add(x, y, c, "in the border");
        continue;
      }
      if (!PtInRect(&geo.caption, pt)) {  // between caption, menu bar and client area
        if (c != frame && c != menu && c != caption) gap.add(x, y, c, "below the caption");
        continue;
      }
      const Span* zone = nullptr;
      for (const Span& s : geo.zones)
        if (x >= s.left && x < s.right) zone = &s;
      const LRESULT hit = zone ? zone->hit : HTCAPTION;
      if (isButton(hit)) {
        const bool enabled = hit != HTMAXBUTTON || maximiseBox;
        std::uint32_t face = look.active ? rgbOf(cb.face) : caption, glyph = look.active ? rgbOf(cb.glyph) : text;
        if (!enabled) {
          face = caption;
          glyph = rgbOf(cb.disabledGlyph);
        } else if (look.pressed == hit) {
          face = rgbOf(cb.pressedFace);
          glyph = rgbOf(cb.pressedGlyph);
        } else if (look.hot == hit && look.pressed == 0) {
          face = rgbOf(cb.hotFace);
          glyph = rgbOf(cb.hotGlyph);
        }
        for (ButtonSeen& b : seen)
          if (b.hit == hit) {
            b.face += c == face;
            b.glyph += c == glyph;
          }
        if (c != face && c != glyph && c != caption)
          captionRows.add(x, y, c, (std::string("on the ") + nameOf(hit) + " button").c_str());
        continue;
      }
      if (c == caption || c == look.icon) continue;
      if (between(c, caption, text)) {
        textPixels += between(c, text, text);  // near the text colour itself
        continue;
      }
      captionRows.add(x, y, c, "in the caption");
    }
  }

  std::string out;
  auto report = [&](const Faults& f, const char* what) {
    if (f.count) out += std::to_string(f.count) + " pixel(s) " + what + ":" + f.first + "\n";
  };
  report(border, "of the border not in the frame colour");
  report(captionRows, "in the caption rows neither caption, text, icon nor button");
  report(gap, "between caption and client area in no colour of the skin");
  report(system, "in the system's frame colours");
  const int size = GetSystemMetrics(SM_CXSMICON);
  if (iconPixels != size * size || iconBox.right - iconBox.left != size || iconBox.bottom - iconBox.top != size)
    out += "the icon: " + std::to_string(iconPixels) + " pixel(s) of its colour in a box of " +
           std::to_string(std::max<LONG>(0, iconBox.right - iconBox.left)) + " x " +
           std::to_string(std::max<LONG>(0, iconBox.bottom - iconBox.top)) + ", want one icon of " +
           std::to_string(size) + " x " + std::to_string(size) + "\n";
  if (textPixels == 0) out += "no caption text\n";
  for (const ButtonSeen& b : seen) {
    if (b.glyph == 0) out += std::string("the ") + nameOf(b.hit) + " button shows no glyph in its look's colour\n";
    const bool plainFace = (look.pressed != b.hit && look.hot != b.hit) || (b.hit == HTMAXBUTTON && !maximiseBox);
    if (!plainFace && b.face == 0) out += std::string("the ") + nameOf(b.hit) + " button shows no face in its look's colour\n";
  }
  return out;
}

// ---------------------------------------------------------------------------
// The cases: each skin in each state.

class Frame : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_NE(g.attach, nullptr) << "no kit";
    ASSERT_NE(g.defaultFramePaints, nullptr) << "the kit is not the checked build";
    ASSERT_TRUE(loadTheme(GetParam(), theme_)) << "theme " << GetParam();
    const Bytes skin = readFile(numbered(g.skinDir, GetParam(), L"she"));
    ASSERT_EQ(g.attach(skin.data(), static_cast<int>(skin.size()), "", 0, 0, 0), 0) << "skin " << GetParam();
    registerWindowClass(L"PelkKitFrame", frameProc);
    moveTo({5, GetSystemMetrics(SM_CYSCREEN) - 5});  // the pointer out of the way
    makeWindow(kStyle);
  }

  // The window under test, shown and active, in `style`.
  void makeWindow(DWORD style) {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    style_ = style;
    countAtStart_ = g.defaultFramePaints();
    const int w = e2e::scaled(420, g.dpi), h = e2e::scaled(260, g.dpi);
    window_ = CreateWindowExW(0, L"PelkKitFrame", L"Frame 框架 test", style, e2e::scaled(40, g.dpi),
                              e2e::scaled(40, g.dpi), w, h, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, 1, L"&File");
    AppendMenuW(bar, MF_STRING, 2, L"&Help");
    SetMenu(window_, bar);
    setIcons(window_, icons_, kIconColour);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    pumpFor(300);
    g_commands.clear();
  }

  void TearDown() override {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    pumpFor(50);
  }

  // Checks the whole window as it is now against `look`, and that no
  // frame-painting message went to the default procedure since the window
  // was made.
  void expectFrame(const char* state, const Look& look) {
    const Geometry geo = geometryOf(window_);
    // On a loaded machine the paint can come a while after the change.
    Picture p;
    const DWORD until = GetTickCount() + 4000;
    do {
      pumpFor(100);
      p = capture(geo.window);
    } while (!frameFaults(p, geo, theme_, look, (style_ & WS_MAXIMIZEBOX) != 0).empty() &&
             static_cast<LONG>(until - GetTickCount()) > 0);
    expectPicture(state, p, geo, look);
    expectNoDefaultPaint(state);
  }

  // The window as it shows once it has taken the look in, on a loaded
  // machine a while after the input: the picture that fits the look, or
  // after a few seconds the last one taken.
  Picture settled(const Geometry& geo, const Look& look) const {
    Picture p;
    const DWORD until = GetTickCount() + 4000;
    do {
      sleepMs(100);
      p = capture(geo.window);
    } while (!frameFaults(p, geo, theme_, look, (style_ & WS_MAXIMIZEBOX) != 0).empty() &&
             static_cast<LONG>(until - GetTickCount()) > 0);
    return p;
  }

  void expectPicture(const char* state, const Picture& p, const Geometry& geo, const Look& look) {
    if (!g.shots.empty()) {
      wchar_t name[128];
      swprintf(name, 128, L"\\%u-skin%02d-%hs.bmp", g.dpi, GetParam(), state);
      save(p, g.shots + name);
    }
    const std::string faults = frameFaults(p, geo, theme_, look, (style_ & WS_MAXIMIZEBOX) != 0);
    EXPECT_EQ(faults, "") << state << ", skin " << GetParam() << ", " << g.dpi << " DPI";
  }

  void expectNoDefaultPaint(const char* state) {
    EXPECT_EQ(g.defaultFramePaints() - countAtStart_, 0)
        << state << ": frame-painting messages handed to the default procedure (skin " << GetParam() << ", "
        << g.dpi << " DPI)";
  }

  Theme theme_;
  HWND window_ = nullptr;
  DWORD style_ = kStyle;
  Icons icons_;
  long countAtStart_ = 0;
};

TEST_P(Frame, ShownAndActive) { expectFrame("active", {}); }

TEST_P(Frame, InactiveAndActiveAgain) {
  HWND other = CreateWindowExW(0, L"PelkKitFrame", L"Other", kStyle | WS_VISIBLE, e2e::scaled(500, g.dpi),
                               e2e::scaled(340, g.dpi), 200, 120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(other);
  pumpFor(300);
  expectFrame("inactive", {.active = false});
  SetForegroundWindow(window_);
  pumpFor(300);
  expectFrame("reactivated", {});
  DestroyWindow(other);
}

TEST_P(Frame, ANewTitleAndANewIcon) {
  SetWindowTextW(window_, L"Another title 标题");
  pumpFor(200);
  expectFrame("new-title", {});
  setIcons(window_, icons_, kOtherIconColour);
  pumpFor(200);
  expectFrame("new-icon", {.icon = kOtherIconColour});
}

// Each caption button under the pointer, then held down (the pointer then
// leaves it and lets go elsewhere: nothing happens).
TEST_P(Frame, EachCaptionButtonHotAndPressed) {
  const Geometry geo = geometryOf(window_);
  for (LRESULT hit : {HTMINBUTTON, HTCLOSE}) {
    ASSERT_TRUE(geo.has(hit)) << nameOf(hit) << " button: the system hit-tests none";
    const POINT at = geo.centreOf(hit);
    const POINT away{geo.window.right + 40, geo.window.bottom + 40};
    Picture hot, pressed;
    perform([&] {
      moveTo(at);
      hot = settled(geo, {.hot = hit});
      leftButton(MOUSEEVENTF_LEFTDOWN);
      pressed = settled(geo, {.pressed = hit});
      moveTo(away);
      leftButton(MOUSEEVENTF_LEFTUP);
    });
    const std::string name = nameOf(hit);
    expectPicture(("hot-" + name).c_str(), hot, geo, {.hot = hit});
    expectPicture(("pressed-" + name).c_str(), pressed, geo, {.pressed = hit});
    expectNoDefaultPaint(("hover and press on " + name).c_str());
    EXPECT_TRUE(g_commands.empty()) << "a press released away from the " << name << " button did something";
    ASSERT_TRUE(IsWindow(window_) && IsWindowVisible(window_) && !IsIconic(window_));
  }
  // The maximise box the style leaves out is shown, disabled: a press on it
  // does nothing.
  ASSERT_TRUE(geo.has(HTMAXBUTTON)) << "no disabled maximise box";
  const POINT at = geo.centreOf(HTMAXBUTTON);
  perform([&] {
    moveTo(at);
    leftButton(MOUSEEVENTF_LEFTDOWN);
    leftButton(MOUSEEVENTF_LEFTUP);
    moveTo({geo.window.right + 40, geo.window.bottom + 40});
  });
  expectFrame("after-disabled-maximise", {});
  EXPECT_TRUE(g_commands.empty()) << "the disabled maximise box did something";
}

// A window with every box and a sizing border: its maximise box is in use,
// shows hot and pressed, and maximises the window.
TEST_P(Frame, AnEnabledMaximiseBoxOnASizingFrame) {
  makeWindow(WS_OVERLAPPEDWINDOW);
  if (HasFatalFailure()) return;
  expectFrame("sizing-active", {});
  const Geometry geo = geometryOf(window_);
  ASSERT_TRUE(geo.has(HTMAXBUTTON));
  Picture hot, pressed;
  perform([&] {
    moveTo(geo.centreOf(HTMAXBUTTON));
    hot = settled(geo, {.hot = HTMAXBUTTON});
    leftButton(MOUSEEVENTF_LEFTDOWN);
    pressed = settled(geo, {.pressed = HTMAXBUTTON});
    leftButton(MOUSEEVENTF_LEFTUP);
    moveTo({geo.window.right + 40, geo.window.bottom + 40});
  });
  expectPicture("sizing-hot-maximise", hot, geo, {.hot = HTMAXBUTTON});
  expectPicture("sizing-pressed-maximise", pressed, geo, {.pressed = HTMAXBUTTON});
  EXPECT_EQ(g_commands, std::vector<WPARAM>{SC_MAXIMIZE}) << "the maximise button sends SC_MAXIMIZE";
  EXPECT_TRUE(IsZoomed(window_));
  ShowWindow(window_, SW_RESTORE);
  pumpFor(300);
  expectFrame("sizing-restored", {});
}

// The window menu, opened by a click on the icon and by Alt+Space, with the
// frame read while it is open.
TEST_P(Frame, TheWindowMenuByClickAndByKey) {
  const Geometry geo = geometryOf(window_);
  ASSERT_TRUE(geo.has(HTSYSMENU)) << "no window menu zone";
  for (const bool byKey : {false, true}) {
    const char* state = byKey ? "menu-by-alt-space" : "menu-by-click";
    Picture open;
    RECT menuAt{};
    perform([&] {
      if (byKey) {
        keys({{VK_MENU, false}, {VK_SPACE, false}, {VK_SPACE, true}, {VK_MENU, true}});
      } else {
        moveTo(geo.centreOf(HTSYSMENU));
        leftButton(MOUSEEVENTF_LEFTDOWN);
        leftButton(MOUSEEVENTF_LEFTUP);
      }
      sleepMs(400);
      open = capture(geo.window);
      if (HWND popup = FindWindowW(L"#32768", nullptr); popup && IsWindowVisible(popup)) GetWindowRect(popup, &menuAt);
      keys({{VK_ESCAPE, false}, {VK_ESCAPE, true}});
      sleepMs(100);
      keys({{VK_ESCAPE, false}, {VK_ESCAPE, true}});
      moveTo({geo.window.right + 40, geo.window.bottom + 40});
    });
    // The menu covers part of the window below the caption: only the rows
    // down to the caption's bottom count.
    Geometry top = geo;
    top.window.bottom = geo.caption.bottom;
    top.client = top.menuBar = RECT{};
    top.covered = menuAt;
    EXPECT_FALSE(IsRectEmpty(&menuAt)) << state << ": no menu open";
    expectPicture(state, open, top, {});
    expectFrame(byKey ? "after-menu-by-alt-space" : "after-menu-by-click", {});
  }
}

// Minimised with its own button, then restored as the tray icon does it.
TEST_P(Frame, MinimisedAndRestored) {
  const Geometry geo = geometryOf(window_);
  ASSERT_TRUE(geo.has(HTMINBUTTON));
  perform([&] {
    moveTo(geo.centreOf(HTMINBUTTON));
    leftButton(MOUSEEVENTF_LEFTDOWN);
    leftButton(MOUSEEVENTF_LEFTUP);
    moveTo({geo.window.right + 40, geo.window.bottom + 40});
  });
  EXPECT_EQ(g_commands, std::vector<WPARAM>{SC_MINIMIZE}) << "the minimise button sends SC_MINIMIZE";
  EXPECT_TRUE(IsIconic(window_));
  ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
  pumpFor(400);
  expectFrame("restored", {});
}

// The close button sends SC_CLOSE, and the window goes.
TEST_P(Frame, TheCloseButtonCloses) {
  const Geometry geo = geometryOf(window_);
  ASSERT_TRUE(geo.has(HTCLOSE));
  perform([&] {
    moveTo(geo.centreOf(HTCLOSE));
    leftButton(MOUSEEVENTF_LEFTDOWN);
    leftButton(MOUSEEVENTF_LEFTUP);
    moveTo({geo.window.right + 40, geo.window.bottom + 40});
  });
  EXPECT_EQ(g_commands, std::vector<WPARAM>{SC_CLOSE});
  EXPECT_FALSE(IsWindow(window_)) << "the window is still there";
  expectNoDefaultPaint("close");
}

// Moved to a monitor of another DPI, as far as one screen can show it: the
// window takes the suggested rectangle and its frame is painted whole at the
// new size.
TEST_P(Frame, AfterADpiChange) {
  RECT now{};
  GetWindowRect(window_, &now);
  const RECT suggested{now.left, now.top, now.left + (now.right - now.left) * 3 / 2,
                       now.top + (now.bottom - now.top) * 3 / 2};
  const UINT dpi = g.dpi * 3 / 2;
  SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  pumpFor(300);
  expectFrame("after-dpi-change", {});
}

INSTANTIATE_TEST_SUITE_P(Skins, Frame, ::testing::ValuesIn(kSkins),
                         [](const ::testing::TestParamInfo<int>& i) { return "Skin" + std::to_string(i.param); });

// Makes this process per-monitor aware, as the program is (its manifest):
// its windows then have the screen's DPI.
void beAware() {
  using Fn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const auto set = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  if (set) set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

UINT screenDpi() {
  HDC s = GetDC(nullptr);
  const int d = GetDeviceCaps(s, LOGPIXELSY);
  ReleaseDC(nullptr, s);
  return static_cast<UINT>(d);
}

// Runs this program again with the screen at `dpi`; its exit code.
int runAgainAt(UINT dpi) {
  e2e::SystemDpi at(dpi);
  if (!at.set()) {
    std::printf("FAIL LogPixels could not be set\n");
    return 1;
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  std::wstring cmd = GetCommandLineW();
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    std::printf("FAIL could not run again at %u DPI\n", dpi);
    return 1;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 5) {
    std::printf("usage: kit_frame [gtest flags] CHECKED_DLL SKIN_DIR THEME_DIR DPI\n");
    return 2;
  }
  beAware();
  g.dpi = static_cast<UINT>(_wtoi(argv[4]));
  if (screenDpi() != g.dpi) {
    std::fflush(stdout);
    return runAgainAt(g.dpi);
  }
  std::printf("[frame] screen at %u DPI\n", screenDpi());
  initCommonControls();
  g.dll = LoadLibraryW(argv[1]);
  g.attach = kitExport<Attach>(g.dll, "SkinH_AttachRes");
  g.defaultFramePaints = kitExport<Counter>(g.dll, "PelkKit_DefaultFramePaints");
  g.skinDir = argv[2];
  g.themeDir = argv[3];
  wchar_t shots[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"PELK_FRAME_SHOTS", shots, MAX_PATH)) g.shots = shots;
  return RUN_ALL_TESTS();
}
