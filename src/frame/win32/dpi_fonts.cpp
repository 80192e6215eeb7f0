// Fonts and DPI: what the main window needs to draw its units at the DPI of
// the monitor it stands on.
#include "frame/win32/dpi_fonts.h"

#include "core/win32/late_libraries.h"
#include "core/win32/win32_handles.h"

namespace pelk {

UINT dpiOf(HWND hwnd) {
  // GetDpiForWindow exists from Windows 10 1607; older systems have one DPI.
  if (hwnd) {
    if (const UINT dpi = win::late::getDpiForWindow(hwnd)) return dpi;
  }
  const win::ScreenDc screen;
  const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// AdjustWindowRectExForDpi (Windows 10 1607 on) measures the caption, frame
// and menu bar at the window's own DPI; before it, the system metrics are the
// only ones there are.
SIZE outerSizeFor(int width, int height, DWORD style, UINT dpi) {
  RECT outer{0, 0, width, height};
  win::late::adjustWindowRectExForDpi(&outer, style, TRUE, 0, dpi);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

UnitFonts UnitFonts::make(UINT dpi) {
  UnitFonts fonts;
  auto make = [dpi](const wchar_t* face, int height, int weight, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily) {
    LOGFONTW lf{};
    lf.lfHeight = -scaleToDpi(height, dpi);
    lf.lfWeight = weight;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return win::UniqueFont(CreateFontIndirectW(&lf));
  };
  // The default font, the same for every unit of every kind (buttons,
  // labels, edit boxes, group boxes, tabs, the combo box, the status bar):
  // 9-point 宋体, -12 pixels at 96 DPI, GB2312. Every rectangle in the layout
  // table was sized around this face and size, so that one-line captions fit
  // their units and the wrapped labels break where they should; the GB2312
  // character set makes the font mapper pick a face with the Chinese
  // glyphs (under Wine, the replacement the prefix maps 宋体 to). The system's
  // dialog font would be a different width and height per system and
  // language, and the fixed layout would clip or misalign its texts.
  fonts.standard_ = make(L"宋体", 12, FW_NORMAL, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE);
  // Two buttons have fonts of their own: the crosshair's "＋" fills its small
  // button, and 刷新游戏 stands one bold character per line.
  fonts.crosshair_ =
      make(L"宋体", 48, FW_NORMAL, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH);
  fonts.refresh_ = make(L"楷体_GB2312", 21, FW_BOLD, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                        FF_MODERN | FIXED_PITCH);
  return fonts;
}

HFONT UnitFonts::forUnit(const layout::Unit& unit) const {
  switch (unit.font) {
    case layout::FontId::crosshair: return crosshair_.get();
    case layout::FontId::refreshGame: return refresh_.get();
    case layout::FontId::standard: break;
  }
  return standard_.get();
}

}  // namespace pelk
