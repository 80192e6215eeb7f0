#include "pack.h"

#include <lzma.h>

#include "pelk_kit/container.h"
#include "pelk_kit/theme.h"

namespace pelk::packer {

bool packBytes(std::string_view payload, std::vector<std::uint8_t>& out, std::string& error) {
  out.clear();
  if (payload.size() > kit::kMaxUnpackedSize) {
    error = "input is larger than the 16 MiB a skin may hold";
    return false;
  }

  lzma_options_lzma opt{};
  if (lzma_lzma_preset(&opt, 6) != 0) {
    error = "liblzma rejected preset 6";
    return false;
  }
  // These must match the fixed header bytes: props 0x5D and an 8 MiB
  // dictionary. No end marker: the size field says where the data ends.
  opt.dict_size = kit::kDictionarySize;
  opt.lc = 3;
  opt.lp = 0;
  opt.pb = 2;
  opt.ext_flags = 0;
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};

  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&strm, filters) != LZMA_OK) {
    error = "liblzma could not start the LZMA1 encoder";
    return false;
  }

  std::vector<std::uint8_t> data = kit::makeHeader(static_cast<std::uint32_t>(payload.size()));
  strm.next_in = reinterpret_cast<const std::uint8_t*>(payload.data());
  strm.avail_in = payload.size();
  std::uint8_t chunk[64 * 1024];
  lzma_ret ret = LZMA_OK;
  do {
    strm.next_out = chunk;
    strm.avail_out = sizeof chunk;
    ret = lzma_code(&strm, LZMA_FINISH);
    data.insert(data.end(), chunk, chunk + (sizeof chunk - strm.avail_out));
  } while (ret == LZMA_OK);
  lzma_end(&strm);
  if (ret != LZMA_STREAM_END) {
    error = "liblzma failed while encoding (code " + std::to_string(static_cast<int>(ret)) + ")";
    return false;
  }
  out = std::move(data);
  return true;
}

bool packTheme(std::string_view text, std::vector<std::uint8_t>& out, std::string& error) {
  kit::Theme theme;
  kit::ThemeError err;
  if (!kit::parseTheme(text, theme, err)) {
    error = err.toString();
    return false;
  }
  return packBytes(text, out, error);
}

}  // namespace pelk::packer
