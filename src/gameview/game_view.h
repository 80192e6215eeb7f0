// The browser pane's game address and the Refresh-game button.
#pragma once

#include "core/port.h"

namespace pelk {

// The one place the game address is defined: the pane's initial address and
// every refresh use it.
inline constexpr char kGameAddress[] = "http://game.pelk-world.test/flash/";

void navigateGame(RuntimePort& rt);

}  // namespace pelk
