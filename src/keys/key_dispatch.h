// The key pass: one key-down per byte of the key box, posted to the window
// named by the target reference in the target box.
#pragma once

#include <string_view>

#include "core/port.h"

namespace pelk {

inline constexpr char kTargetSeparator = '|';

// Window handle before the first "|" of a target reference; 0 when there is
// none. Never fails.
WindowRef parseTargetHandle(std::string_view reference);

// The notice a pass leaves when keys could not be posted: how many of the
// pass's keys did not reach the target, and why. Empty for a failure the user
// is not told about (the target window is gone).
Text lostKeysTitle();
Text lostKeysText(std::size_t lost, PostOutcome why);

void runKeyPass(RuntimePort& rt);

}  // namespace pelk
