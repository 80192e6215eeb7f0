// Run control handlers. They keep no state: the key timer's interval and the
// speed box's lock are the state.
#include "keys/run_control.h"

#include "core/text.h"
#include "keys/key_dispatch.h"

namespace pelk {

std::int32_t readSpeedInterval(RuntimePort& rt) { return numberToInteger(textToNumber(rt.editText(Role::speedBox))); }

void onStartClicked(RuntimePort& rt) {
  // Interval first, then the pass: the first keys go out at once, the next
  // one interval later.
  rt.setTimerInterval(Role::keyTimer, readSpeedInterval(rt));
  runKeyPass(rt);
}

void onStartPressed(RuntimePort& rt) { rt.setBorderStyle(Role::keyBox, BorderStyle::sunken); }
void onStartReleased(RuntimePort& rt) { rt.setBorderStyle(Role::keyBox, BorderStyle::shallowSunken); }
void onStopClicked(RuntimePort& rt) { rt.setTimerInterval(Role::keyTimer, 0); }

void onConfirmTimeClicked(RuntimePort& rt) {
  rt.setTimerInterval(Role::keyTimer, readSpeedInterval(rt));
  rt.setDisabled(Role::speedBox, true);
}

void onModifyTimeClicked(RuntimePort& rt) { rt.setDisabled(Role::speedBox, false); }
void onRecommendedTimeClicked(RuntimePort& rt) { rt.setEditText(Role::speedBox, kRecommendedSpeed); }
void onPerfectTimeClicked(RuntimePort& rt) { rt.setEditText(Role::speedBox, kPerfectSpeed); }
void onKeyTimerTick(RuntimePort& rt) { runKeyPass(rt); }

}  // namespace pelk
