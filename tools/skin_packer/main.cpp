// skin_packer: theme text -> skin file, and back for inspection.
//
//   skin_packer IN.theme OUT.she      check the theme, then pack it
//   skin_packer --unpack IN.she OUT   decode a skin file (checks it fully)
//   skin_packer --raw IN OUT.she      pack any bytes unchecked (the kit
//                                     library the program carries, and
//                                     tests that need a well-packed bad theme)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pack.h"
#include "pelk_kit/container.h"
#include "pelk_kit/theme.h"

namespace {

bool readFile(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writeFile(const char* path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

int usage() {
  std::fprintf(stderr,
               "usage: skin_packer IN.theme OUT.she\n"
               "       skin_packer --unpack IN.she OUT.theme\n"
               "       skin_packer --raw IN OUT.she\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return usage();
  const std::string mode = argc == 4 ? argv[1] : "";
  const bool unpack = mode == "--unpack";
  const bool raw = mode == "--raw";
  if (argc == 4 && !unpack && !raw) return usage();
  const char* inPath = argv[argc - 2];
  const char* outPath = argv[argc - 1];

  std::string input;
  if (!readFile(inPath, input)) {
    std::fprintf(stderr, "skin_packer: cannot read %s\n", inPath);
    return 1;
  }

  if (unpack) {
    std::string text;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    if (const auto e = pelk::kit::unpack(bytes, text); e != pelk::kit::ContainerError::none) {
      std::fprintf(stderr, "skin_packer: %s: %s\n", inPath, pelk::kit::describe(e));
      return 1;
    }
    if (!writeFile(outPath, text.data(), text.size())) {
      std::fprintf(stderr, "skin_packer: cannot write %s\n", outPath);
      return 1;
    }
    return 0;
  }

  std::vector<std::uint8_t> packed;
  std::string error;
  const bool okPack = raw ? pelk::packer::packBytes(input, packed, error) : pelk::packer::packTheme(input, packed, error);
  if (!okPack) {
    std::fprintf(stderr, "%s: %s\n", inPath, error.c_str());
    return 1;
  }
  // Decode what we just wrote: a file the kit would refuse never leaves here.
  std::string back;
  if (pelk::kit::unpack(packed, back) != pelk::kit::ContainerError::none || back != input) {
    std::fprintf(stderr, "skin_packer: %s: packed data does not decode back to the input\n", inPath);
    return 1;
  }
  if (!writeFile(outPath, packed.data(), packed.size())) {
    std::fprintf(stderr, "skin_packer: cannot write %s\n", outPath);
    return 1;
  }
  return 0;
}
