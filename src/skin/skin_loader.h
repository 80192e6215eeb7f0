// Skin loader: put the kit library next to the program when it is missing,
// then hand the kit one of the carried skins.
#pragma once

#include "core/carried.h"
#include "core/port.h"

namespace pelk {

inline constexpr int kStartupSkin = 11;

void ensureSkinKit(RuntimePort& rt);
void applySkin(RuntimePort& rt, int skinNumber);

}  // namespace pelk
