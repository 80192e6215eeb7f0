// The main window's layout, end to end: the real program runs, and this
// process reads every unit from outside (class, container, rectangle, text,
// style bits), reads what only the program's memory holds through a buffer in
// that process (status bar panels, tab captions), and checks what only the
// screen shows (fonts, colours, the menu) from the screen's pixels.
//
// The expected values below are written out here on their own, not taken from
// the program's layout table: a wrong entry in that table is a failure here.
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dpi.h"
#include "frame/unit_ids.h"
#include "harness.h"
#include "remote_memory.h"
#include "screen.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

// ---------------------------------------------------------------------------
// What the window must be.

enum class Kind { browser, tabControl, statusBar, button, groupBox, label, editBox, comboBox, radioButton };

enum Bit : unsigned {
  kDisabled = 1u << 0,
  kTabStop = 1u << 1,
  kMultiLine = 1u << 2,  // edit box: ES_MULTILINE; button: BS_MULTILINE
  kUpperCase = 1u << 3,
  kNumberOnly = 1u << 4,
  kWrap = 1u << 5,  // labels: wrapped (SS_LEFT) rather than one line (SS_LEFTNOWORDWRAP)
  kGroup = 1u << 6,
  kRed = 1u << 7,
};

enum class Border { none, sunken, shallowSunken };

constexpr int kClientArea = 0;

struct Expected {
  const char* name;  // for failure messages
  int id;
  Kind kind;
  int container;            // control ID of the container, kClientArea for the main window's client area
  int x, y, width, height;  // at 96 DPI, from the container's top-left corner
  const wchar_t* text;      // window text; nullptr where it is checked another way
  unsigned bits;
  Border border;
};

// clang-format off
const Expected kUnits[] = {
    // Top level.
    {"超文本浏览框1", ids::kBrowserPane, Kind::browser, kClientArea, -8, -2, 1029, 582, nullptr, kTabStop, Border::none},
    {"选择夹1", ids::kTabConsole, Kind::tabControl, kClientArea, -3, 558, 141, 150, nullptr, 0, Border::none},
    {"选择夹2", ids::kTabKeys, Kind::tabControl, kClientArea, 137, 558, 863, 150, nullptr, 0, Border::none},
    {"状态条1", ids::kStatusBar, Kind::statusBar, kClientArea, 0, 709, 999, 20, nullptr, 0, Border::none},
    // On 选择夹1.
    {"按钮12", ids::kRefreshGame, Kind::button, ids::kTabConsole, 20, 33, 104, 100, L"刷\r\n新\r\n游\r\n戏",
     kTabStop | kMultiLine, Border::none},
    // On 选择夹2.
    {"分组框2", ids::kGroupKeys, Kind::groupBox, ids::kTabKeys, 4, 30, 283, 114, L"自动按键列表", 0, Border::none},
    {"分组框3", ids::kGroupControl, Kind::groupBox, ids::kTabKeys, 287, 30, 109, 114, L"控制", 0, Border::none},
    {"分组框1", ids::kGroupMode, Kind::groupBox, ids::kTabKeys, 399, 29, 424, 114, L"模式选择", 0, Border::none},
    // In 分组框2. The key box holds "a"; it shows letters in upper case.
    {"标签5", ids::kLabel5, Kind::label, ids::kGroupKeys, 7, 16, 196, 23, L"需要按键的键值：(如- A、1、3)", 0, Border::none},
    {"编辑框1", ids::kKeyBox, Kind::editBox, ids::kGroupKeys, 6, 43, 210, 23, L"A", kMultiLine | kUpperCase,
     Border::shallowSunken},
    {"标签6", ids::kLabel6, Kind::label, ids::kGroupKeys, 10, 75, 267, 27,
     L"例如需要后台自动打怪：则填入 A \r\n用户可以根据自己的需要进行按键设置！", kWrap | kRed, Border::none},
    // In 分组框3.
    {"按钮1", ids::kStart, Kind::button, ids::kGroupControl, 6, 16, 94, 26, L"开始 F1", kTabStop, Border::none},
    {"按钮8", ids::kStop, Kind::button, ids::kGroupControl, 5, 47, 95, 24, L"停止 F2", kTabStop, Border::none},
    {"标签4", ids::kLabel4, Kind::label, ids::kGroupControl, 7, 75, 57, 19, L"执行时间：", 0, Border::none},
    {"组合框1", ids::kExecutionTime, Kind::comboBox, ids::kGroupControl, 7, 92, 93, 20, nullptr, kTabStop, Border::none},
    // In 分组框1. The two radio buttons are one group: the first starts it,
    // the crosshair button after them starts the next.
    {"单选框1", ids::kRadioForeground, Kind::radioButton, ids::kGroupMode, 12, 16, 74, 22, L"前台模式", kTabStop | kGroup,
     Border::none},
    {"单选框2", ids::kRadioBackground, Kind::radioButton, ids::kGroupMode, 99, 16, 71, 22, L"后台模式", kTabStop | kDisabled,
     Border::none},
    {"按钮2", ids::kCrosshair, Kind::button, ids::kGroupMode, 10, 45, 19, 20, L"＋", kTabStop | kGroup, Border::none},
    {"编辑框2", ids::kTargetBox, Kind::editBox, ids::kGroupMode, 32, 42, 146, 24, L"", kDisabled, Border::shallowSunken},
    {"标签1", ids::kLabel1, Kind::label, ids::kGroupMode, 9, 67, 198, 48,
     L"开始之前，请先左键点击 十字架 然后移动到 游戏界面上 立马松开！然后在自动按键表里选中要按的功能，然后点 开始 就行了！",
     kWrap, Border::none},
    {"按钮9", ids::kDivider, Kind::button, ids::kGroupMode, 220, 5, 9, 107, L"", kTabStop | kDisabled, Border::none},
    {"标签7", ids::kLabel7, Kind::label, ids::kGroupMode, 239, 11, 58, 25, L"按键速度：", 0, Border::none},
    {"编辑框1_按键速度", ids::kSpeedBox, Kind::editBox, ids::kGroupMode, 305, 13, 78, 20, L"1000",
     kTabStop | kDisabled | kNumberOnly, Border::sunken},
    {"标签2", ids::kLabel2, Kind::label, ids::kGroupMode, 385, 12, 36, 22, L"/毫秒", 0, Border::none},
    {"标签3", ids::kLabel3, Kind::label, ids::kGroupMode, 249, 30, 168, 20, L"#  按键速度建议800以上 ...", kRed, Border::none},
    {"按钮3", ids::kConfirmTime, Kind::button, ids::kGroupMode, 241, 54, 62, 23, L"确定时间", kTabStop, Border::none},
    {"按钮4", ids::kModifyTime, Kind::button, ids::kGroupMode, 344, 52, 71, 25, L"修改时间", kTabStop, Border::none},
    {"按钮5", ids::kRecommendedTime, Kind::button, ids::kGroupMode, 243, 84, 61, 25, L"推荐时间", kTabStop, Border::none},
    {"按钮6", ids::kPerfectTime, Kind::button, ids::kGroupMode, 345, 83, 70, 25, L"完美时间", kTabStop, Border::none},
};
// clang-format on

