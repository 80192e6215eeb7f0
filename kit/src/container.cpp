#include "pelk_kit/container.h"

#include <cstdlib>
#include <new>

#include "LzmaDec.h"

namespace pelk::kit {
namespace {

constexpr std::uint8_t kMagic[6] = {0x2E, 0x53, 0x48, 0x45, 0x00, kFormatByte};
// The range decoder reads five bytes before it decodes anything, so no valid
// stream is shorter.
constexpr std::size_t kMinStream = 5;

std::uint32_t readLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void* sdkAlloc(void*, size_t size) { return size == 0 ? nullptr : std::malloc(size); }
void sdkFree(void*, void* address) { std::free(address); }

}  // namespace

const char* describe(ContainerError e) {
  switch (e) {
    case ContainerError::none: return "ok";
    case ContainerError::tooShort: return "file too short for a skin header and stream";
    case ContainerError::badMagic: return "not a skin file (bad magic or format byte)";
    case ContainerError::badProps: return "unsupported LZMA properties or dictionary size";
    case ContainerError::tooLarge: return "unpacked size too large";
    case ContainerError::badStream: return "damaged LZMA stream";
    case ContainerError::noMemory: return "out of memory";
  }
  return "unknown error";
}

ContainerError checkHeader(std::span<const std::uint8_t> file, std::uint32_t* unpackedSize) {
  if (file.size() < kHeaderSize + kMinStream) return ContainerError::tooShort;
  for (std::size_t i = 0; i < sizeof kMagic; ++i) {
    if (file[i] != kMagic[i]) return ContainerError::badMagic;
  }
  if (file[10] != kLzmaProps || readLe32(file.data() + 11) != kDictionarySize) {
    return ContainerError::badProps;
  }
  const std::uint32_t size = readLe32(file.data() + 6);
  if (size > kMaxUnpackedSize) return ContainerError::tooLarge;
  if (unpackedSize) *unpackedSize = size;
  return ContainerError::none;
}

ContainerError unpack(std::span<const std::uint8_t> file, std::string& out) {
  out.clear();
  std::uint32_t size = 0;
  if (const ContainerError e = checkHeader(file, &size); e != ContainerError::none) return e;

  std::string buffer;
  try {
    buffer.resize(size);
  } catch (const std::bad_alloc&) {
    return ContainerError::noMemory;
  }
  // An empty payload still needs a valid destination pointer for the SDK.
  Byte dummy = 0;
  Byte* dest = size ? reinterpret_cast<Byte*>(buffer.data()) : &dummy;
  SizeT destLen = size;
  const std::span<const std::uint8_t> stream = file.subspan(kHeaderSize);
  SizeT srcLen = stream.size();
  ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
  ISzAlloc alloc = {sdkAlloc, sdkFree};

  const SRes res = LzmaDecode(dest, &destLen, stream.data(), &srcLen, file.data() + 10, LZMA_PROPS_SIZE,
                              LZMA_FINISH_END, &status, &alloc);
  if (res == SZ_ERROR_MEM) return ContainerError::noMemory;
  // The stream must end exactly where the output is full and where the file
  // ends: anything left over, missing or undecodable makes the file invalid.
  const bool finished =
      status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK;
  if (res != SZ_OK || !finished || destLen != size || srcLen != stream.size()) {
    return ContainerError::badStream;
  }
  out = std::move(buffer);
  return ContainerError::none;
}

std::vector<std::uint8_t> makeHeader(std::uint32_t unpackedSize) {
  std::vector<std::uint8_t> h(kMagic, kMagic + sizeof kMagic);
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<std::uint8_t>(unpackedSize >> (8 * i)));
  h.push_back(kLzmaProps);
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<std::uint8_t>(kDictionarySize >> (8 * i)));
  return h;
}

}  // namespace pelk::kit
