// Tray handlers: the icon is the main window's own, read when it is installed.
#include "tray/tray.h"

namespace pelk {

void installTrayIcon(RuntimePort& rt) {
  const std::string icon = rt.windowIcon();  // empty when the window has none
  rt.setTrayIcon(icon, kTrayTooltip);
}

void showTrayMenu(RuntimePort& rt) { rt.popUpMenu(); }
void onShowMainWindowSelected(RuntimePort& rt) { rt.setPlacementState(kPlacementNormal); }
void onExitProgramSelected(RuntimePort& rt) { rt.endProgram(0); }

}  // namespace pelk
