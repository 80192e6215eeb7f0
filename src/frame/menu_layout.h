// The menu "菜单": the main window's menu bar and the tray icon's pop-up are
// the same menu, declared once here.
#pragma once

#include <array>

#include "frame/unit_ids.h"

namespace pelk::layout {

struct MenuEntry {
  const wchar_t* caption;  // nullptr for a separator line
  int id;
};

inline constexpr wchar_t kMenuCaption[] = L"菜单";
inline constexpr std::array kMenuEntries{
    MenuEntry{L"显示主窗口", ids::kMenuShowMainWindow},
    MenuEntry{nullptr, 0},
    MenuEntry{L"退出程序", ids::kMenuExitProgram},
};

}  // namespace pelk::layout
