// The kit's painting of a dressed top-level window's whole frame (see frame.h).
#include "frame.h"

#include <algorithm>
#include <string>

#include "gdi_guard.h"
#include "paint.h"
#include "system_api.h"

namespace pelk::skin {
namespace {

using kit::Color;

bool menuBarIsPlain(HWND hwnd);

bool isCaptionButton(LRESULT hit) { return hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE || hit == HTHELP; }

int scaledBy(UINT dpi, int px) { return MulDiv(px, static_cast<int>(dpi), 96); }

void fill(HDC dc, const RECT& r, Palette& pal, Color c) {
  if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, pal.brush(c));
}

// The width of an icon's own picture; 0 when it cannot be read.
int nativeWidth(HICON icon) {
  ICONINFO ii{};
  if (!GetIconInfo(icon, &ii)) return 0;
  // The icon's bitmaps are copies made for the caller.
  const GdiObject colour(ii.hbmColor), mask(ii.hbmMask);
  BITMAP bm{};
  if (colour && GetObjectW(colour.get(), sizeof bm, &bm)) return bm.bmWidth;
  if (mask && GetObjectW(mask.get(), sizeof bm, &bm)) return bm.bmWidth;
  return 0;
}

// Of the window's icons, the one to show at `size` (the small icon size of
// `dpi`), in the order the system takes them: the window's own before its
// class's, the small before the large.
//
// At the system DPI that is the first there is, as the system's own caption
// shows it: a program loads its icons at the system's sizes. Reading an
// icon's size is not free (the system hands out copies of its bitmaps; under
// Wine that asks for the display configuration twice per icon), and a
// window's first paint should not pay for it.
//
// At another DPI the small icon may be smaller than the size, and enlarged it
// blurs: there the smallest picture at least that large is chosen (shrunk, it
// stays sharp), else the largest. Each icon's size is read once per window.
HICON iconFor(HWND hwnd, int size, UINT dpi, IconSizes& known) {
  const HICON candidates[IconSizes::kCount] = {
      reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0)),
      reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0)),
      reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICONSM)),
      reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON)),
  };
  if (dpi == sys::systemDpi()) {
    for (HICON icon : candidates)
      if (icon) return icon;
    return nullptr;
  }
  HICON best = nullptr, largest = nullptr;
  int bestWidth = 0, largestWidth = 0;
  for (int i = 0; i < IconSizes::kCount; ++i) {
    HICON icon = candidates[i];
    if (!icon) continue;
    if (known.icon[i] != icon) {
      known.icon[i] = icon;
      known.width[i] = nativeWidth(icon);
    }
    const int w = known.width[i];
    if (w >= size && (!best || w < bestWidth)) best = icon, bestWidth = w;
    if (!largest || w > largestWidth) largest = icon, largestWidth = w;
  }
  return best ? best : largest;
}

// The glyph of a caption button in colour `c`, centred on its face.
void drawGlyph(HDC dc, LRESULT hit, const FrameLayout& l, RECT face, Color faceColour, Color c, Palette& pal,
               HFONT bold) {
  const UINT dpi = l.dpi;
  const int fw = face.right - face.left, fh = face.bottom - face.top;
  const int g = std::max(6, std::min(fw, fh) * 9 / 20);
  const int th = std::max(1, scaledBy(dpi, 1));
  const int left = face.left + (fw - g) / 2, top = face.top + (fh - g) / 2;
  const RECT box{left, top, left + g, top + g};
  // An outlined window: a frame of `th` with a top edge twice as thick.
  const auto windowShape = [&](const RECT& r) {
    fill(dc, {r.left, r.top, r.right, r.top + 2 * th}, pal, c);
    fill(dc, {r.left, r.top, r.left + th, r.bottom}, pal, c);
    fill(dc, {r.right - th, r.top, r.right, r.bottom}, pal, c);
    fill(dc, {r.left, r.bottom - th, r.right, r.bottom}, pal, c);
  };
  const auto restoreShape = [&] {
    const int d = std::max(2, g / 4);
    windowShape({box.left + d, box.top, box.right, box.bottom - d});
    const RECT front{box.left, box.top + d, box.right - d, box.bottom};
    fill(dc, front, pal, faceColour);  // the window behind does not show through
    windowShape(front);
  };
  switch (hit) {
    case HTMINBUTTON:
      if (l.iconic) restoreShape();
      else fill(dc, {box.left, box.bottom - 2 * th, box.right, box.bottom}, pal, c);
      break;
    case HTMAXBUTTON:
      if (l.zoomed) restoreShape();
      else windowShape(box);
      break;
    case HTCLOSE: {
      const Pen pen(c, th + 1);
      const SelectGuard usePen(dc, pen.get());
      MoveToEx(dc, box.left, box.top, nullptr);
      LineTo(dc, box.right, box.bottom);
      MoveToEx(dc, box.right - 1, box.top, nullptr);
      LineTo(dc, box.left - 1, box.bottom);
      break;
    }
    default: {  // help
      const SelectGuard useFont(dc, bold);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, rgb(c));
      RECT r = face;
      DrawTextW(dc, L"?", 1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
      break;
    }
  }
}

