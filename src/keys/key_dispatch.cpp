// Key pass and target reference parsing.
#include "keys/key_dispatch.h"

#include "core/text.h"

namespace pelk {

namespace {

// Code page 936: "按键未送达", "本轮 ", " 个按键未送达目标窗口：目标窗口的消息队列已满。"
// and " 个按键未送达目标窗口：目标程序以更高权限运行，拒收了按键。".
constexpr char kLostTitle[] = "\xB0\xB4\xBC\xFC\xCE\xB4\xCB\xCD\xB4\xEF";
constexpr char kLostLead[] = "\xB1\xBE\xC2\xD6 ";
constexpr char kLostQueueFull[] =
    " \xB8\xF6\xB0\xB4\xBC\xFC\xCE\xB4\xCB\xCD\xB4\xEF\xC4\xBF\xB1\xEA\xB4\xB0\xBF\xDA\xA3\xBA\xC4\xBF\xB1\xEA\xB4\xB0"
    "\xBF\xDA\xB5\xC4\xCF\xFB\xCF\xA2\xB6\xD3\xC1\xD0\xD2\xD1\xC2\xFA\xA1\xA3";
constexpr char kLostRefused[] =
    " \xB8\xF6\xB0\xB4\xBC\xFC\xCE\xB4\xCB\xCD\xB4\xEF\xC4\xBF\xB1\xEA\xB4\xB0\xBF\xDA\xA3\xBA\xC4\xBF\xB1\xEA\xB3\xCC"
    "\xD0\xF2\xD2\xD4\xB8\xFC\xB8\xDF\xC8\xA8\xCF\xDE\xD4\xCB\xD0\xD0\xA3\xAC\xBE\xDC\xCA\xD5\xC1\xCB\xB0\xB4\xBC\xFC"
    "\xA1\xA3";

}  // namespace

WindowRef parseTargetHandle(std::string_view reference) {
  const int separator = findText(reference, std::string_view(&kTargetSeparator, 1), true);
  const std::string handle = leftText(reference, separator - 1);
  return static_cast<WindowRef>(numberToInteger(textToNumber(handle)));
}

Text lostKeysTitle() { return kLostTitle; }

Text lostKeysText(std::size_t lost, PostOutcome why) {
  const char* reason = nullptr;
  switch (why) {
    case PostOutcome::queueFull: reason = kLostQueueFull; break;
    case PostOutcome::refused: reason = kLostRefused; break;
    case PostOutcome::posted:
    case PostOutcome::failed: return {};
  }
  return kLostLead + numberToText(static_cast<std::int64_t>(lost)) + reason;
}

void runKeyPass(RuntimePort& rt) {
  // Nothing can change either box while a pass runs (it never yields to the
  // message loop), so each is read once: the cost stays linear in the number
  // of keys however long the key box is.
  const Text keys = rt.editText(Role::keyBox);
  if (keys.empty()) return;
  const WindowRef target = parseTargetHandle(rt.editText(Role::targetBox));
  // No target yet (or no number before the "|"): a post to window 0 would go
  // to this program's own thread queue and feed it its own keys.
  if (target == 0) return;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const PostOutcome outcome = rt.postKeyDown(target, characterCode(std::string_view(&keys[i], 1)));
    if (outcome == PostOutcome::posted) continue;
    // Every later post of this pass would fail the same way (the queue does
    // not drain while we post, the target's level does not change, a window
    // that is gone stays gone): stop here rather than fail thousands more.
    // A target that is gone is no news to the user: it was closed or the
    // page reloaded, and a new capture is the cure.
    const Text text = lostKeysText(keys.size() - i, outcome);
    if (!text.empty()) rt.showNoticeOnce(lostKeysTitle(), text);
    return;
  }
}

}  // namespace pelk