constexpr int kClientWidth = 999, kClientHeight = 729;
constexpr wchar_t kTitle[] = L"Pelk怪物世界辅助 V1.2 官方正式版";
constexpr int kStatusWidths[] = {180, 800};
constexpr wchar_t kStatusCredit[] = L"Pelk怪物世界辅助";  // panel 1 begins with the program's name
constexpr wchar_t kStatusNews[] = L"Pelk辅助1.6版本 推出 自动刷BOSS 全自动功能 期待...";
const std::vector<std::wstring> kExecutionTimes = {L"5分钟",  L"10分钟", L"15分钟",  L"20分钟",  L"30分钟", L"40分钟",
                                                   L"50分钟", L"80分钟", L"100分钟", L"150分钟", L"200分钟"};

// The fonts, as LOGFONT fields at 96 DPI.
struct FontSpec {
  const wchar_t* face;
  int height, weight, charSet, outPrecision, clipPrecision, quality, pitchAndFamily;
};
constexpr FontSpec kStandardFont{L"宋体", -12, 400, 134, 0, 0, 0, 0};
constexpr FontSpec kRefreshFont{L"楷体_GB2312", -21, 700, 134, 3, 2, 1, 49};
constexpr FontSpec kCrosshairFont{L"宋体", -48, 400, 134, 3, 2, 1, 2};

// Red text: the strokes of RGB(255, 0, 0) text, smoothed edges included but
// not the faint ones, and nothing merely warm.
bool isRed(std::uint32_t c) { return red(c) >= 160 && red(c) - std::max(green(c), blue(c)) >= 80; }

