// The main window's layout table.
#include "frame/layout.h"

#include <array>

#include "frame/unit_ids.h"

namespace pelk::layout {

namespace {

constexpr Role kInert = Role::count;
constexpr BorderStyle noBorder = BorderStyle::none;
constexpr BorderStyle sunken = BorderStyle::sunken;
constexpr BorderStyle shallowSunken = BorderStyle::shallowSunken;
using enum Kind;
using enum FontId;

// Containers first: a unit's container is always created before it.
constexpr std::array kUnits{
    // Top level, in the client area.
    Unit{L"超文本浏览框1", Role::browserPane, browser, ids::kBrowserPane, 0, -8, -2, 1029, 582, L"", kTabStop, noBorder, standard},
    Unit{L"选择夹1", kInert, tabControl, ids::kTabConsole, 0, -3, 558, 141, 150, L"控制台", 0, noBorder, standard},
    Unit{L"选择夹2", kInert, tabControl, ids::kTabKeys, 0, 137, 558, 863, 150, L"模拟按键", 0, noBorder, standard},
    Unit{L"状态条1", kInert, statusBar, ids::kStatusBar, 0, 0, 709, 999, 20, L"", 0, noBorder, standard},
    // On 选择夹1.
    Unit{L"按钮12", Role::refreshGameButton, button, ids::kRefreshGame, ids::kTabConsole, 20, 33, 104, 100,
         L"刷\r\n新\r\n游\r\n戏", kTabStop | kMultiLine, noBorder, refreshGame},
    // On 选择夹2.
    Unit{L"分组框2", kInert, groupBox, ids::kGroupKeys, ids::kTabKeys, 4, 30, 283, 114, L"自动按键列表", 0, noBorder, standard},
    Unit{L"分组框3", kInert, groupBox, ids::kGroupControl, ids::kTabKeys, 287, 30, 109, 114, L"控制", 0, noBorder, standard},
    Unit{L"分组框1", kInert, groupBox, ids::kGroupMode, ids::kTabKeys, 399, 29, 424, 114, L"模式选择", 0, noBorder, standard},
    // In 分组框2.
    Unit{L"标签5", kInert, label, ids::kLabel5, ids::kGroupKeys, 7, 16, 196, 23, L"需要按键的键值：(如- A、1、3)", 0, noBorder, standard},
    Unit{L"编辑框1", Role::keyBox, editBox, ids::kKeyBox, ids::kGroupKeys, 6, 43, 210, 23, L"a", kMultiLine | kUpperCase, shallowSunken,
         standard},
    Unit{L"标签6", kInert, label, ids::kLabel6, ids::kGroupKeys, 10, 75, 267, 27,
         L"例如需要后台自动打怪：则填入 A \r\n用户可以根据自己的需要进行按键设置！", kWordWrap | kRedText, noBorder, standard},
    // In 分组框3.
    Unit{L"按钮1", Role::startButton, button, ids::kStart, ids::kGroupControl, 6, 16, 94, 26, L"开始 F1", kTabStop, noBorder, standard},
    Unit{L"按钮8", Role::stopButton, button, ids::kStop, ids::kGroupControl, 5, 47, 95, 24, L"停止 F2", kTabStop, noBorder, standard},
    Unit{L"标签4", kInert, label, ids::kLabel4, ids::kGroupControl, 7, 75, 57, 19, L"执行时间：", 0, noBorder, standard},
    Unit{L"组合框1", kInert, comboBox, ids::kExecutionTime, ids::kGroupControl, 7, 92, 93, 20,
         L"5分钟\n10分钟\n15分钟\n20分钟\n30分钟\n40分钟\n50分钟\n80分钟\n100分钟\n150分钟\n200分钟", kTabStop, noBorder, standard},
    // In 分组框1.
    Unit{L"单选框1", kInert, radioButton, ids::kRadioForeground, ids::kGroupMode, 12, 16, 74, 22, L"前台模式",
         kTabStop | kGroupStart | kChecked, noBorder, standard},
    Unit{L"单选框2", kInert, radioButton, ids::kRadioBackground, ids::kGroupMode, 99, 16, 71, 22, L"后台模式", kTabStop | kDisabled,
         noBorder, standard},
    Unit{L"按钮2", Role::crosshairButton, button, ids::kCrosshair, ids::kGroupMode, 10, 45, 19, 20, L"＋", kTabStop | kGroupStart,
         noBorder, crosshair},
    Unit{L"编辑框2", Role::targetBox, editBox, ids::kTargetBox, ids::kGroupMode, 32, 42, 146, 24, L"", kDisabled, shallowSunken, standard},
    Unit{L"标签1", kInert, label, ids::kLabel1, ids::kGroupMode, 9, 67, 198, 48,
         L"开始之前，请先左键点击 十字架 然后移动到 游戏界面上 立马松开！然后在自动按键表里选中要按的功能，然后点 开始 就行了！",
         kWordWrap, noBorder, standard},
    Unit{L"按钮9", kInert, button, ids::kDivider, ids::kGroupMode, 220, 5, 9, 107, L"", kTabStop | kDisabled, noBorder, standard},
    Unit{L"标签7", kInert, label, ids::kLabel7, ids::kGroupMode, 239, 11, 58, 25, L"按键速度：", 0, noBorder, standard},
    Unit{L"编辑框1_按键速度", Role::speedBox, editBox, ids::kSpeedBox, ids::kGroupMode, 305, 13, 78, 20, L"1000",
         kTabStop | kDisabled | kNumberOnly, sunken, standard},
    Unit{L"标签2", kInert, label, ids::kLabel2, ids::kGroupMode, 385, 12, 36, 22, L"/毫秒", 0, noBorder, standard},
    Unit{L"标签3", kInert, label, ids::kLabel3, ids::kGroupMode, 249, 30, 168, 20, L"#  按键速度建议800以上 ...", kRedText, noBorder,
         standard},
    Unit{L"按钮3", Role::confirmTimeButton, button, ids::kConfirmTime, ids::kGroupMode, 241, 54, 62, 23, L"确定时间", kTabStop, noBorder,
         standard},
    Unit{L"按钮4", Role::modifyTimeButton, button, ids::kModifyTime, ids::kGroupMode, 344, 52, 71, 25, L"修改时间", kTabStop, noBorder,
         standard},
    Unit{L"按钮5", Role::recommendedTimeButton, button, ids::kRecommendedTime, ids::kGroupMode, 243, 84, 61, 25, L"推荐时间",
         kTabStop, noBorder, standard},
    Unit{L"按钮6", Role::perfectTimeButton, button, ids::kPerfectTime, ids::kGroupMode, 345, 83, 70, 25, L"完美时间", kTabStop, noBorder,
         standard},
};

static_assert(kUnits.size() == kUnitCount, "kUnitCount in layout.h must match the table");
static_assert(containersComeFirst(kUnits), "a unit names a container that is missing or comes after it");

constexpr std::array kTimers{
    Timer{L"时钟1", Role::captureTimer, ids::kCaptureTimer},
    Timer{L"时钟2", Role::keyTimer, ids::kKeyTimer},
};

}  // namespace

const wchar_t* const kStatusPanelTexts[2] = {
    L"Pelk怪物世界辅助 V1.2 免费软件",
    L"Pelk辅助1.6版本 推出 自动刷BOSS 全自动功能 期待...",
};

std::span<const Unit> units() { return kUnits; }
std::span<const Timer> timers() { return kTimers; }

const Unit* findUnit(int id) {
  for (const Unit& u : kUnits)
    if (u.id == id) return &u;
  return nullptr;
}

const Unit* findUnit(Role role) {
  for (const Unit& u : kUnits)
    if (u.role == role) return &u;
  return nullptr;
}

}  // namespace pelk::layout
