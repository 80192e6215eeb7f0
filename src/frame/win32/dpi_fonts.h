// Fonts and DPI: the window's DPI, sizes scaled to it, the outer window size
// that holds a client area there, and the three unit fonts made at it.
#pragma once

#include <windows.h>

#include "core/win32/win32_handles.h"
#include "frame/layout.h"

namespace pelk {

// The window's DPI; the system's one before Windows 10 1607.
UINT dpiOf(HWND hwnd);

// `value` at 96 DPI, scaled to `dpi`.
inline int scaleToDpi(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), 96); }

// The outer size that gives a window of `style` (with a menu bar) a client
// area of `width` x `height` at `dpi`.
SIZE outerSizeFor(int width, int height, DWORD style, UINT dpi);

// The fonts the layout's units are drawn in, at one DPI. Owned: a set that
// goes deletes its fonts, so units must be given the new set's fonts first.
class UnitFonts {
 public:
  static UnitFonts make(UINT dpi);
  HFONT forUnit(const layout::Unit& unit) const;

 private:
  win::UniqueFont standard_, crosshair_, refresh_;
};

}  // namespace pelk
