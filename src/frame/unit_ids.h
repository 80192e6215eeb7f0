// Control and menu IDs of the main window's units. Other processes (the
// end-to-end tests) find units by these IDs, so they are part of the
// program's outward face: change them only together with the tests.
#pragma once

#include "core/window_facts.h"

namespace pelk::ids {

inline constexpr wchar_t kMainWindowClass[] = L"PelkAssistMainWindow";
// "Pelk怪物世界辅助 V1.2 官方正式版", with the project's version (CMakeLists.txt).
inline constexpr wchar_t kMainWindowTitle[] = PELK_MAIN_WINDOW_TITLE_WTEXT;

// Top-level units.
inline constexpr int kBrowserPane = 1001;  // 超文本浏览框1
inline constexpr int kTabConsole = 1002;   // 选择夹1
inline constexpr int kTabKeys = 1003;      // 选择夹2
inline constexpr int kStatusBar = 1004;    // 状态条1
// On 选择夹1.
inline constexpr int kRefreshGame = 1101;  // 按钮12
// On 选择夹2.
inline constexpr int kGroupKeys = 1201;     // 分组框2 自动按键列表
inline constexpr int kGroupControl = 1202;  // 分组框3 控制
inline constexpr int kGroupMode = 1203;     // 分组框1 模式选择
// In 分组框2.
inline constexpr int kLabel5 = 1301;
inline constexpr int kKeyBox = 1302;  // 编辑框1
inline constexpr int kLabel6 = 1303;
// In 分组框3.
inline constexpr int kStart = 1401;  // 按钮1
inline constexpr int kStop = 1402;   // 按钮8
inline constexpr int kLabel4 = 1403;
inline constexpr int kExecutionTime = 1404;  // 组合框1
// In 分组框1.
inline constexpr int kRadioForeground = 1501;  // 单选框1
inline constexpr int kRadioBackground = 1502;  // 单选框2
inline constexpr int kCrosshair = 1503;        // 按钮2
inline constexpr int kTargetBox = 1504;        // 编辑框2
inline constexpr int kLabel1 = 1505;
inline constexpr int kDivider = 1506;  // 按钮9
inline constexpr int kLabel7 = 1507;
inline constexpr int kSpeedBox = 1508;  // 编辑框1_按键速度
inline constexpr int kLabel2 = 1509;
inline constexpr int kLabel3 = 1510;
inline constexpr int kConfirmTime = 1511;      // 按钮3
inline constexpr int kModifyTime = 1512;       // 按钮4
inline constexpr int kRecommendedTime = 1513;  // 按钮5
inline constexpr int kPerfectTime = 1514;      // 按钮6

// Timers (SetTimer IDs on the main window).
inline constexpr int kCaptureTimer = 1;  // 时钟1
inline constexpr int kKeyTimer = 2;      // 时钟2

// Menu "菜单".
inline constexpr int kMenuShowMainWindow = 40001;
inline constexpr int kMenuExitProgram = 40002;

}  // namespace pelk::ids
