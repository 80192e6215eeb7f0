// GDI objects made once from a theme. A palette is never freed while the
// process runs: class background brushes and half-finished paints may still
// point at it after another skin is attached.
#pragma once

#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "gdi_guard.h"
#include "pelk_kit/theme.h"

namespace pelk::skin {

inline COLORREF rgb(kit::Color c) { return RGB(c.r, c.g, c.b); }

// A pen made for one paint; the stock black pen when none can be made.
class Pen {
 public:
  Pen(kit::Color c, int width) : pen_(CreatePen(PS_SOLID, std::max(1, width), rgb(c))) {}
  HGDIOBJ get() const { return pen_ ? pen_.get() : GetStockObject(BLACK_PEN); }

 private:
  GdiObject pen_;
};

class Palette {
 public:
  explicit Palette(const kit::Theme& theme);
  ~Palette();
  Palette(const Palette&) = delete;
  Palette& operator=(const Palette&) = delete;

  bool ok() const { return font_ && boldFont_; }
  const kit::Theme& theme() const { return theme_; }
  // A solid brush of this colour, created on first use and kept.
  HBRUSH brush(kit::Color c);
  // The theme's font at the system DPI, for controls without a font.
  HFONT font() const { return font_; }
  HFONT boldFont() const { return boldFont_; }
  // The theme's font at `dpi`, made on first use and kept: the caption and
  // menu bar of a window on a monitor of another DPI.
  HFONT font(UINT dpi) { return fontAt(dpi, false); }
  HFONT boldFont(UINT dpi) { return fontAt(dpi, true); }

 private:
  HFONT fontAt(UINT dpi, bool bold);

  kit::Theme theme_;
  std::mutex lock_;  // windows of several threads may paint at once
  std::map<COLORREF, HBRUSH> brushes_;
  std::map<UINT, HFONT> dpiFonts_, dpiBoldFonts_;
  UINT systemDpi_ = 96;
  HFONT font_ = nullptr;
  HFONT boldFont_ = nullptr;
};

// The palette in force, or null before the first successful attach.
Palette* currentPalette();
// Makes `p` current; the previous one stays alive (see above).
void setCurrentPalette(Palette* p);

}  // namespace pelk::skin
