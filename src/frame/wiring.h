// The event wiring: which handler runs for which event of which unit. The
// runtime looks handlers up here; nothing else binds events.
#pragma once

#include <span>

#include "core/port.h"

namespace pelk {

enum class Event { creationFinished, trayIcon, clicked, leftButtonPressed, leftButtonReleased, tick, selected };

using Handler = void (*)(RuntimePort&);

struct Binding {
  Role role;
  Event event;
  Handler handler;
};

std::span<const Binding> wiringTable();

// The bound handler, or nullptr when the event goes unhandled.
Handler findHandler(Role role, Event event);

// Start-up steps, run once the main window and all its units exist.
void onCreationFinished(RuntimePort& rt);

}  // namespace pelk
