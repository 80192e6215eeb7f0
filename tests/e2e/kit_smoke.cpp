// Smoke test of the kit library on real windows, one GoogleTest case per check:
//   kit_smoke [gtest flags] DLL SKIN_A.she SKIN_A.theme SKIN_B.she SKIN_B.theme BAD_THEME.she
// The kit refuses bad input with the documented codes (before anything is
// attached); then skin A dresses a window made before it with the usual
// controls, and windows made after it; then skin B takes over. The cases run
// in the order they stand here: the refusals are registered ahead of the
// window cases, and the window lives for the whole run.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "kit_window.h"
#include "pelk_kit/skinh.h"
#include "pelk_kit/theme.h"

namespace {

using namespace kit_test;
using namespace pelk::kit;

// The files named on the command line, and the kit loaded once.
struct Kit {
  HMODULE dll = nullptr;
  Attach attach = nullptr;
  Bytes skinA, skinB, badTheme;
  Theme themeA, themeB;
  bool themesParse = false;

  int attachSkin(const Bytes& skin, const char* password = "") const {
    return attach(skin.data(), static_cast<int>(skin.size()), password, 0, 0, 0);
  }
};
Kit g_kit;

bool readTheme(const wchar_t* path, Theme& t) {
  const Bytes b = readFile(path);
  ThemeError err;
  return parseTheme(std::string(b.begin(), b.end()), t, err);
}

void loadKit(wchar_t** files) {
  g_kit.dll = LoadLibraryW(files[0]);
  g_kit.attach = kitExport<Attach>(g_kit.dll, "SkinH_AttachRes");
  g_kit.skinA = readFile(files[1]);
  g_kit.skinB = readFile(files[3]);
  g_kit.badTheme = readFile(files[5]);
  g_kit.themesParse = readTheme(files[2], g_kit.themeA) && readTheme(files[4], g_kit.themeB);
}

bool skinsRead() { return g_kit.skinA.size() > 20 && g_kit.skinB.size() > 20 && !g_kit.badTheme.empty(); }

COLORREF rgbOf(Color c) { return RGB(c.r, c.g, c.b); }

std::string hex(COLORREF c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

// Colours compare as "#RRGGBB" so a failure names both.
#define EXPECT_COLOUR(got, want) EXPECT_EQ(hex(got), hex(want))

// Dispatches what is waiting, a few times over a short while, so repaints
// that cause further repaints are done too.
void settle() {
  for (int round = 0; round < 5; ++round) {
    pump();
    Sleep(20);
  }
}

// A row inside a push button's face, below its border, in theme `t`.
int faceRow(const Theme& t) { return 3 + t.metrics.border; }

// The colour at client point (x, y): read from the screen DC first, then
// from a PrintWindow copy if the screen read is not available.
COLORREF pixel(HWND hwnd, int x, int y) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  settle();
  HDC dc = GetDC(hwnd);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  if (c != CLR_INVALID) return c;
  RECT r;
  GetClientRect(hwnd, &r);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, r.right, r.bottom);
  HGDIOBJ old = SelectObject(mem, bmp);
  PrintWindow(hwnd, mem, PW_CLIENTONLY);
  c = GetPixel(mem, x, y);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return c;
}

// True if some pixel of the window is clearly red. Text is anti-aliased, so
// red text over any background leaves pixels whose red channel stands far
// above green and blue; the skins' own label colours are near-neutral.
bool anyReddishPixel(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  settle();
  RECT r;
  GetClientRect(hwnd, &r);
  HDC dc = GetDC(hwnd);
  bool found = false;
  for (int y = 0; y < r.bottom && !found; ++y) {
    for (int x = 0; x < r.right && !found; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c == CLR_INVALID) continue;
      found = GetRValue(c) - std::max(GetGValue(c), GetBValue(c)) > 100;
    }
  }
  ReleaseDC(hwnd, dc);
  return found;
}

// ---------------------------------------------------------------------------
// The kit and the test files.

TEST(Kit, LoadsByFullPathAndExportsSkinHAttachResUndecorated) {
  ASSERT_NE(g_kit.dll, nullptr) << "the DLL does not load by full path";
  EXPECT_NE(g_kit.attach, nullptr) << "SkinH_AttachRes is not exported undecorated";
}