// The caption: its colour, the icon, the title and the buttons, drawn on
// `dc` whose origin is the caption's top-left corner.
void drawCaption(HDC dc, HWND hwnd, const FrameLayout& l, const FrameLook& look, Palette& pal) {
  const kit::Theme& t = pal.theme();
  const auto& cb = t.captionButton;
  const Color ground = look.active ? t.caption.active : t.caption.inactive;
  const Color ink = look.active ? t.caption.activeText : t.caption.inactiveText;
  const RECT all{0, 0, l.caption.right - l.caption.left, l.caption.bottom - l.caption.top};
  const int height = all.bottom;
  const int gap = scaledBy(l.dpi, 4);
  const int inset = std::max(1, scaledBy(l.dpi, 2));
  // A button's face, in caption coordinates; empty when too small to draw.
  const auto faceOf = [&](const CaptionButton& b) {
    const RECT r{b.zone.left - l.caption.left + 1, inset, b.zone.right - l.caption.left - 1, height - inset};
    return (r.right - r.left < 4 || r.bottom - r.top < 4) ? RECT{} : r;
  };
  {
    // The ground everywhere but under the buttons' faces, which are filled
    // with their own colour below: no pixel changes colour twice.
    const int saved = SaveDC(dc);
    for (int i = 0; i < l.buttonCount; ++i) {
      const RECT f = faceOf(l.buttons[i]);
      if (!IsRectEmpty(&f)) ExcludeClipRect(dc, f.left, f.top, f.right, f.bottom);
    }
    fill(dc, all, pal, ground);
    RestoreDC(dc, saved);
  }

  RECT title{all.left + gap, 0, all.right, height};
  if (l.icon) {
    // One icon, at the small icon size of the window's DPI, where the
    // system puts it: some systems draw it again themselves while the window
    // menu is open, and then it lands exactly on this one.
    const int size = l.iconSize;
    const int cy = sys::metricForDpi(SM_CYCAPTION, l.dpi);
    const int x = 2, y = std::clamp((cy - size) / 2, 0, height - size);
    DrawIconEx(dc, x, y, l.icon, size, size, 0, nullptr, DI_NORMAL);
    title.left = x + size + gap;
  }
  for (int i = 0; i < l.buttonCount; ++i) title.right = std::min(title.right, l.buttons[i].zone.left - l.caption.left - gap);

  HFONT bold = pal.boldFont(l.dpi);
  {
    const SelectGuard useFont(dc, bold);
    const std::wstring s = windowText(hwnd);
    if (!s.empty() && title.right > title.left) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, rgb(ink));
      DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &title,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  }

  for (int i = 0; i < l.buttonCount; ++i) {
    const CaptionButton& b = l.buttons[i];
    Color face = look.active ? cb.face : ground, glyph = look.active ? cb.glyph : ink;
    if (!b.enabled) {
      face = ground;
      glyph = cb.disabledGlyph;
    } else if (look.pressed == b.hit) {
      face = cb.pressedFace;
      glyph = cb.pressedGlyph;
    } else if (look.hot == b.hit && look.pressed == HTNOWHERE) {
      face = cb.hotFace;
      glyph = cb.hotGlyph;
    }
    const RECT r = faceOf(b);
    if (IsRectEmpty(&r)) continue;
    fill(dc, r, pal, face);
    drawGlyph(dc, b.hit, l, r, face, glyph, pal, bold);
  }
}

// The menu bar: the skin's colour and the items' texts; the system keeps the
// highlight of the item it tracks.
void drawMenuBar(HWND hwnd, HDC dc, const RECT& windowOnScreen, Palette& pal, UINT dpi) {
  HMENU menu = GetMenu(hwnd);
  if (!menu || !IsMenu(menu)) return;
  const int count = GetMenuItemCount(menu);
  if (count <= 0 || count > 256) return;
  MENUBARINFO mbi{};
  mbi.cbSize = sizeof mbi;
  if (!GetMenuBarInfo(hwnd, OBJID_MENU, 0, &mbi)) return;
  const kit::Theme& t = pal.theme();
  RECT bar = mbi.rcBar;
  OffsetRect(&bar, -windowOnScreen.left, -windowOnScreen.top);
  fill(dc, bar, pal, t.menu.background);
  const SelectGuard useFont(dc, pal.font(dpi));
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < count; ++i) {
    MENUBARINFO item{};
    item.cbSize = sizeof item;
    if (!GetMenuBarInfo(hwnd, OBJID_MENU, i + 1, &item)) continue;
    RECT r = item.rcBar;
    OffsetRect(&r, -windowOnScreen.left, -windowOnScreen.top);
    wchar_t buf[128] = {};
    const int n = GetMenuStringW(menu, static_cast<UINT>(i), buf, static_cast<int>(std::size(buf)), MF_BYPOSITION);
    if (n <= 0) continue;
    const UINT st = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    SetTextColor(dc, rgb((st & (MF_GRAYED | MF_DISABLED)) ? t.menu.disabledText : t.menu.text));
    DrawTextW(dc, buf, n, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
}

}  // namespace

