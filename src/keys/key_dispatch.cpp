// Key pass and target reference parsing.
#include "keys/key_dispatch.h"

#include "core/text.h"

namespace pelk {

WindowRef parseTargetHandle(std::string_view reference) {
  const int separator = findText(reference, std::string_view(&kTargetSeparator, 1), true);
  const std::string handle = leftText(reference, separator - 1);
  return static_cast<WindowRef>(numberToInteger(textToNumber(handle)));
}

void runKeyPass(RuntimePort& rt) {
  // Nothing can change either box while a pass runs (it never yields to the
  // message loop), so each is read once: the cost stays linear in the number
  // of keys however long the key box is.
  const Text keys = rt.editText(Role::keyBox);
  if (keys.empty()) return;
  const WindowRef target = parseTargetHandle(rt.editText(Role::targetBox));
  for (const char byte : keys) {
    rt.postKeyDown(target, characterCode(std::string_view(&byte, 1)));
  }
}

}  // namespace pelk