TEST(Kit, TheTestSkinsAndThemesRead) {
  EXPECT_TRUE(skinsRead()) << "test skins read";
  ASSERT_TRUE(g_kit.themesParse) << "test themes parse";
  EXPECT_NE(g_kit.themeA.window.background, g_kit.themeB.window.background)
      << "the two skins have different backgrounds";
}

// Every case below needs the kit and the test files.
class KitCase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(g_kit.attach, nullptr) << "no kit";
    ASSERT_TRUE(skinsRead() && g_kit.themesParse) << "no test skins";
  }
};

// ---------------------------------------------------------------------------
// Bad input, refused before anything is attached.

struct Refusal {
  const char* name;
  int expected;
  int (*call)(const Kit&);  // the bad call, made from the test files
};

int attachSome(const Bytes& bytes, int length) { return g_kit.attach(bytes.data(), length, nullptr, 0, 0, 0); }

Bytes changed(Bytes bytes, std::size_t at, unsigned char value) {
  bytes[at] = value;
  return bytes;
}

const Refusal kRefusals[] = {
    {"NullData", attachNullData, [](const Kit& k) { return k.attach(nullptr, 100, nullptr, 0, 0, 0); }},
    {"ZeroLength", attachBadLength, [](const Kit& k) { return attachSome(k.skinA, 0); }},
    {"NegativeLength", attachBadLength, [](const Kit& k) { return attachSome(k.skinA, -5); }},
    {"LengthPastTheDatasMemory", attachUnreadable,
     [](const Kit& k) {
       void* noAccess = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
       const int got = k.attach(static_cast<const unsigned char*>(noAccess), 4096, nullptr, 0, 0, 0);
       VirtualFree(noAccess, 0, MEM_RELEASE);
       return got;
     }},
    {"ThreeBytes", attachBadHeader, [](const Kit& k) { return attachSome(k.skinA, 3); }},
    {"WrongMagic", attachBadHeader,
     [](const Kit& k) {
       const Bytes bad = changed(k.skinA, 1, 'X');
       return attachSome(bad, static_cast<int>(bad.size()));
     }},
    {"OversizedSizeField", attachBadHeader,
     [](const Kit& k) {
       const Bytes bad = changed(k.skinA, 9, 0x7F);  // size field far above 16 MiB
       return attachSome(bad, static_cast<int>(bad.size()));
     }},
    {"TruncatedStream", attachBadStream,
     [](const Kit& k) {
       const Bytes cut(k.skinA.begin(), k.skinA.end() - 1);
       return attachSome(cut, static_cast<int>(cut.size()));
     }},
    {"PackedTextThatIsNotATheme", attachBadTheme,
     [](const Kit& k) { return attachSome(k.badTheme, static_cast<int>(k.badTheme.size())); }},
};

class Refuses : public KitCase {
 public:
  explicit Refuses(const Refusal& r) : refusal_(r) {}
  void TestBody() override {
    const int got = refusal_.call(g_kit);
    EXPECT_EQ(got, refusal_.expected) << refusal_.name;
  }

 private:
  Refusal refusal_;
};

// Registered here, at start-up, so that these cases run before the window
// cases below attach anything.
[[maybe_unused]] const bool kRefusalsRegistered = [] {
  for (const Refusal& r : kRefusals)
    ::testing::RegisterTest("KitRefuses", r.name, nullptr, nullptr, __FILE__, __LINE__,
                            [r]() -> KitCase* { return new Refuses(r); });
  return true;
}();

// ---------------------------------------------------------------------------
// A window with the usual controls, made before the first attach.

HWND g_label = nullptr;

LRESULT CALLBACK mainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lp) == g_label) {
    // The program wants this label red, as a warning.
    SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 0, 0));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

constexpr wchar_t kClass[] = L"PelkKitSmoke";

