// Feeds arbitrary bytes to everything that reads a skin: the container and
// decoder, and the theme parser (both on decoded data and on raw text, so
// the fuzzer can also explore theme text directly).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "pelk_kit/container.h"
#include "pelk_kit/theme.h"

namespace {

void parse(std::string_view text) {
  pelk::kit::Theme theme;
  pelk::kit::ThemeError err;
  if (pelk::kit::parseTheme(text, theme, err)) {
    // Values the painter relies on must be inside their documented ranges.
    if (theme.font.size < 6 || theme.font.size > 36 || theme.metrics.border < 1 || theme.metrics.border > 4 ||
        theme.metrics.radius < 0 || theme.metrics.radius > 16 || theme.name.empty() || theme.font.face.empty() ||
        theme.font.face.size() > pelk::kit::kMaxFaceBytes) {
      std::abort();
    }
  } else if (err.message.empty() || err.line < 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::string out;
  std::uint32_t declared = 0;
  const auto header = pelk::kit::checkHeader(bytes, &declared);
  const auto result = pelk::kit::unpack(bytes, out);
  if (result == pelk::kit::ContainerError::none) {
    if (header != pelk::kit::ContainerError::none || out.size() != declared) std::abort();
    parse(out);
  } else if (!out.empty()) {
    std::abort();
  }
  parse(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
