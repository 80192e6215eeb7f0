// The complete event wiring table.
#include "frame/wiring.h"

#include <array>

#include "capture/capture.h"
#include "gameview/game_view.h"
#include "keys/run_control.h"
#include "skin/skin_loader.h"
#include "tray/tray.h"

namespace pelk {

void onCreationFinished(RuntimePort& rt) {
  // No step looks at the result of the one before.
  applySkin(rt, kStartupSkin);
  rt.setTimerInterval(Role::keyTimer, 0);
  installTrayIcon(rt);
}

namespace {

constexpr std::array kWiring{
    Binding{Role::mainWindow, Event::creationFinished, onCreationFinished},
    Binding{Role::mainWindow, Event::trayIcon, showTrayMenu},
    Binding{Role::startButton, Event::leftButtonPressed, onStartPressed},
    Binding{Role::startButton, Event::leftButtonReleased, onStartReleased},
    Binding{Role::startButton, Event::clicked, onStartClicked},
    Binding{Role::stopButton, Event::clicked, onStopClicked},
    Binding{Role::confirmTimeButton, Event::clicked, onConfirmTimeClicked},
    Binding{Role::modifyTimeButton, Event::clicked, onModifyTimeClicked},
    Binding{Role::recommendedTimeButton, Event::clicked, onRecommendedTimeClicked},
    Binding{Role::perfectTimeButton, Event::clicked, onPerfectTimeClicked},
    Binding{Role::keyTimer, Event::tick, onKeyTimerTick},
    Binding{Role::crosshairButton, Event::leftButtonPressed, onCrosshairPressed},
    Binding{Role::crosshairButton, Event::leftButtonReleased, onCrosshairReleased},
    Binding{Role::captureTimer, Event::tick, captureTarget},
    Binding{Role::refreshGameButton, Event::clicked, navigateGame},
    Binding{Role::showMainWindowItem, Event::selected, onShowMainWindowSelected},
    Binding{Role::exitProgramItem, Event::selected, onExitProgramSelected},
};

}  // namespace

std::span<const Binding> wiringTable() { return kWiring; }

Handler findHandler(Role role, Event event) {
  for (const Binding& b : kWiring)
    if (b.role == role && b.event == event) return b.handler;
  return nullptr;
}

}  // namespace pelk