HWND makeWindow(const wchar_t* title, int x) {
  return CreateWindowExW(0, kClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 0, 420, 360, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

class KitSkin : public KitCase {
 protected:
  static void SetUpTestSuite() {
    registerWindowClass(kClass, mainProc);
    main = makeWindow(L"Before attach", 0);
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, 1, L"&File");
    AppendMenuW(bar, MF_STRING, 2, L"&Help");
    SetMenu(main, bar);
    button = child(main, L"Button", L"Start", BS_PUSHBUTTON, 200, 20, 100, 30);
    HWND group = child(main, L"Button", L"Options", BS_GROUPBOX, 10, 60, 180, 100);
    radio = child(main, L"Button", L"Fast", BS_AUTORADIOBUTTON, 20, 85, 150, 20);
    edit = child(main, L"Edit", L"abc", ES_AUTOHSCROLL, 200, 70, 150, 24, WS_EX_CLIENTEDGE);
    off = child(main, L"Edit", L"off", ES_AUTOHSCROLL, 200, 100, 150, 24, WS_EX_CLIENTEDGE);
    EnableWindow(off, FALSE);
    g_label = child(main, L"Static", L"WARNING WARNING", SS_LEFT, 20, 180, 170, 30);
    plainLabel = child(main, L"Static", L"", SS_LEFT, 20, 220, 100, 20);
    HWND combo = child(main, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL, 200, 140, 150, 200);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    HWND tab = child(main, WC_TABCONTROLW, L"", 0, 200, 180, 200, 80);
    TCITEMW ti{};
    ti.mask = TCIF_TEXT;
    ti.pszText = const_cast<wchar_t*>(L"Main");
    SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ti));
    status = child(main, STATUSCLASSNAMEW, L"Ready", 0, 0, 0, 0, 0);
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (HWND h : {button, group, radio, edit, off, g_label, plainLabel, combo, tab, status}) {
      SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    SetFocus(main);
    settle();
    before = pixel(main, 5, 5);
  }

  static void TearDownTestSuite() {
    // PELK_SMOKE_HOLD_MS keeps the windows up for a look (screenshots).
    wchar_t hold[16] = {};
    if (GetEnvironmentVariableW(L"PELK_SMOKE_HOLD_MS", hold, 16)) {
      const DWORD until = GetTickCount() + static_cast<DWORD>(_wtoi(hold));
      while (GetTickCount() < until) settle();
    }
    if (later) DestroyWindow(later);
    DestroyWindow(main);
    settle();
  }

  // Each case starts from skin A attached (a case may have switched skins).
  void SetUp() override {
    KitCase::SetUp();
    if (HasFatalFailure()) return;
    const int rc = g_kit.attachSkin(g_kit.skinA);
    ASSERT_EQ(rc, attachOk) << "the good skin does not attach";
    SetWindowTextW(main, L"After attach");
  }

  const Theme& a() const { return g_kit.themeA; }
  int buttonFaceY() const { return faceRow(a()); }

  static inline HWND main = nullptr, button = nullptr, radio = nullptr, edit = nullptr, off = nullptr,
                     plainLabel = nullptr, status = nullptr, later = nullptr;
  static inline COLORREF before = 0;  // the window's ground before the kit came
};

TEST_F(KitSkin, TheExistingWindowsBackgroundTakesTheSkin) {
  EXPECT_COLOUR(pixel(main, 5, 5), rgbOf(a().window.background)) << "before the kit: " << hex(before);
}

// Each kind of control takes the skin's colour for its part, read at a point
// well inside what the kit paints.
TEST_F(KitSkin, EachControlKindTakesTheSkinsColour) {
  RECT sr;
  GetClientRect(status, &sr);
  struct Case {
    const char* what;
    HWND window;
    POINT at;
    COLORREF expected;
  };
  const Case cases[] = {
      {"push button face", button, {50, buttonFaceY()}, rgbOf(a().button.normal.face)},
      {"edit background", edit, {120, 10}, rgbOf(a().edit.background)},
      {"disabled edit background", off, {120, 10}, rgbOf(a().edit.disabledBackground)},
      {"label background", plainLabel, {50, 10}, rgbOf(a().label.background)},
      {"status bar background", status, {sr.right / 2, sr.bottom - 3}, rgbOf(a().statusbar.background)},
      {"radio button background", radio, {140, 2}, rgbOf(a().radio.background)},
  };
  for (const Case& c : cases) EXPECT_COLOUR(pixel(c.window, c.at.x, c.at.y), c.expected) << c.what;
}

TEST_F(KitSkin, ALabelTheProgramColoursRedStaysRed) { EXPECT_TRUE(anyReddishPixel(g_label)); }

// A window created after the attach is dressed too.
TEST_F(KitSkin, AWindowMadeAfterTheAttachIsDressed) {
  if (!later) later = makeWindow(L"Later", 430);
  HWND laterButton = child(later, L"Button", L"Later", BS_PUSHBUTTON, 20, 20, 100, 30);
  settle();
  EXPECT_COLOUR(pixel(later, 5, 5), rgbOf(a().window.background)) << "new window background";
  EXPECT_COLOUR(pixel(laterButton, 50, buttonFaceY()), rgbOf(a().button.normal.face)) << "new window's button face";
}

