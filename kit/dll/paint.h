// Painters for the control kinds the kit draws itself. Each takes the DC to
// draw on (from BeginPaint, GetDC or WM_PRINTCLIENT) and draws the whole
// control from its current state; none of them keeps state between calls.
// `dpi` is the control's window's DPI, which every painted size follows.
#pragma once

#include <windows.h>

#include <string>

#include "palette.h"

namespace pelk::skin {

void paintPushButton(HWND hwnd, HDC dc, Palette& pal, UINT dpi, bool hot);
void paintCheckOrRadio(HWND hwnd, HDC dc, Palette& pal, UINT dpi, bool radio);
void paintGroupBox(HWND hwnd, HDC dc, Palette& pal, UINT dpi);
void paintTab(HWND hwnd, HDC dc, Palette& pal);
void paintStatusBar(HWND hwnd, HDC dc, Palette& pal, UINT dpi);
// Drawn over the combo box's own painting: border and drop-down button.
void paintComboOverlay(HWND hwnd, HDC dc, Palette& pal);
// An edit box's border, drawn after the system's own non-client painting.
void paintEditBorder(HWND hwnd, Palette& pal);

// A window's text as painters draw it: at most 4,096 characters, empty when
// it has none.
std::wstring windowText(HWND hwnd);

}  // namespace pelk::skin