bool paintsFrame(HWND hwnd) {
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  if (style & (WS_CHILD | WS_HSCROLL | WS_VSCROLL)) return false;
  if (!menuBarIsPlain(hwnd)) return false;
  RECT window{}, client{};
  if (!GetWindowRect(hwnd, &window) || !GetClientRect(hwnd, &client)) return false;
  return window.right - window.left != client.right || window.bottom - window.top != client.bottom;
}

void updateFrameLayout(HWND hwnd, UINT dpi, FrameLayout& l) {
  RECT wr{}, cr{};
  GetWindowRect(hwnd, &wr);
  GetClientRect(hwnd, &cr);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE), ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  const bool iconic = IsIconic(hwnd) != FALSE, zoomed = IsZoomed(hwnd) != FALSE;
  const RECT window{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  const RECT client{origin.x - wr.left, origin.y - wr.top, origin.x - wr.left + cr.right, origin.y - wr.top + cr.bottom};
  const auto chooseIcon = [&](FrameLayout& f) {
    if (f.iconChosen) return;
    f.iconChosen = true;
    f.icon = nullptr;
    if (IsRectEmpty(&f.caption) || !(style & WS_SYSMENU) || (ex & (WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME))) return;
    f.iconSize = std::min<int>(sys::metricForDpi(SM_CXSMICON, dpi), f.caption.bottom - f.caption.top);
    f.icon = iconFor(hwnd, f.iconSize, dpi, f.iconSizes);
  };
  if (EqualRect(&window, &l.window) && EqualRect(&client, &l.client) && style == l.style && ex == l.exStyle &&
      iconic == l.iconic && zoomed == l.zoomed && dpi == l.dpi) {
    chooseIcon(l);
    return;
  }

  FrameLayout n;
  n.iconSizes = l.iconSizes;  // the icons are the same ones
  n.window = window;
  n.client = client;
  n.style = style;
  n.exStyle = ex;
  n.iconic = iconic;
  n.zoomed = zoomed;
  n.dpi = dpi;
  const int edge = (ex & WS_EX_CLIENTEDGE) ? sys::metricForDpi(SM_CXEDGE, dpi) : 0;
  int side = client.left - edge;
  if (iconic || side < 0 || side > window.right / 4) {
    side = sys::metricForDpi((style & WS_THICKFRAME) ? SM_CXSIZEFRAME : SM_CXFIXEDFRAME, dpi);
  }
  side = std::clamp(side, 0, static_cast<int>(std::min(window.right, window.bottom) / 2));
  n.inner = {side, side, window.right - side, window.bottom - side};

  const bool tool = (ex & WS_EX_TOOLWINDOW) != 0;
  if ((style & WS_CAPTION) == WS_CAPTION) {
    const int cy = sys::metricForDpi(tool ? SM_CYSMCAPTION : SM_CYCAPTION, dpi);
    LONG bottom = n.inner.top + cy;
    MENUBARINFO mbi{};
    mbi.cbSize = sizeof mbi;
    if (iconic) bottom = n.inner.bottom;
    else if (!GetMenu(hwnd)) bottom = client.top - edge;  // all of it, whatever the rounding
    else if (GetMenuBarInfo(hwnd, OBJID_MENU, 0, &mbi)) bottom = mbi.rcBar.top - wr.top;  // down to the menu bar
    bottom = std::clamp<LONG>(bottom, n.inner.top, n.inner.bottom);
    n.caption = {n.inner.left, n.inner.top, n.inner.right, bottom};
  }

  // The buttons stand where the system hit-tests them: asked along the
  // caption's middle row from the right edge, each button's left end found by
  // halving the span, so a layout takes a few dozen questions at most.
  if (!IsRectEmpty(&n.caption) && !iconic && (style & WS_SYSMENU)) {
    const int y = wr.top + (n.caption.top + n.caption.bottom) / 2;
    const auto hitAt = [&](int x) {
      return DefWindowProcW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(wr.left + x), static_cast<WORD>(y)));
    };
    const int height = n.caption.bottom - n.caption.top;
    const int widest = 4 * std::max(height, 8);  // no button is wider
    const int gap = scaledBy(dpi, 6) + 2;        // between buttons, or before the first
    const auto classStyle = static_cast<DWORD>(GetClassLongPtrW(hwnd, GCL_STYLE));
    int x = n.caption.right - 1;
    while (n.buttonCount < 4 && x >= n.caption.left) {
      LRESULT hit = hitAt(x);
      for (int skipped = 0; !isCaptionButton(hit) && skipped < gap && x > n.caption.left; ++skipped) hit = hitAt(--x);
      if (!isCaptionButton(hit)) break;
      int lo = std::max<int>(n.caption.left, x - widest), hi = x;  // hitAt(hi) == hit
      while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (hitAt(mid) == hit) hi = mid;
        else lo = mid + 1;
      }
      CaptionButton& b = n.buttons[n.buttonCount++];
      b.hit = hit;
      b.zone = {hi, n.caption.top, x + 1, n.caption.bottom};
      b.enabled = hit == HTMINBUTTON   ? (style & WS_MINIMIZEBOX) != 0
                  : hit == HTMAXBUTTON ? (style & WS_MAXIMIZEBOX) != 0
                  : hit == HTCLOSE     ? !(classStyle & CS_NOCLOSE)
                                       : true;
      x = hi - 1;
    }
  }
  chooseIcon(n);
  l = n;
}

