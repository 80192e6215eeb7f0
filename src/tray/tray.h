// Notification-area icon and the menu "菜单" it shares with the menu bar.
#pragma once

#include "core/port.h"
#include "pelk_version.h"

namespace pelk {

// "Pelk辅助后台 1.2" in code page 936, with the project's version.
inline constexpr char kTrayTooltip[] = "Pelk\xB8\xA8\xD6\xFA\xBA\xF3\xCC\xA8 " PELK_PRODUCT_VERSION_TEXT;

void installTrayIcon(RuntimePort& rt);
void showTrayMenu(RuntimePort& rt);
void onShowMainWindowSelected(RuntimePort& rt);
void onExitProgramSelected(RuntimePort& rt);

}  // namespace pelk