LOGFONTW logFont(const FontSpec& f, UINT dpi) {
  LOGFONTW lf{};
  lf.lfHeight = -scaled(-f.height, dpi);
  lf.lfWeight = f.weight;
  lf.lfCharSet = static_cast<BYTE>(f.charSet);
  lf.lfOutPrecision = static_cast<BYTE>(f.outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(f.clipPrecision);
  lf.lfQuality = static_cast<BYTE>(f.quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(f.pitchAndFamily);
  lstrcpynW(lf.lfFaceName, f.face, LF_FACESIZE);
  return lf;
}

// ---------------------------------------------------------------------------
// Checks shared by the tests.

void expectGeometry(const Program& p, UINT dpi) {
  const SIZE client = clientSize(p.main());
  EXPECT_EQ(client.cx, scaled(kClientWidth, dpi)) << "client width at " << dpi << " DPI";
  EXPECT_EQ(client.cy, scaled(kClientHeight, dpi)) << "client height at " << dpi << " DPI";
  for (const Expected& e : kUnits) {
    SCOPED_TRACE(e.name);
    HWND w = p.unit(e.id);
    ASSERT_NE(w, nullptr) << "no unit with ID " << e.id;
    HWND container = e.container == kClientArea ? p.main() : p.unit(e.container);
    EXPECT_EQ(GetAncestor(w, GA_PARENT), container) << "container";
    POINT origin = clientOrigin(p.main());
    if (e.container != kClientArea) {
      const RECT c = screenRect(container);
      origin = {c.left, c.top};
    }
    const RECT r = screenRect(w);
    const std::array<LONG, 4> actual{r.left - origin.x, r.top - origin.y, r.right - r.left, r.bottom - r.top};
    const std::array<LONG, 4> wanted{scaled(e.x, dpi), scaled(e.y, dpi), scaled(e.width, dpi), scaled(e.height, dpi)};
    EXPECT_EQ(actual, wanted) << "left, top, width, height at " << dpi << " DPI";
  }
  // The browser control fills the pane at every DPI: it follows the pane's
  // size, not only the one it was made with.
  if (HWND pane = p.unit(ids::kBrowserPane)) {
    // The control is made once start-up has drawn everything and the queue
    // fell quiet; on a busy machine that can come after the drawing checks.
    HWND control = nullptr;
    waitUntil([&] { return (control = FindWindowExW(pane, nullptr, nullptr, nullptr)) != nullptr; }, 20000);
    EXPECT_NE(control, nullptr) << "no browser control in the pane";
    if (control) {
      const RECT a = screenRect(control), b = screenRect(pane);
      EXPECT_EQ((std::array<LONG, 4>{a.left, a.top, a.right, a.bottom}),
                (std::array<LONG, 4>{b.left, b.top, b.right, b.bottom}))
          << "the browser control's rectangle at " << dpi << " DPI";
    }
  }
  const std::vector<int> edges = statusBarEdges(p.unit(ids::kStatusBar));
  EXPECT_EQ(edges, (std::vector<int>{scaled(kStatusWidths[0], dpi), scaled(kStatusWidths[0] + kStatusWidths[1], dpi)}))
      << "status bar panel edges at " << dpi << " DPI";
}

// The two buttons with fonts of their own show their captions in exactly
// those fonts: the strokes on the screen are the strokes this process draws
// with the expected font, and clearly not those of a near miss (the default
// font, another size, weight or face), so the check cannot pass by luck.
void expectButtonFonts(const Program& p, UINT dpi) {
  struct Case {
    int id;
    const wchar_t* caption;
    FontSpec right;
    std::vector<FontSpec> wrong;
  };
  const Case cases[] = {
      {ids::kRefreshGame,
       L"刷\r\n新\r\n游\r\n戏",
       kRefreshFont,
       {kStandardFont,
        {L"楷体_GB2312", -21, 400, 134, 3, 2, 1, 49},
        {L"楷体_GB2312", -15, 700, 134, 3, 2, 1, 49},
        {L"宋体", -21, 700, 134, 3, 2, 1, 49}}},
      {ids::kCrosshair, L"＋", kCrosshairFont, {kStandardFont, {L"宋体", -24, 400, 134, 3, 2, 1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id == ids::kCrosshair ? "按钮2" : "按钮12");
    const RECT button = screenRect(p.unit(c.id));
    const Image screen = captureScreen(button);
    const RECT local = relativeTo(button, button);
    const double right = captionAgreement(screen, local, c.caption, logFont(c.right, dpi));
    std::printf("[fonts] control %d at %u DPI: %.2f with its font", c.id, dpi, right);
    EXPECT_GE(right, 0.85) << "the caption is not drawn in its font at " << dpi << " DPI";
    for (const FontSpec& w : c.wrong) {
      const double nearMiss = captionAgreement(screen, local, c.caption, logFont(w, dpi));
      std::printf(", %.2f with %s %d/%d", nearMiss, utf8(w.face).c_str(), w.height, w.weight);
      if (right >= 0.85) {
        EXPECT_LT(nearMiss, right - 0.2) << "a caption in " << utf8(w.face) << " " << w.height << "/" << w.weight
                                         << " would look the same: the check tells nothing";
      }
    }
    std::printf("\n");
    std::fflush(stdout);
  }
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layout's own look: the skin would repaint colours on purpose.
    program = std::make_unique<Program>(unskinnedFolder());
    ASSERT_TRUE(program->started()) << "the main window did not appear";
    waitUntilDrawn(*program);
  }
  void TearDown() override { program.reset(); }

  PhysicalPixels physical;
  std::unique_ptr<Program> program;
};

// ---------------------------------------------------------------------------
// The tests.

TEST_F(Layout, MainWindowHasItsTitleFixedFrameAndClientSize) {
  HWND main = program->main();
  EXPECT_EQ(textOf(main), kTitle);
  const DWORD style = styleOf(main);
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION)) << "a caption";
  EXPECT_FALSE(style & WS_THICKFRAME) << "a fixed frame: not resizable";
  EXPECT_FALSE(style & WS_MAXIMIZEBOX) << "a window that cannot be resized cannot be maximised";
  const SIZE client = clientSize(main);
  EXPECT_EQ(client.cx, kClientWidth);
  EXPECT_EQ(client.cy, kClientHeight);
}

TEST_F(Layout, EveryUnitIsInItsContainerAtItsRectangle) { expectGeometry(*program, 96); }

TEST_F(Layout, EveryUnitHasItsClassTextAndStyle) {
  for (const Expected& e : kUnits) {
    SCOPED_TRACE(e.name);
    HWND w = program->unit(e.id);
    ASSERT_NE(w, nullptr);
    const DWORD style = styleOf(w), ex = exStyleOf(w);
    const std::wstring cls = classOf(w);
    const DWORD buttonType = style & BS_TYPEMASK;
    switch (e.kind) {
      case Kind::browser: break;  // the class is the browser host's own
      case Kind::tabControl: EXPECT_EQ(cls, WC_TABCONTROLW); break;
      case Kind::statusBar: EXPECT_EQ(cls, STATUSCLASSNAMEW); break;
      case Kind::button:
        EXPECT_EQ(cls, L"Button");
        EXPECT_TRUE(buttonType == BS_PUSHBUTTON || buttonType == BS_DEFPUSHBUTTON) << "a push button";
        EXPECT_EQ((style & BS_MULTILINE) != 0, (e.bits & kMultiLine) != 0) << "BS_MULTILINE";
        break;
      case Kind::groupBox:
        EXPECT_EQ(cls, L"Button");
        EXPECT_EQ(buttonType, static_cast<DWORD>(BS_GROUPBOX));
        break;
      case Kind::radioButton:
        EXPECT_EQ(cls, L"Button");
        EXPECT_TRUE(buttonType == BS_RADIOBUTTON || buttonType == BS_AUTORADIOBUTTON) << "a radio button";
        break;
      case Kind::label:
        EXPECT_EQ(cls, L"Static");
        EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>((e.bits & kWrap) ? SS_LEFT : SS_LEFTNOWORDWRAP))
            << ((e.bits & kWrap) ? "a wrapped label" : "a one-line label");
        break;
      case Kind::editBox:
        EXPECT_EQ(cls, L"Edit");
        EXPECT_EQ((style & ES_MULTILINE) != 0, (e.bits & kMultiLine) != 0) << "ES_MULTILINE";
        EXPECT_EQ((style & ES_UPPERCASE) != 0, (e.bits & kUpperCase) != 0) << "ES_UPPERCASE";
        EXPECT_EQ((style & ES_NUMBER) != 0, (e.bits & kNumberOnly) != 0) << "ES_NUMBER";
        break;
      case Kind::comboBox: EXPECT_EQ(cls, L"ComboBox"); break;
    }
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_EQ((style & WS_DISABLED) != 0, (e.bits & kDisabled) != 0) << "WS_DISABLED";
    EXPECT_EQ((style & WS_TABSTOP) != 0, (e.bits & kTabStop) != 0) << "WS_TABSTOP";
    EXPECT_EQ((style & WS_GROUP) != 0, (e.bits & kGroup) != 0) << "WS_GROUP";
    const DWORD wantedEdge = e.border == Border::sunken          ? WS_EX_CLIENTEDGE
                             : e.border == Border::shallowSunken ? WS_EX_STATICEDGE
                                                                 : 0;
    EXPECT_EQ(ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME), wantedEdge) << "border";
    if (e.text) {
      EXPECT_EQ(textOf(w), e.text);
    }
  }
}

