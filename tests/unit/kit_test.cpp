// Skin files: header checks, packer round trips, damaged files, and every
// carried skin (PELK_SKIN_COUNT, from the build).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "pack.h"
#include "pelk_kit/container.h"
#include "pelk_kit/theme.h"

namespace {

using pelk::kit::ContainerError;
using Bytes = std::vector<std::uint8_t>;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string skinName(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

Bytes pack(std::string_view payload) {
  Bytes out;
  std::string error;
  EXPECT_TRUE(pelk::packer::packBytes(payload, out, error)) << error;
  return out;
}

ContainerError unpackTo(const Bytes& file, std::string& out) { return pelk::kit::unpack(file, out); }

std::uint32_t le32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

void putLe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(SkinHeader, MakeHeaderLaysOutTheFixedFields) {
  const Bytes h = pelk::kit::makeHeader(0x01020304u);
  const Bytes expected = {0x2E, 0x53, 0x48, 0x45, 0x00, 0x03, 0x04, 0x03, 0x02, 0x01, 0x5D, 0x00, 0x00, 0x80, 0x00};
  EXPECT_EQ(h, expected);
}

TEST(SkinHeader, RejectsEachDamagedField) {
  const Bytes good = pack("hello, skin");
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    ContainerError expected;
  };
  const std::vector<Case> cases = {
      {"empty file", [](Bytes& b) { b.clear(); }, ContainerError::tooShort},
      {"header only", [](Bytes& b) { b.resize(15); }, ContainerError::tooShort},
      {"header + 4 stream bytes", [](Bytes& b) { b.resize(19); }, ContainerError::tooShort},
      {"magic byte 0", [](Bytes& b) { b[0] = 'S'; }, ContainerError::badMagic},
      {"magic byte 1", [](Bytes& b) { b[1] = 's'; }, ContainerError::badMagic},
      {"magic byte 3", [](Bytes& b) { b[3] = 'F'; }, ContainerError::badMagic},
      {"zero byte at 4", [](Bytes& b) { b[4] = 0x01; }, ContainerError::badMagic},
      {"format byte 2", [](Bytes& b) { b[5] = 0x02; }, ContainerError::badMagic},
      {"format byte 4", [](Bytes& b) { b[5] = 0x04; }, ContainerError::badMagic},
      {"props lc=4", [](Bytes& b) { b[10] = 0x5E; }, ContainerError::badProps},
      {"props zero", [](Bytes& b) { b[10] = 0x00; }, ContainerError::badProps},
      {"dictionary 4 MiB", [](Bytes& b) { putLe32(b, 11, 0x00400000u); }, ContainerError::badProps},
      {"dictionary 16 MiB", [](Bytes& b) { putLe32(b, 11, 0x01000000u); }, ContainerError::badProps},
      {"size 16 MiB + 1", [](Bytes& b) { putLe32(b, 6, 16u * 1024 * 1024 + 1); }, ContainerError::tooLarge},
      {"size 4 GiB - 1", [](Bytes& b) { putLe32(b, 6, 0xFFFFFFFFu); }, ContainerError::tooLarge},
      {"size one short", [](Bytes& b) { putLe32(b, 6, le32(b, 6) - 1); }, ContainerError::badStream},
      {"size one over", [](Bytes& b) { putLe32(b, 6, le32(b, 6) + 1); }, ContainerError::badStream},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    c.damage(b);
    std::string out = "left over";
    EXPECT_EQ(unpackTo(b, out), c.expected) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

TEST(SkinHeader, CheckHeaderReportsTheSizeField) {
  for (std::uint32_t size : {0u, 1u, 300u, 16u * 1024 * 1024}) {
    Bytes b = pelk::kit::makeHeader(size);
    b.resize(b.size() + 5, 0);
    std::uint32_t seen = 12345;
    EXPECT_EQ(pelk::kit::checkHeader(b, &seen), ContainerError::none) << size;
    EXPECT_EQ(seen, size);
  }
}

TEST(SkinRoundTrip, PackerOutputDecodesToTheSameBytes) {
  std::mt19937 rng(7);
  std::string random(200000, '\0');
  for (char& c : random) c = static_cast<char>(rng());
  std::string allBytes;
  for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
  const std::vector<std::pair<const char*, std::string>> payloads = {
      {"empty", ""},
      {"one byte", "x"},
      {"one zero byte", std::string(1, '\0')},
      {"all byte values", allBytes},
      {"long run", std::string(100000, 'a')},
      {"incompressible", random},
      {"carried skin 11", readFile(std::string(PELK_SKIN_SOURCE_DIR) + "/11.theme")},
  };
  for (const auto& [what, payload] : payloads) {
    const Bytes file = pack(payload);
    ASSERT_GE(file.size(), pelk::kit::kHeaderSize + 5) << what;
    EXPECT_EQ(le32(file, 6), payload.size()) << what;
    std::string out;
    EXPECT_EQ(unpackTo(file, out), ContainerError::none) << what;
    EXPECT_EQ(out, payload) << what;
  }
}

TEST(SkinRoundTrip, LargestAllowedPayloadIsAcceptedAndOneMoreIsNot) {
  const std::string biggest(pelk::kit::kMaxUnpackedSize, 'z');
  const Bytes file = pack(biggest);
  std::string out;
  EXPECT_EQ(unpackTo(file, out), ContainerError::none);
  EXPECT_EQ(out.size(), biggest.size());

  Bytes none;
  std::string error;
  EXPECT_FALSE(pelk::packer::packBytes(std::string(pelk::kit::kMaxUnpackedSize + 1, 'z'), none, error));
  EXPECT_FALSE(error.empty());
}

TEST(SkinDamage, EveryTruncationIsRejected) {
  for (const std::string& payload : {std::string(), std::string("q"), readFile(std::string(PELK_SKIN_SOURCE_DIR) + "/05.theme")}) {
    const Bytes file = pack(payload);
    for (std::size_t len = 0; len < file.size(); ++len) {
      const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(len));
      std::string out;
      EXPECT_NE(unpackTo(cut, out), ContainerError::none) << "payload " << payload.size() << " cut to " << len;
    }
  }
}

TEST(SkinDamage, TrailingBytesAreRejected) {
  const Bytes file = pack(readFile(std::string(PELK_SKIN_SOURCE_DIR) + "/20.theme"));
  const std::vector<Bytes> tails = {{0x00}, {0xFF}, Bytes(16, 0x00), file};
  for (const Bytes& tail : tails) {
    Bytes b = file;
    b.insert(b.end(), tail.begin(), tail.end());
    std::string out;
    EXPECT_EQ(unpackTo(b, out), ContainerError::badStream) << "tail of " << tail.size();
  }
}

// LZMA has no checksum, so a flipped bit inside the stream can in principle
// still decode. What must hold: no crash, and whatever comes out is either
// refused by the container, refused by the theme parser, or the original.
TEST(SkinDamage, SingleByteFlipsNeverYieldAnotherValidTheme) {
  const std::string text = readFile(std::string(PELK_SKIN_SOURCE_DIR) + "/11.theme");
  const Bytes file = pack(text);
  int containerRejects = 0;
  for (std::size_t at = 0; at < file.size(); ++at) {
    for (int mask : {0x01, 0x10, 0x80, 0xFF}) {
      Bytes b = file;
      b[at] = static_cast<std::uint8_t>(b[at] ^ mask);
      std::string out;
      if (unpackTo(b, out) != ContainerError::none) {
        ++containerRejects;
        continue;
      }
      pelk::kit::Theme theme;
      pelk::kit::ThemeError err;
      if (pelk::kit::parseTheme(out, theme, err)) {
        EXPECT_EQ(out, text) << "flip at " << at << " mask " << mask << " gave a different valid theme";
      }
    }
  }
  // Almost every flip must already fail in the container.
  EXPECT_GT(containerRejects, static_cast<int>(file.size() * 4 * 9 / 10));
}

TEST(SkinDamage, RandomBytesAfterAValidHeaderNeverCrash) {
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    Bytes b = pelk::kit::makeHeader(rng() % 4096);
    const std::size_t n = rng() % 200;
    for (std::size_t k = 0; k < n; ++k) b.push_back(static_cast<std::uint8_t>(rng()));
    std::string out;
    const ContainerError e = unpackTo(b, out);
    if (e != ContainerError::none) EXPECT_TRUE(out.empty());
    else EXPECT_EQ(out.size(), le32(b, 6));
  }
}

constexpr std::size_t kSkins = PELK_SKIN_COUNT;

TEST(CarriedSkins, EveryOneDecodesParsesAndDiffers) {
  std::set<std::string> texts;
  std::set<Bytes> packedFiles;
  std::set<std::string> names;
  std::set<std::tuple<int, int, int, int, int, int>> looks;
  for (int n = 1; n <= PELK_SKIN_COUNT; ++n) {
    const std::string source = readFile(std::string(PELK_SKIN_SOURCE_DIR) + "/" + skinName(n) + ".theme");
    const std::string packedText = readFile(std::string(PELK_SKIN_PACKED_DIR) + "/" + skinName(n) + ".she");
    const Bytes packed(packedText.begin(), packedText.end());
    std::string out;
    ASSERT_EQ(unpackTo(packed, out), ContainerError::none) << "skin " << n;
    EXPECT_EQ(out, source) << "skin " << n;
    pelk::kit::Theme theme;
    pelk::kit::ThemeError err;
    ASSERT_TRUE(pelk::kit::parseTheme(out, theme, err)) << "skin " << n << ": " << err.toString();
    texts.insert(out);
    packedFiles.insert(packed);
    names.insert(theme.name);
    const auto& bg = theme.window.background;
    const auto& accent = theme.caption.active;
    looks.insert({bg.r, bg.g, bg.b, accent.r, accent.g, accent.b});
  }
  EXPECT_EQ(texts.size(), kSkins);
  EXPECT_EQ(packedFiles.size(), kSkins);
  EXPECT_EQ(names.size(), kSkins);
  EXPECT_EQ(looks.size(), kSkins) << "two skins share background and accent";
}

TEST(CarriedSkins, BothModesAreCarriedAndTextContrastsWithBackground) {
  int dark = 0, light = 0;
  for (int n = 1; n <= PELK_SKIN_COUNT; ++n) {
    pelk::kit::Theme t;
    pelk::kit::ThemeError err;
    ASSERT_TRUE(pelk::kit::parseTheme(readFile(std::string(PELK_SKIN_SOURCE_DIR) + "/" + skinName(n) + ".theme"), t, err));
    (t.mode == pelk::kit::ThemeMode::dark ? dark : light)++;
    auto luma = [](pelk::kit::Color c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; };
    const int diff = std::abs(luma(t.window.background) - luma(t.window.text));
    EXPECT_GT(diff, 120) << "skin " << n << " text is hard to read on its background";
    EXPECT_EQ(t.mode == pelk::kit::ThemeMode::dark, luma(t.window.background) < 128) << "skin " << n;
  }
  EXPECT_GE(dark, 10);
  EXPECT_GE(light, 10);
}

}  // namespace
