// Skin loader: put the kit library next to the program when it is missing,
// then hand the kit one of the carried skins.
#pragma once

#include "core/port.h"

namespace pelk {

inline constexpr char kKitFileName[] = "SkinH_EL.dll";
inline constexpr int kSkinCount = 33;
inline constexpr int kStartupSkin = 11;

void ensureSkinKit(RuntimePort& rt);
void applySkin(RuntimePort& rt, int skinNumber);

}  // namespace pelk