TEST_F(Layout, TabsStatusPanelsComboEntriesAndTheCheckedRadio) {
  EXPECT_EQ(tabCaptions(program->unit(ids::kTabConsole)), (std::vector<std::wstring>{L"控制台"}));
  EXPECT_EQ(tabCaptions(program->unit(ids::kTabKeys)), (std::vector<std::wstring>{L"模拟按键"}));

  ASSERT_EQ(statusBarEdges(program->unit(ids::kStatusBar)).size(), 2u);
  const std::wstring credit = statusBarText(program->unit(ids::kStatusBar), 0);
  EXPECT_EQ(credit.rfind(kStatusCredit, 0), 0u) << "panel 1 names the program: " << utf8(credit);
  int digitsInARow = 0, longest = 0;
  for (wchar_t c : credit) {
    digitsInARow = (c >= L'0' && c <= L'9') ? digitsInARow + 1 : 0;
    longest = std::max(longest, digitsInARow);
  }
  EXPECT_LT(longest, 5) << "panel 1 carries no contact number: " << utf8(credit);
  EXPECT_EQ(statusBarText(program->unit(ids::kStatusBar), 1), kStatusNews);

  EXPECT_EQ(comboEntries(program->unit(ids::kExecutionTime)), kExecutionTimes);

  EXPECT_EQ(ask(program->unit(ids::kRadioForeground), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(ask(program->unit(ids::kRadioBackground), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(Layout, TheTwoSpecialButtonsDrawTheirCaptionsInTheirOwnFonts) {
  ASSERT_TRUE(onScreen(*program));
  expectButtonFonts(*program, 96);
}

TEST_F(Layout, RedTextOnlyInTheTwoRedLabelsAndLabelsShowTheirContainersBackground) {
  ASSERT_TRUE(onScreen(*program));
  const POINT origin = clientOrigin(program->main());
  const SIZE size = clientSize(program->main());
  const RECT client{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
  const Image screen = captureScreen(client);
  const RECT whole{0, 0, size.cx, size.cy};

  auto redIn = [&](const RECT& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += isRed(screen.at(x, y));
    return n;
  };
  std::vector<RECT> redLabels;
  for (const Expected& e : kUnits) {
    SCOPED_TRACE(e.name);
    const RECT r = intersection(relativeTo(screenRect(program->unit(e.id)), client), whole);
    if (e.bits & kRed) {
      EXPECT_GE(redIn(r), 30) << "red text";
      redLabels.push_back(r);
    }
    if (e.kind == Kind::label) {
      // The container's ground: its own pixels, not those of its units.
      const RECT container = intersection(relativeTo(screenRect(program->unit(e.container)), client), whole);
      std::vector<RECT> units;
      for (const Expected& other : kUnits)
        if (other.container == e.container)
          units.push_back(intersection(relativeTo(screenRect(program->unit(other.id)), client), whole));
      EXPECT_EQ(commonestColour(screen, r), commonestColour(screen, container, units))
          << "a label shows its container's ground";
    }
  }
  int elsewhere = 0;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      const bool inRedLabel = std::any_of(redLabels.begin(), redLabels.end(), [&](const RECT& r) {
        return PtInRect(&r, POINT{x, y});
      });
      elsewhere += !inRedLabel && isRed(screen.at(x, y));
    }
  EXPECT_EQ(elsewhere, 0) << "red pixels outside 标签3 and 标签6";
}

TEST_F(Layout, EditBoxesAreBlackOnWhite) {
  ASSERT_TRUE(onScreen(*program));
  for (int id : {ids::kKeyBox, ids::kTargetBox, ids::kSpeedBox}) {
    SCOPED_TRACE(id);
    const RECT r = screenRect(program->unit(id));
    const Image box = captureScreen(r);
    // Inside the border (at most two pixels on each side).
    const RECT inside{3, 3, box.width - 3, box.height - 3};
    EXPECT_EQ(commonestColour(box, inside), 0xFFFFFFu) << "a white ground, enabled or not";
  }
  // The key box is enabled: its "A" is black. Thin strokes come out grey at
  // their edges, so the darkest pixel is compared with that of an "A" drawn
  // black on white by this process in the same font: grey text (a disabled
  // look, or the system's grey) would be clearly lighter.
  auto darkestOf = [](const Image& img, const RECT& area) {
    std::uint32_t darkest = 0xFFFFFF;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (luminance(img.at(x, y)) < luminance(darkest)) darkest = img.at(x, y);
    return darkest;
  };
  const Image key = captureScreen(screenRect(program->unit(ids::kKeyBox)));
  const std::uint32_t text = darkestOf(key, {3, 3, key.width - 3, key.height - 3});
  Canvas reference(40, 40);
  RECT all{0, 0, 40, 40};
  FillRect(reference.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const LOGFONTW lf = logFont(kStandardFont, 96);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(reference.dc(), font);
  SetTextColor(reference.dc(), RGB(0, 0, 0));
  SetBkColor(reference.dc(), RGB(255, 255, 255));
  TextOutW(reference.dc(), 10, 10, L"A", 1);
  SelectObject(reference.dc(), old);
  DeleteObject(font);
  const std::uint32_t black = darkestOf(reference.image(), all);
  std::printf("[colours] darkest pixel of the key box's text %06X, of black text in its font %06X\n", text, black);
  EXPECT_LE(std::abs(luminance(text) - luminance(black)), 20) << "the text is as dark as black text";
  EXPECT_LE(std::max({red(text), green(text), blue(text)}) - std::min({red(text), green(text), blue(text)}), 16)
      << "the text is black, not a colour";
}

// The fonts the units use have every character of their texts: under Wine
// that needs the CJK fonts and the face replacements of the prefix, and a
// missing one would show boxes in their place.
TEST_F(Layout, EveryTextHasItsGlyphsInItsUnitsFont) {
  std::vector<std::pair<FontSpec, std::wstring>> texts;
  for (const Expected& e : kUnits)
    if (e.text)
      texts.emplace_back(e.id == ids::kRefreshGame ? kRefreshFont
                         : e.id == ids::kCrosshair ? kCrosshairFont
                                                   : kStandardFont,
                         e.text);
  for (const wchar_t* t : {L"控制台", L"模拟按键", kStatusNews}) texts.emplace_back(kStandardFont, t);
  texts.emplace_back(kStandardFont, statusBarText(program->unit(ids::kStatusBar), 0));
  for (const std::wstring& t : kExecutionTimes) texts.emplace_back(kStandardFont, t);

  HDC dc = CreateCompatibleDC(nullptr);
  for (const auto& [wanted, text] : texts) {
    SCOPED_TRACE(utf8(text));
    std::wstring printable;
    for (wchar_t c : text)
      if (c != L'\r' && c != L'\n') printable += c;
    if (printable.empty()) continue;
    const LOGFONTW lf = logFont(wanted, 96);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(printable.size());
    const DWORD n = GetGlyphIndicesW(dc, printable.c_str(), static_cast<int>(printable.size()), glyphs.data(),
                                     GGI_MARK_NONEXISTING_GLYPHS);
    EXPECT_EQ(n, printable.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i)
      EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for U+" << std::hex << static_cast<unsigned>(printable[i]) << " in "
                                   << utf8(wanted.face);
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
}

// The menu lives in the program's memory, which GetMenuItemCount and
// GetMenuString cannot read from another process under Wine; what the menu
// shows is read from the screen instead: the menu bar, then the open menu.
TEST_F(Layout, MenuBarHasOneMenuWithTwoEntriesAndASeparator) {
  ASSERT_TRUE(onScreen(*program));
  HWND main = program->main();
  ASSERT_NE(GetMenu(main), nullptr) << "a menu bar";
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));

  // The menu bar: the strip right above the client area.
  const POINT origin = clientOrigin(main);
  const RECT bar{origin.x, origin.y - GetSystemMetrics(SM_CYMENU), origin.x + clientSize(main).cx, origin.y};
  const Image barImage = captureScreen(bar);
  const Mask barInk = inkOf(barImage, {0, 0, barImage.width, barImage.height});
  const Found title = find(barInk, renderedText(L"菜单", metrics.lfMenuFont));
  EXPECT_GE(title.score, 0.8) << "\"菜单\" on the menu bar";
  EXPECT_EQ(inkOutside(barInk, {title.at}), 0) << "nothing else on the menu bar";

  // Open it and read the entries.
  clickAt(bar.left + (title.at.left + title.at.right) / 2, bar.top + (title.at.top + title.at.bottom) / 2);
  HWND popup = nullptr;
  const bool opened = waitUntil([&] { return (popup = openMenuOf(program->pid())) != nullptr; }, 3000);
  ASSERT_TRUE(opened) << "clicking 菜单 opens the menu";
  sleepMs(300);
  const Image menu = captureScreen(screenRect(popup));
  const Mask menuInk = inkOf(menu, {2, 2, menu.width - 2, menu.height - 2});
  const Found show = find(menuInk, renderedText(L"显示主窗口", metrics.lfMenuFont));
  const Found exit = find(menuInk, renderedText(L"退出程序", metrics.lfMenuFont));
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);

  EXPECT_GE(show.score, 0.8) << "\"显示主窗口\"";
  EXPECT_GE(exit.score, 0.8) << "\"退出程序\"";
  EXPECT_LT(show.at.bottom, exit.at.top) << "显示主窗口 comes first";
  EXPECT_EQ(inkOutside(menuInk, {show.at, exit.at}), 0) << "no other entry, shortcut key or arrow";
  // The separator: a line across the menu between the two entries.
  const std::uint32_t ground = commonestColour(menu, {0, 0, menu.width, menu.height});
  bool separator = false;
  for (int y = show.at.bottom + 2 + 1; y < exit.at.top + 2 - 1 && !separator; ++y) {
    int marked = 0;
    for (int x = 2; x < menu.width - 2; ++x) marked += menu.at(x, y) != ground;
    separator = marked * 10 >= (menu.width - 4) * 6;
  }
  EXPECT_TRUE(separator) << "a separator between the entries";
}

// The icon the program file carries is the one made for it (32 x 32, 32 bits,
// opaque), and the window shows it in its caption.
TEST_F(Layout, ProgramFileAndWindowCarryTheIcon) {
  HMODULE file =
      LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(file, nullptr);
  auto bytes = [&](LPCWSTR name, LPCWSTR type) {
    HRSRC r = FindResourceW(file, name, type);
    HGLOBAL g = r ? LoadResource(file, r) : nullptr;
    const auto* p = g ? static_cast<const unsigned char*>(LockResource(g)) : nullptr;
    return p ? std::vector<unsigned char>(p, p + SizeofResource(file, r)) : std::vector<unsigned char>{};
  };
  const std::vector<unsigned char> group = bytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_EQ(group.size(), 6u + 14u) << "one icon image";
  EXPECT_EQ(group[4] | (group[5] << 8), 1);
  EXPECT_EQ(group[6], 32);                      // width
  EXPECT_EQ(group[7], 32);                      // height
  EXPECT_EQ(group[12] | (group[13] << 8), 32);  // bits per pixel
  const int imageId = group[18] | (group[19] << 8);
  const std::vector<unsigned char> image = bytes(MAKEINTRESOURCEW(imageId), MAKEINTRESOURCEW(3));  // RT_ICON
  ASSERT_EQ(image.size(), 4286u - 22u) << "a 4,286-byte icon file less its 22-byte header";
  for (std::size_t i = 40; i < 40 + 32 * 32 * 4; i += 4) ASSERT_EQ(image[i + 3], 0xFF) << "every pixel opaque";

  // The caption shows the same picture, at the small icon size.
  const int size = GetSystemMetrics(SM_CXSMICON);
  HICON icon = static_cast<HICON>(LoadImageW(file, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
  ASSERT_NE(icon, nullptr);
  Canvas drawn(size, size);
  DrawIconEx(drawn.dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
  FreeLibrary(file);
  const Image expected = drawn.image();
  ASSERT_TRUE(onScreen(*program));
  const RECT window = screenRect(program->main());
  const Image corner =
      captureScreen({window.left, window.top, window.left + 4 * size, clientOrigin(program->main()).y});
  int best = 1 << 30;
  for (int y = 0; y + size <= corner.height; ++y)
    for (int x = 0; x + size <= corner.width; ++x) {
      int difference = 0;
      for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
          const std::uint32_t a = corner.at(x + i, y + j), b = expected.at(i, j);
          difference += std::abs(red(a) - red(b)) + std::abs(green(a) - green(b)) + std::abs(blue(a) - blue(b));
        }
      best = std::min(best, difference);
    }
  EXPECT_LT(best, size * size * 3 * 8) << "the icon in the caption";
}

// A DPI change moves the window to the new DPI: the client area, every unit
// and the fonts scale by dpi/96, and come back when the DPI does.
TEST_F(Layout, ReLaysOutWhenTheDpiChanges) {
  HWND main = program->main();
  UINT current = 96;
  auto changeTo = [&](UINT dpi) {
    // The suggested rectangle, as the system would give it: the window where
    // it is, its size scaled. The message carries a pointer that the program
    // reads in its own memory, so the rectangle is put there.
    const RECT now = screenRect(main);
    const RECT suggested{now.left, now.top,
                         now.left + MulDiv(now.right - now.left, static_cast<int>(dpi), static_cast<int>(current)),
                         now.top + MulDiv(now.bottom - now.top, static_cast<int>(dpi), static_cast<int>(current))};
    RemoteBuffer rect(program->pid(), sizeof(RECT));
    EXPECT_TRUE(rect.ok() && rect.write(&suggested, sizeof(suggested)));
    ask(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), rect.param());
    current = dpi;
    waitUntilDrawn(*program);
  };
  changeTo(144);
  if (!onScreen(*program)) GTEST_SKIP() << "the screen is too small for the window at 144 DPI";
  expectGeometry(*program, 144);
  expectButtonFonts(*program, 144);
  changeTo(96);
  expectGeometry(*program, 96);
  expectButtonFonts(*program, 96);
}

// Before moving the window to a monitor of another DPI the system asks it
// for its size there (WM_GETDPISCALEDSIZE) and suggests a rectangle of that
// size with WM_DPICHANGED. The answer must be the size the program really
// takes at that DPI, and the program must take the rectangle it is given:
// otherwise the window straddles the monitors differently than the system
// planned, and the DPI can flip back and forth.
TEST_F(Layout, AnswersItsSizeForANewDpiAndTakesTheSuggestedRectangle) {
  HWND main = program->main();
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(main, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(main, GWL_EXSTYLE));
  for (UINT dpi : {144u, 96u}) {
    SCOPED_TRACE(dpi);
    const RECT now = screenRect(main);
    RemoteBuffer size(program->pid(), sizeof(SIZE));
    // What the system passes in: the window's size scaled linearly.
    const SIZE linear{MulDiv(now.right - now.left, static_cast<int>(dpi), 96),
                      MulDiv(now.bottom - now.top, static_cast<int>(dpi), 96)};
    ASSERT_TRUE(size.ok() && size.write(&linear, sizeof(linear)));
    EXPECT_TRUE(ask(main, WM_GETDPISCALEDSIZE, dpi, size.param())) << "the size for the new DPI is not answered";
    SIZE answered{};
    ASSERT_TRUE(size.read(&answered, sizeof(answered)));
    // The layout's client area at that DPI in the frame, caption and menu bar
    // the system draws at that DPI.
    RECT expected{0, 0, scaled(kClientWidth, dpi), scaled(kClientHeight, dpi)};
    ASSERT_TRUE(AdjustWindowRectExForDpi(&expected, style, TRUE, exStyle, dpi));
    EXPECT_EQ(answered.cx, expected.right - expected.left);
    EXPECT_EQ(answered.cy, expected.bottom - expected.top);

    // The rectangle the system then suggests, a little off where it was.
    const RECT suggested{now.left + 24, now.top + 16, now.left + 24 + answered.cx, now.top + 16 + answered.cy};
    RemoteBuffer rect(program->pid(), sizeof(RECT));
    ASSERT_TRUE(rect.ok() && rect.write(&suggested, sizeof(suggested)));
    ask(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), rect.param());
    waitUntilDrawn(*program);
    if (!onScreen(*program)) GTEST_SKIP() << "the screen is too small for the window at 144 DPI";
    const RECT after = screenRect(main);
    EXPECT_EQ(after.left, suggested.left);
    EXPECT_EQ(after.top, suggested.top);
    expectGeometry(*program, dpi);  // the client area exact, whatever the frame
    // Windows draws the frame of a per-monitor aware window at the window's
    // DPI, and then the window keeps the suggested size exactly. Wine draws
    // it at the system DPI whatever the window's, and the program has to
    // correct the size to keep its client area exact.
    RECT client{};
    GetClientRect(main, &client);
    const bool frameAtWindowDpi =
        (after.right - after.left) - client.right == (expected.right - expected.left) - scaled(kClientWidth, dpi) &&
        (after.bottom - after.top) - client.bottom == (expected.bottom - expected.top) - scaled(kClientHeight, dpi);
    if (frameAtWindowDpi) {
      EXPECT_EQ(after.right - after.left, answered.cx);
      EXPECT_EQ(after.bottom - after.top, answered.cy);
    } else {
      std::printf("[dpi] %u: the system draws the frame at another DPI than the window's\n", dpi);
    }
  }
}

// Started at 144 DPI, the program lays out every unit, the client area, the
// status panels and the two special fonts at 1.5 times their 96-DPI sizes.
TEST(LayoutAt144Dpi, StartsWithEveryRectangleAndFontScaled) {
  PhysicalPixels physical;
  SystemDpi dpi(144);
  ASSERT_TRUE(dpi.set());
  Program program(unskinnedFolder());
  ASSERT_TRUE(program.started()) << "the main window did not appear";
  waitUntilDrawn(program);
  if (!onScreen(program)) GTEST_SKIP() << "the screen is too small for the window at 144 DPI";
  expectGeometry(program, 144);
  expectButtonFonts(program, 144);
}

}  // namespace
