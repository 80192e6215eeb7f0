// Turns bytes into a skin file (see kit/include/pelk_kit/container.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelk::packer {

// Packs `payload` as is. Returns false with a message in `error` if the
// payload is too large or the encoder fails.
bool packBytes(std::string_view payload, std::vector<std::uint8_t>& out, std::string& error);

// Checks that `text` is a valid theme, then packs it.
bool packTheme(std::string_view text, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace pelk::packer