// The kit takes a dressed window's procedure over: what it does not handle,
// and the window's last message, must still reach the procedure it replaced,
// also when the program subclasses the window on top and lets go again.
int g_probeDestroyed = 0;
LRESULT CALLBACK probeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP + 1) return 42;
  if (msg == WM_NCDESTROY) ++g_probeDestroyed;
  return DefWindowProcW(hwnd, msg, wp, lp);
}
LRESULT CALLBACK programSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (msg == WM_APP + 2) return 7;
  return DefSubclassProc(hwnd, msg, wp, lp);
}

TEST_F(KitSkin, ADressedWindowHandsOnWhatTheKitDoesNotTakeAndItsLastMessage) {
  static const WNDCLASSW probeClass = registerWindowClass(L"PelkKitSmokeProbe", probeProc);
  HWND probe = child(main, probeClass.lpszClassName, L"", 0, 10, 300, 60, 30);
  ASSERT_NE(probe, nullptr);
  settle();
  ASSERT_NE(GetWindowLongPtrW(probe, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(probeProc))
      << "the kit did not dress the window, so this case shows nothing";
  EXPECT_EQ(SendMessageW(probe, WM_APP + 1, 0, 0), 42) << "a message the kit does not take";
  ASSERT_TRUE(SetWindowSubclass(probe, programSubclass, 1, 0));
  EXPECT_EQ(SendMessageW(probe, WM_APP + 2, 0, 0), 7) << "the program's subclass on top of the kit";
  EXPECT_EQ(SendMessageW(probe, WM_APP + 1, 0, 0), 42) << "through the program's subclass and the kit";
  ASSERT_TRUE(RemoveWindowSubclass(probe, programSubclass, 1));
  EXPECT_EQ(SendMessageW(probe, WM_APP + 1, 0, 0), 42) << "after the program's subclass went";
  g_probeDestroyed = 0;
  DestroyWindow(probe);
  EXPECT_EQ(g_probeDestroyed, 1) << "WM_NCDESTROY reaches the window's own procedure once";
}

// A class owns its brush: UnregisterClass deletes it. Had the kit put its
// shared brush into a class, the next unregistration would kill the brush
// every other dressed window paints with.
TEST_F(KitSkin, TheProgramsWindowClassKeepsItsOwnBrush) {
  EXPECT_EQ(GetClassLongPtrW(main, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
}

TEST_F(KitSkin, AClassWithItsOwnBrushKeepsItAndItsUnregistrationHarmsNoOtherWindow) {
  WNDCLASSW other{};
  other.lpfnWndProc = DefWindowProcW;
  other.hInstance = GetModuleHandleW(nullptr);
  other.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  other.lpszClassName = L"PelkKitSmokeOther";
  other.hbrBackground = CreateSolidBrush(RGB(1, 2, 3));
  RegisterClassW(&other);
  HWND passing = CreateWindowExW(0, other.lpszClassName, L"Passing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 430, 380, 200,
                                 100, nullptr, nullptr, other.hInstance, nullptr);
  settle();
  EXPECT_COLOUR(pixel(passing, 5, 5), rgbOf(a().window.background))
      << "a window of a class with its own brush shows the skin";
  EXPECT_EQ(GetClassLongPtrW(passing, GCLP_HBRBACKGROUND), reinterpret_cast<ULONG_PTR>(other.hbrBackground))
      << "that class keeps its brush too";
  DestroyWindow(passing);
  settle();
  UnregisterClassW(other.lpszClassName, other.hInstance);  // deletes the class's brush
  EXPECT_COLOUR(pixel(main, 5, 5), rgbOf(a().window.background))
      << "other windows still paint the skin after a class is unregistered";
}

// Controls keep working under the skin.
TEST_F(KitSkin, PressedButtonFace) {
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  const COLORREF got = pixel(button, 50, buttonFaceY());
  SendMessageW(button, BM_SETSTATE, FALSE, 0);
  EXPECT_COLOUR(got, rgbOf(a().button.pressed.face));
}

// The hover face is the kit's own state; the button repaints for its own
// hover only after the hover time, later than these reads: the kit must ask
// for the repaint itself once the message is done. Read without forcing a
// repaint, as a user sees it.
COLORREF shownPixel(HWND hwnd, int x, int y) {
  settle();
  HDC dc = GetDC(hwnd);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return c;
}

TEST_F(KitSkin, HoverShowsWithoutAnyoneElseRepaintingAndGoesWhenThePointerLeaves) {
  ASSERT_NE(rgbOf(a().button.hot.face), rgbOf(a().button.normal.face)) << "this skin shows no hover";
  ASSERT_NE(rgbOf(a().button.hot.face), rgbOf(a().button.focus.face)) << "this skin shows no hover";
  RECT r{};
  GetWindowRect(button, &r);
  SetCursorPos(r.right + 150, r.bottom + 150);  // away from the button
  const COLORREF resting = pixel(button, 50, buttonFaceY());
  ASSERT_NE(resting, CLR_INVALID) << "the screen cannot be read here";
  // The pointer over the button, as a user's would be: the kit's leave
  // tracking ends at once for a pointer that is elsewhere.
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(50, 10));
  EXPECT_COLOUR(shownPixel(button, 50, buttonFaceY()), rgbOf(a().button.hot.face));
  // The system notices the pointer leaving on a timer of its own.
  SetCursorPos(r.right + 150, r.bottom + 150);
  COLORREF left = shownPixel(button, 50, buttonFaceY());
  for (DWORD until = GetTickCount() + 3000; left != resting && GetTickCount() < until;)
    left = shownPixel(button, 50, buttonFaceY());
  EXPECT_EQ(hex(left), hex(resting)) << "the face after the pointer left";
}

// A click handler that opens a dialog runs a message loop inside the click:
// the button's hover must still show meanwhile.
COLORREF g_hoverInsideClick = CLR_INVALID;
LRESULT CALLBACK modalOnClick(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR buttonPtr) {
  const auto clicked = reinterpret_cast<HWND>(buttonPtr);
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED && reinterpret_cast<HWND>(lp) == clicked) {
    RECT r{};
    GetWindowRect(clicked, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    g_hoverInsideClick = shownPixel(clicked, 50, faceRow(g_kit.themeA));  // pumps, as a dialog would
    return 0;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

TEST_F(KitSkin, HoverShowsDuringAMessageLoopTheButtonsClickRuns) {
  RECT r{};
  GetWindowRect(button, &r);
  SetCursorPos(r.right + 150, r.bottom + 150);
  settle();
  ASSERT_TRUE(SetWindowSubclass(main, modalOnClick, 1, reinterpret_cast<DWORD_PTR>(button)));
  g_hoverInsideClick = CLR_INVALID;
  SendMessageW(button, BM_CLICK, 0, 0);
  RemoveWindowSubclass(main, modalOnClick, 1);
  SetCursorPos(r.right + 150, r.bottom + 150);
  settle();
  EXPECT_COLOUR(g_hoverInsideClick, rgbOf(a().button.hot.face));
}

TEST_F(KitSkin, RadioButtonStillChecks) {
  SendMessageW(radio, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(radio, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(KitSkin, EditKeepsItsText) {
  SetWindowTextW(edit, L"typed");
  wchar_t buf[16] = {};
  GetWindowTextW(edit, buf, 16);
  EXPECT_EQ(std::wstring(buf), L"typed");
}

// Switching skins.
TEST_F(KitSkin, TheSecondSkinAttachesAndTheBackgroundFollowsIt) {
  const int rc = g_kit.attach(g_kit.skinB.data(), static_cast<int>(g_kit.skinB.size()), nullptr, 0, 0, 0);
  ASSERT_EQ(rc, attachOk);
  EXPECT_COLOUR(pixel(main, 5, 5), rgbOf(g_kit.themeB.window.background));
}

TEST_F(KitSkin, BadInputAfterAttachingIsStillRefused) {
  EXPECT_EQ(g_kit.attach(nullptr, 0, nullptr, 0, 0, 0), attachNullData);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  ::testing::InitGoogleTest(&argc, argv);  // takes out the gtest flags
  if (argc != 7) {
    std::printf("usage: kit_smoke [gtest flags] DLL SKIN_A.she SKIN_A.theme SKIN_B.she SKIN_B.theme BAD_THEME.she\n");
    return 2;
  }
  initCommonControls();
  loadKit(argv + 1);
  return RUN_ALL_TESTS();
}
