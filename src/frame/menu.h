// The menu "菜单": the main window's menu bar and the tray icon's pop-up are
// the same menu, declared once here with the role each entry's selection is
// an event of.
#pragma once

#include <array>

#include "core/port.h"
#include "frame/unit_ids.h"

namespace pelk::layout {

struct MenuEntry {
  const wchar_t* caption;  // nullptr for a separator line
  int id;
  Role role;  // Role::count for a separator line
};

inline constexpr wchar_t kMenuCaption[] = L"菜单";
inline constexpr std::array kMenuEntries{
    MenuEntry{L"显示主窗口", ids::kMenuShowMainWindow, Role::showMainWindowItem},
    MenuEntry{nullptr, 0, Role::count},
    MenuEntry{L"退出程序", ids::kMenuExitProgram, Role::exitProgramItem},
};

// The entry with this menu ID; null for none (a separator has none).
constexpr const MenuEntry* findMenuEntry(int id) {
  for (const MenuEntry& entry : kMenuEntries)
    if (entry.caption && entry.id == id) return &entry;
  return nullptr;
}

}  // namespace pelk::layout
