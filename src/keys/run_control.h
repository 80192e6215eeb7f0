// Run control: the buttons that start, stop and time the key passes.
#pragma once

#include <cstdint>

#include "core/port.h"

namespace pelk {

inline constexpr char kRecommendedSpeed[] = "800";
inline constexpr char kPerfectSpeed[] = "1200";

// The speed box's number as a timer interval; a text without a number gives 0.
std::int32_t readSpeedInterval(RuntimePort& rt);

void onStartClicked(RuntimePort& rt);
void onStartPressed(RuntimePort& rt);
void onStartReleased(RuntimePort& rt);
void onStopClicked(RuntimePort& rt);
void onConfirmTimeClicked(RuntimePort& rt);
void onModifyTimeClicked(RuntimePort& rt);
void onRecommendedTimeClicked(RuntimePort& rt);
void onPerfectTimeClicked(RuntimePort& rt);
void onKeyTimerTick(RuntimePort& rt);

}  // namespace pelk
