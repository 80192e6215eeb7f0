// The non-client area of a top-level window the kit dresses: where its
// parts are, and all of it painted in the skin's colours (border, caption
// with one icon, title and the caption buttons, menu bar). The system keeps
// the frame's geometry and its hit-testing: the kit's buttons stand where the
// system's hit-testing puts them, and every pixel of the frame is the kit's.
#pragma once

#include <windows.h>

#include "palette.h"

namespace pelk::skin {

// A caption button: its hit-test code (HTMINBUTTON, HTMAXBUTTON, HTCLOSE,
// HTHELP), the zone the system hit-tests as it, in window coordinates, and
// whether the window's style gives it a use.
struct CaptionButton {
  LRESULT hit = HTNOWHERE;
  RECT zone{};
  bool enabled = true;
};

// The sizes of a window's icons as read, by the icon (see iconFor in
// frame.cpp): the window's small and large icon, its class's small and large.
struct IconSizes {
  static constexpr int kCount = 4;
  HICON icon[kCount] = {};
  int width[kCount] = {};
};

// Where the parts of a window's frame are, in window coordinates (0, 0 at
// the window's top-left corner).
struct FrameLayout {
  RECT window{};   // the whole window
  RECT client{};   // the client area
  RECT inner{};    // inside the border
  RECT caption{};  // empty without a caption
  CaptionButton buttons[4];
  int buttonCount = 0;
  UINT dpi = 96;
  // The icon shown, chosen once per layout and again after WM_SETICON.
  HICON icon = nullptr;
  int iconSize = 0;
  bool iconChosen = false;
  IconSizes iconSizes;  // kept from layout to layout; forgotten at WM_SETICON
  // What the layout was made from: it is made again when any of it changes.
  LONG_PTR style = 0, exStyle = 0;
  bool iconic = false, zoomed = false;
};

// What the frame shows beyond the window's own state.
struct FrameLook {
  bool active = false;
  LRESULT hot = HTNOWHERE;      // caption button under the pointer
  LRESULT pressed = HTNOWHERE;  // caption button held down with the pointer on it
};

// Whether the kit paints the frame of `hwnd`: a top-level window with a
// non-client area, without scroll bars of its own or a menu bar of owner-drawn
// or bitmap items (the program's own look, drawn in the system's painting of
// the frame: such a window keeps it, and the kit paints over the rest).
bool paintsFrame(HWND hwnd);

// Brings `layout` up to date with the window at `dpi`; cheap when nothing
// changed.
void updateFrameLayout(HWND hwnd, UINT dpi, FrameLayout& layout);

// The button whose zone holds the screen point, or null.
const CaptionButton* captionButtonAt(HWND hwnd, const FrameLayout& layout, POINT screen);

// Paints the whole non-client area: border, caption, caption buttons and the
// menu bar.
void paintFrame(HWND hwnd, const FrameLayout& layout, const FrameLook& look, Palette& pal);

// The window command a click on the button gives.
WPARAM commandOf(HWND hwnd, LRESULT hit);

}  // namespace pelk::skin
