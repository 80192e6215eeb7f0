// The skin kit as the program carries and calls it: the packed library and
// the skins in the program's resources, and the library file beside the
// program, loaded from there by full path and called. Writing the file is
// the skin loader's decision (skin/skin_loader.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/win32/win32_handles.h"

namespace pelk {

class KitLibrary {
 public:
  explicit KitLibrary(HINSTANCE instance) : instance_(instance) {}

  // Hands a skin to the kit beside the program, loading it on first use;
  // -1 when there is no usable kit there.
  std::int32_t attach(const void* skin, std::uint32_t length, char* options);
  // A carried skin file (1 to kSkinCount); empty when the build carries none.
  std::string_view skin(int number) const;
  // The carried library's bytes, unpacked; empty when there are none.
  std::string library() const;

 private:
  std::string_view resourceBytes(LPCWSTR name) const;

  HINSTANCE instance_;
  win::UniqueModule module_;
};

}  // namespace pelk