const CaptionButton* captionButtonAt(HWND hwnd, const FrameLayout& l, POINT screen) {
  RECT wr{};
  if (!GetWindowRect(hwnd, &wr)) return nullptr;
  const POINT p{screen.x - wr.left, screen.y - wr.top};
  for (int i = 0; i < l.buttonCount; ++i)
    if (PtInRect(&l.buttons[i].zone, p)) return &l.buttons[i];
  return nullptr;
}

WPARAM commandOf(HWND hwnd, LRESULT hit) {
  switch (hit) {
    case HTMINBUTTON: return IsIconic(hwnd) ? SC_RESTORE : SC_MINIMIZE;
    case HTMAXBUTTON: return IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
    case HTCLOSE: return SC_CLOSE;
    default: return SC_CONTEXTHELP;
  }
}

namespace {

bool menuBarIsPlain(HWND hwnd) {
  HMENU menu = GetMenu(hwnd);
  if (!menu) return true;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count && i < 256; ++i) {
    const UINT st = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (st == static_cast<UINT>(-1) || (st & (MF_OWNERDRAW | MF_BITMAP))) return false;
  }
  return true;
}

}  // namespace

void paintFrame(HWND hwnd, const FrameLayout& l, const FrameLook& look, Palette& pal) {
  const WholeWindowPaint paint(hwnd);
  if (!paint) return;
  HDC dc = paint.dc();
  const RECT& wr = paint.rect();
  {
    const kit::Theme& t = pal.theme();
    // The client area is the program's.
    if (!l.iconic) ExcludeClipRect(dc, l.client.left, l.client.top, l.client.right, l.client.bottom);
    const Color border = look.active ? t.frame.active : t.frame.inactive;
    const RECT& w = l.window;
    const RECT& in = l.inner;
    // Each part once, side by side: nothing is painted twice, so nothing flickers.
    fill(dc, {w.left, w.top, w.right, in.top}, pal, border);
    fill(dc, {w.left, in.bottom, w.right, w.bottom}, pal, border);
    fill(dc, {w.left, in.top, in.left, in.bottom}, pal, border);
    fill(dc, {in.right, in.top, w.right, in.bottom}, pal, border);
    const LONG below = IsRectEmpty(&l.caption) ? in.top : l.caption.bottom;
    // Between the caption and the client area: the menu bar, and the edge
    // round a client area that has one.
    const bool menu = GetMenu(hwnd) != nullptr;
    fill(dc, {in.left, below, in.right, in.bottom}, pal, menu ? t.menu.background : border);
    if (menu) drawMenuBar(hwnd, dc, wr, pal, l.dpi);

    if (!IsRectEmpty(&l.caption)) {
      // Drawn straight on the window: a picture in memory would cost a
      // compatible DC and bitmap on every paint, and under Wine each asks
      // for the display configuration (three round trips to its server).
      const int saved = SaveDC(dc);
      OffsetViewportOrgEx(dc, l.caption.left, l.caption.top, nullptr);
      IntersectClipRect(dc, 0, 0, l.caption.right - l.caption.left, l.caption.bottom - l.caption.top);
      drawCaption(dc, hwnd, l, look, pal);
      RestoreDC(dc, saved);
    }
  }
}

}  // namespace pelk::skin
