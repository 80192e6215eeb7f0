// The skin file: a fixed 15-byte header followed by a raw LZMA stream.
//
//   0  ".SHE"            magic
//   4  0x00, 0x03        format bytes
//   6  uint32 LE         size of the data after decompression
//  10  0x5D              LZMA properties (lc=3 lp=0 pb=2)
//  11  uint32 LE         LZMA dictionary size, always 8 MiB
//  15  ...               raw LZMA stream without end marker; it decodes to
//                        exactly `size` bytes and ends at the last byte
//
// Bytes 10..14 are the five LZMA property bytes the decoder needs, so the
// header hands them over as they are. Nothing here uses <windows.h>; the
// same code runs in the DLL, in the packer and in the host tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pelk::kit {

inline constexpr std::size_t kHeaderSize = 15;
inline constexpr std::uint8_t kFormatByte = 0x03;
inline constexpr std::uint8_t kLzmaProps = 0x5D;
inline constexpr std::uint32_t kDictionarySize = 0x00800000u;
// Skins are small text files; anything claiming more than this is refused
// before a single byte is allocated for it.
inline constexpr std::uint32_t kMaxUnpackedSize = 16u * 1024u * 1024u;

enum class ContainerError {
  none,
  tooShort,    // fewer bytes than a header plus the smallest LZMA stream
  badMagic,    // does not start with ".SHE" 00 03
  badProps,    // LZMA properties or dictionary size other than ours
  tooLarge,    // size field above kMaxUnpackedSize
  badStream,   // the LZMA data is damaged, short, too long or ends early
  noMemory,
};

// A short English phrase for logs and tool output.
const char* describe(ContainerError e);

// Checks the header only; on success stores the size field in *unpackedSize.
ContainerError checkHeader(std::span<const std::uint8_t> file, std::uint32_t* unpackedSize);

// Checks the header and decodes the whole stream into `out`. `out` is left
// empty on any error.
ContainerError unpack(std::span<const std::uint8_t> file, std::string& out);

// The header for a stream of `unpackedSize` bytes.
std::vector<std::uint8_t> makeHeader(std::uint32_t unpackedSize);

}  // namespace pelk::kit
