// libFuzzer harness over the text rules that take outside input: the speed
// box's number, the target reference and the title cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/capture.h"
#include "core/text.h"
#include "keys/key_dispatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Any text gives some 32-bit interval; none may crash or trip UBSan.
  (void)pelk::numberToInteger(pelk::textToNumber(text));
  (void)pelk::parseTargetHandle(text);

  // A reference the capture writes always reads back to the captured handle,
  // whatever the title holds, and keeps at most 254 whole characters of it.
  std::uint32_t handle = 0;
  for (std::size_t i = 0; i < size && i < 4; ++i) handle = (handle << 8) | data[i];
  const std::string reference = pelk::formatTargetReference(handle, text);
  if (pelk::parseTargetHandle(reference) != handle) std::abort();
  const std::size_t bar = reference.find('|');
  const std::string title = reference.substr(bar + 1);
  if (title.size() > pelk::kTitleLimit || text.substr(0, title.size()) != title) std::abort();
  return 0;
}
