// Tray handlers: the icon is the program's own, which the runtime keeps.
#include "tray/tray.h"

namespace pelk {

void installTrayIcon(RuntimePort& rt) {
  rt.installTrayIcon(kTrayTooltip);
}

void showTrayMenu(RuntimePort& rt) { rt.popUpMenu(); }
void onShowMainWindowSelected(RuntimePort& rt) { rt.setPlacement(Placement::normal); }
void onExitProgramSelected(RuntimePort& rt) { rt.endProgram(0); }

}  // namespace pelk
