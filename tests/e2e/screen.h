// What the screen shows, read as pixels: captures of screen areas, the ink
// of text on them, text this process draws itself to compare with, and the
// colours of areas. The layout tests match fonts, captions and colours with
// these rather than trust what the program says it drew.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

// An area's pixels.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows top-down
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Image&) const = default;
};

inline int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
inline int luminance(std::uint32_t c) { return (red(c) * 30 + green(c) * 59 + blue(c) * 11) / 100; }

// The header of a 32-bit top-down DIB of `width` x `height`: pixel (x, y)
// is the 32-bit word y * width + x of its bits.
inline BITMAPINFO topDownDib32(int width, int height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

// A 32-bit top-down DIB of `width` x `height` selected into a memory DC.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    const BITMAPINFO bi = topDownDib32(width, height);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  Image image() const {
    GdiFlush();
    Image img{width_, height_, std::vector<std::uint32_t>(static_cast<std::size_t>(width_) * height_)};
    const auto* p = static_cast<const std::uint32_t*>(bits_);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = p[i] & 0xFFFFFFu;
    return img;
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

Image captureScreen(const RECT& r);

// Dark pixels of an area: the strokes of black text on a light ground.
struct Mask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> on;
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && on[static_cast<std::size_t>(y) * width + x];
  }
  int count() const;
};

Mask inkOf(const Image& img, const RECT& area);
// The smallest rectangle holding all ink.
RECT inkBounds(const Mask& m);
Mask cropped(const Mask& m, const RECT& r);

// `text` drawn black on white by this process in `font`, centred in a box of
// `width` x `height` the way a push button centres its caption, on a canvas
// with `margin` pixels round the box so that a caption larger than its box is
// drawn whole.
Mask renderedCaption(const std::wstring& text, const LOGFONTW& font, int width, int height, int margin);
// `text` drawn by this process in `font`, cut to its ink.
Mask renderedText(const std::wstring& text, const LOGFONTW& font);

// How well two masks agree: shared ink over all ink (1 for the same strokes
// in the same places, 0 for nothing in common).
double agreement(const Mask& a, int ax, int ay, const Mask& b, int bx, int by, int width, int height);
// The caption on a button compared with `font`'s rendering of it: the
// button's inside (its frame left out) against the same area of the
// rendering, the rendering moved a few pixels either way to allow for where
// the system places a caption. The best agreement found.
double captionAgreement(const Image& screen, const RECT& button, const std::wstring& text, const LOGFONTW& font);

struct Found {
  double score = 0;
  RECT at{};  // in the searched mask's coordinates
};
// Where `needle` (ink cut to its bounds) agrees best with `hay`.
Found find(const Mask& hay, const Mask& needle);
// Ink pixels outside every box (a pixel's margin round each allowed).
int inkOutside(const Mask& m, const std::vector<RECT>& boxes);

// The colour most pixels of `area` have, leaving out those in `except`.
std::uint32_t commonestColour(const Image& img, const RECT& area, const std::vector<RECT>& except = {});

RECT relativeTo(const RECT& r, const RECT& origin);
RECT intersection(const RECT& a, const RECT& b);
// A window's client area on the screen.
POINT clientOrigin(HWND w);
SIZE clientSize(HWND w);

// Waits until the program has drawn what it shows.
void waitUntilDrawn(const Program& p);
// Whether the whole window fits on the screen; moves it to the top-left
// corner first when it would fit there.
bool onScreen(const Program& p);

}  // namespace e2e
