// The skin kit's library and skins: found in the program's resources, the
// library loaded from beside the program and its one entry point called.
#include "skin/win32/kit_library.h"

#include <span>

#include "core/carried.h"
#include "core/win32/module_loading.h"
#include "core/win32/program_folder.h"
#include "core/win32/resource_ids.h"
#include "pelk_kit/container.h"

namespace pelk {

std::int32_t KitLibrary::attach(const void* skin, std::uint32_t length, char* options) {
  if (!module_) {
    // Only the program's own folder, by full path: a library of that name in
    // the current directory or on PATH is never picked up.
    module_.reset(win::loadLibraryQuietly(win::programFilePath(kKitFileName)));
    if (!module_) return -1;
  }
  using AttachRes = int(WINAPI*)(const void*, int, const char*, int, int, int);
  const auto attach =
      reinterpret_cast<AttachRes>(reinterpret_cast<void*>(GetProcAddress(module_.get(), "SkinH_AttachRes")));
  if (!attach) {
    module_.reset();  // not a usable kit: run on unskinned
    return -1;
  }
  return attach(skin, static_cast<int>(length), options, 0, 0, 0);
}

std::string_view KitLibrary::resourceBytes(LPCWSTR name) const {
  HRSRC found = FindResourceW(instance_, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!found) return {};
  HGLOBAL loaded = LoadResource(instance_, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  return {static_cast<const char*>(data), SizeofResource(instance_, found)};
}

std::string_view KitLibrary::skin(int number) const {
  if (number < 1 || number > kSkinCount) return {};
  return resourceBytes(MAKEINTRESOURCEW(res::kFirstSkin + number - 1));
}

std::string KitLibrary::library() const {
  // Carried LZMA-packed in the skin files' container (a third of its size),
  // and expanded only here: on a first start, for the one write that needs
  // it. A damaged copy gives nothing, so no half library is ever written.
  const std::string_view packed = resourceBytes(MAKEINTRESOURCEW(res::kKitLibrary));
  std::string library;
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size());
  if (kit::unpack(bytes, library) != kit::ContainerError::none) return {};
  return library;
}

}  // namespace pelk
