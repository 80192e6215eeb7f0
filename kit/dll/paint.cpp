#include "paint.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdi_guard.h"

namespace pelk::skin {
namespace {

using kit::Color;

HFONT controlFont(HWND hwnd, Palette& pal) {
  auto f = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  return f ? f : pal.font();
}

LRESULT uiState(HWND hwnd) { return SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0); }

void fill(HDC dc, const RECT& r, Palette& pal, Color c) { FillRect(dc, &r, pal.brush(c)); }

// Outline `r` with a pen of `width`, filling it with `face` (or not at all).
void box(HDC dc, const RECT& r, Palette& pal, Color border, int width, const Color* face, int radius) {
  const Pen pen(border, width);
  const SelectGuard usePen(dc, pen.get());
  const SelectGuard useBrush(dc, face ? static_cast<HGDIOBJ>(pal.brush(*face)) : GetStockObject(NULL_BRUSH));
  // GDI's outline straddles the edge for wide pens; pull it in so it stays
  // inside the control.
  const int inset = width / 2;
  const int l = r.left + inset, t = r.top + inset, rr = r.right - (width - inset) + 1, b = r.bottom - (width - inset) + 1;
  if (radius > 0) RoundRect(dc, l, t, rr, b, radius * 2, radius * 2);
  else Rectangle(dc, l, t, rr, b);
}

void line(HDC dc, Palette&, Color c, int x0, int y0, int x1, int y1) {
  const Pen pen(c, 1);
  const SelectGuard usePen(dc, pen.get());
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Draws `text` into `r`, centred vertically even when it wraps.
void text(HDC dc, const std::wstring& s, RECT r, UINT format, Color c) {
  if (s.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, rgb(c));
  if (format & DT_SINGLELINE) {
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r, format | DT_VCENTER);
    return;
  }
  RECT calc = r;
  DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &calc, format | DT_CALCRECT);
  const LONG h = calc.bottom - calc.top;
  if (h < r.bottom - r.top) r.top += (r.bottom - r.top - h) / 2;
  DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r, format);
}

RECT clientRect(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

// Sizes at the window's DPI: a control on a monitor of another DPI than the
// system's is painted at its own. Lines grow in whole steps only, so a
// 1-pixel border stays one pixel until it can be two.
struct Scale {
  explicit Scale(UINT windowDpi) : dpi(static_cast<int>(windowDpi)) {}
  int operator()(int px) const { return MulDiv(px, dpi, 96); }
  int line(int px) const { return std::max(1, px * dpi / 96); }
  int dpi;
};

// What every button painter reads of its button first.
struct ButtonBasics {
  LONG_PTR style;
  bool disabled;
  bool focused;
};

ButtonBasics buttonBasics(HWND hwnd) {
  return {GetWindowLongPtrW(hwnd, GWL_STYLE), !IsWindowEnabled(hwnd), GetFocus() == hwnd};
}

}  // namespace

std::wstring windowText(HWND hwnd) {
  const int len = GetWindowTextLengthW(hwnd);
  if (len <= 0) return {};
  std::wstring s(static_cast<std::size_t>(std::min(len, 4096)) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, s.data(), static_cast<int>(s.size()));
  s.resize(static_cast<std::size_t>(std::max(got, 0)));
  return s;
}

void paintPushButton(HWND hwnd, HDC dc, Palette& pal, UINT dpi, bool hot) {
  PaintDc scope(dc);
  const kit::Theme& t = pal.theme();
  const auto [style, disabled, focused] = buttonBasics(hwnd);
  const auto state = SendMessageW(hwnd, BM_GETSTATE, 0, 0);
  const bool pressed = (state & BST_PUSHED) != 0 ||
                       ((style & BS_PUSHLIKE) && SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED);
  const bool isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  const kit::ButtonLook& look = disabled ? t.button.disabled
                                : pressed ? t.button.pressed
                                : hot     ? t.button.hot
                                : (focused || isDefault) ? t.button.focus
                                          : t.button.normal;

  const RECT rc = clientRect(hwnd);
  // The corners outside a rounded face show the window behind the button.
  fill(dc, rc, pal, t.window.background);
  const Scale at(dpi);
  const int border = at.line(t.metrics.border);
  box(dc, rc, pal, look.border, border + (isDefault && !disabled ? at.line(1) : 0), &look.face, at(t.metrics.radius));

  const SelectGuard useFont(dc, controlFont(hwnd, pal));
  const LRESULT ui = uiState(hwnd);
  UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    default: format |= DT_CENTER; break;
  }
  if (ui & UISF_HIDEACCEL) format |= DT_HIDEPREFIX;
  RECT tr = rc;
  InflateRect(&tr, -(border + at(3)), -(border + at(1)));
  if (pressed) OffsetRect(&tr, at.line(1), at.line(1));
  text(dc, windowText(hwnd), tr, format, look.text);

  if (focused && !(ui & UISF_HIDEFOCUS)) {
    RECT fr = rc;
    InflateRect(&fr, -(border + at(2)), -(border + at(2)));
    SetTextColor(dc, rgb(look.text));
    SetBkColor(dc, rgb(look.face));
    DrawFocusRect(dc, &fr);
  }
}

void paintCheckOrRadio(HWND hwnd, HDC dc, Palette& pal, UINT dpi, bool radio) {
  PaintDc scope(dc);
  const kit::Theme& t = pal.theme();
  const auto [style, disabled, focused] = buttonBasics(hwnd);
  const auto check = SendMessageW(hwnd, BM_GETCHECK, 0, 0);

  const RECT rc = clientRect(hwnd);
  fill(dc, rc, pal, t.radio.background);

  const Scale at(dpi);
  const int size = std::min<int>(at(13), std::max<LONG>(rc.bottom - rc.top, 6));
  const bool boxRight = (style & BS_LEFTTEXT) != 0;
  RECT mark;
  mark.top = rc.top + (rc.bottom - rc.top - size) / 2;
  mark.bottom = mark.top + size;
  mark.left = boxRight ? rc.right - size : rc.left;
  mark.right = mark.left + size;

  const Color ring = disabled ? t.button.disabled.border : t.radio.ring;
  const Color dot = disabled ? t.button.disabled.text : t.radio.mark;
  {
    const Pen pen(ring, at.line(1));
    const SelectGuard usePen(dc, pen.get());
    const SelectGuard useBrush(dc, pal.brush(t.edit.background));
    if (radio) Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
    else Rectangle(dc, mark.left, mark.top, mark.right, mark.bottom);
  }
  if (check == BST_CHECKED) {
    const Pen pen(dot, 1);
    const SelectGuard usePen(dc, pen.get());
    const SelectGuard useBrush(dc, pal.brush(dot));
    RECT in = mark;
    const int d = std::max(3, size / 4);
    InflateRect(&in, -d, -d);
    if (radio) {
      Ellipse(dc, in.left, in.top, in.right, in.bottom);
    } else {
      const Pen thick(dot, std::max(2, size / 6));
      const SelectGuard useThick(dc, thick.get());
      const int w = in.right - in.left, h = in.bottom - in.top;
      MoveToEx(dc, in.left, in.top + h / 2, nullptr);
      LineTo(dc, in.left + w / 3, in.bottom - 1);
      LineTo(dc, in.right, in.top);
    }
  } else if (check == BST_INDETERMINATE) {
    RECT in = mark;
    InflateRect(&in, -std::max(3, size / 4), -std::max(3, size / 4));
    fill(dc, in, pal, dot);
  }

  RECT tr = rc;
  if (boxRight) tr.right = mark.left - at(4);
  else tr.left = mark.right + at(4);
  const SelectGuard useFont(dc, controlFont(hwnd, pal));
  const LRESULT ui = uiState(hwnd);
  UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  if (ui & UISF_HIDEACCEL) format |= DT_HIDEPREFIX;
  const std::wstring s = windowText(hwnd);
  text(dc, s, tr, format, disabled ? t.button.disabled.text : t.radio.text);

  if (focused && !(ui & UISF_HIDEFOCUS) && !s.empty()) {
    RECT calc = tr;
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &calc, format | DT_CALCRECT);
    const LONG h = calc.bottom - calc.top;
    calc.top = tr.top + std::max<LONG>(0, (tr.bottom - tr.top - h) / 2);
    calc.bottom = calc.top + h;
    InflateRect(&calc, 1, 0);
    SetTextColor(dc, rgb(t.radio.text));
    SetBkColor(dc, rgb(t.radio.background));
    DrawFocusRect(dc, &calc);
  }
}

void paintGroupBox(HWND hwnd, HDC dc, Palette& pal, UINT dpi) {
  PaintDc scope(dc);
  const kit::Theme& t = pal.theme();
  const SelectGuard useFont(dc, controlFont(hwnd, pal));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const RECT rc = clientRect(hwnd);
  RECT frame = rc;
  frame.top += tm.tmHeight / 2;
  // Only the frame and the caption are drawn: the inside belongs to the
  // controls placed over the group box.
  const Scale at(dpi);
  box(dc, frame, pal, t.groupbox.border, at.line(t.metrics.border), nullptr, at(t.metrics.radius));

  const std::wstring s = windowText(hwnd);
  if (s.empty()) return;
  UINT format = DT_SINGLELINE | DT_LEFT;
  if (uiState(hwnd) & UISF_HIDEACCEL) format |= DT_HIDEPREFIX;
  RECT calc{0, 0, 0, 0};
  DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &calc, format | DT_CALCRECT);
  RECT tr{rc.left + at(8), rc.top, std::min<LONG>(rc.left + at(8) + calc.right + at(4), rc.right - at(4)),
          rc.top + tm.tmHeight};
  fill(dc, tr, pal, t.window.background);
  tr.left += at(2);
  text(dc, s, tr, format, IsWindowEnabled(hwnd) ? t.groupbox.text : t.button.disabled.text);
}

void paintTab(HWND hwnd, HDC dc, Palette& pal) {
  PaintDc scope(dc);
  const kit::Theme& t = pal.theme();
  const RECT rc = clientRect(hwnd);
  fill(dc, rc, pal, t.window.background);

  RECT page = rc;
  TabCtrl_AdjustRect(hwnd, FALSE, &page);
  InflateRect(&page, 2, 2);
  IntersectRect(&page, &page, &rc);
  box(dc, page, pal, t.tab.border, 1, &t.window.background, 0);

  const SelectGuard useFont(dc, controlFont(hwnd, pal));
  const int count = std::clamp(TabCtrl_GetItemCount(hwnd), 0, 512);
  const int selected = TabCtrl_GetCurSel(hwnd);
  const bool enabled = IsWindowEnabled(hwnd);
  for (int i = 0; i < count; ++i) {
    RECT r{};
    if (!TabCtrl_GetItemRect(hwnd, i, &r)) continue;
    const bool sel = i == selected;
    if (sel) InflateRect(&r, 1, 1);
    box(dc, r, pal, t.tab.border, 1, sel ? &t.tab.selectedBackground : &t.tab.background, 0);

    wchar_t buf[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = static_cast<int>(std::size(buf)) - 1;
    if (!SendMessageW(hwnd, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item))) continue;
    // A tab control may hand back its own buffer instead of filling ours.
    const wchar_t* label = item.pszText ? item.pszText : buf;
    const Color c = !enabled ? t.button.disabled.text : sel ? t.tab.selectedText : t.tab.text;
    text(dc, std::wstring(label, wcsnlen(label, 255)), r, DT_SINGLELINE | DT_CENTER | DT_NOCLIP, c);
  }
}

void paintStatusBar(HWND hwnd, HDC dc, Palette& pal, UINT dpi) {
  PaintDc scope(dc);
  const Scale at(dpi);
  const kit::Theme& t = pal.theme();
  const RECT rc = clientRect(hwnd);
  fill(dc, rc, pal, t.statusbar.background);
  line(dc, pal, t.statusbar.border, rc.left, rc.top, rc.right, rc.top);
  const SelectGuard useFont(dc, controlFont(hwnd, pal));

  const bool simple = SendMessageW(hwnd, SB_ISSIMPLE, 0, 0) != 0;
  const int parts = simple ? 1 : std::clamp(static_cast<int>(SendMessageW(hwnd, SB_GETPARTS, 0, 0)), 0, 256);
  for (int i = 0; i < parts; ++i) {
    const WPARAM id = simple ? SB_SIMPLEID : static_cast<WPARAM>(i);
    RECT r{};
    if (simple) r = rc;
    else if (!SendMessageW(hwnd, SB_GETRECT, id, reinterpret_cast<LPARAM>(&r))) continue;
    // Only the part's edges are taken from the bar: its heights are the ones
    // the bar worked out for itself, and a bar placed with CCS_NORESIZE keeps
    // them from its first size, so text centred in them can land above it.
    r.top = rc.top;
    r.bottom = rc.bottom;
    if (!simple && i + 1 < parts) line(dc, pal, t.statusbar.border, r.right, r.top + 2, r.right, r.bottom - 2);

    const auto info = SendMessageW(hwnd, SB_GETTEXTLENGTHW, id, 0);
    const int len = LOWORD(info);
    if (HIWORD(info) & SBT_OWNERDRAW) continue;  // that part's data is not text
    std::wstring s(static_cast<std::size_t>(len) + 1, L'\0');
    SendMessageW(hwnd, SB_GETTEXTW, id, reinterpret_cast<LPARAM>(s.data()));
    s.resize(wcsnlen(s.c_str(), static_cast<std::size_t>(len)));
    // One leading tab centres the text, two right-align it.
    UINT align = DT_LEFT;
    if (s.starts_with(L"\t\t")) { align = DT_RIGHT; s.erase(0, 2); }
    else if (s.starts_with(L"\t")) { align = DT_CENTER; s.erase(0, 1); }
    // The bar's own margin: the first panel's text just fits its 180 pixels.
    InflateRect(&r, -at(2), 0);
    text(dc, s, r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | align, t.statusbar.text);
  }

  if (GetWindowLongPtrW(hwnd, GWL_STYLE) & SBARS_SIZEGRIP) {
    for (int k = 1; k <= 3; ++k) {
      const int d = at(4) * k;
      line(dc, pal, t.statusbar.border, rc.right - d, rc.bottom - 1, rc.right - 1, rc.bottom - d);
    }
  }
}

void paintComboOverlay(HWND hwnd, HDC dc, Palette& pal) {
  PaintDc scope(dc);
  const kit::Theme& t = pal.theme();
  const bool enabled = IsWindowEnabled(hwnd);
  const RECT rc = clientRect(hwnd);
  COMBOBOXINFO cbi{};
  cbi.cbSize = sizeof cbi;
  if (!GetComboBoxInfo(hwnd, &cbi)) return;

  // The combo box draws a sunken edge inside its client area; cover it.
  box(dc, rc, pal, t.combobox.border, 1, nullptr, 0);
  RECT inner = rc;
  InflateRect(&inner, -1, -1);
  box(dc, inner, pal, enabled ? t.combobox.background : t.edit.disabledBackground, 1, nullptr, 0);

  if (cbi.stateButton & STATE_SYSTEM_INVISIBLE) return;
  RECT b = cbi.rcButton;
  if (b.right <= b.left || b.bottom <= b.top) return;
  const bool pressed = (cbi.stateButton & STATE_SYSTEM_PRESSED) != 0;
  fill(dc, b, pal, pressed ? t.button.pressed.face : t.combobox.button);
  line(dc, pal, t.combobox.border, b.left - 1, b.top, b.left - 1, b.bottom);

  const int w = std::max<LONG>(3, std::min<LONG>((b.right - b.left) / 3, (b.bottom - b.top) / 3));
  const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  const POINT tri[3] = {{cx - w, cy - w / 2}, {cx + w, cy - w / 2}, {cx, cy + w / 2 + 1}};
  const Color arrow = enabled ? t.combobox.arrow : t.button.disabled.text;
  const Pen pen(arrow, 1);
  const SelectGuard usePen(dc, pen.get());
  const SelectGuard useBrush(dc, pal.brush(arrow));
  Polygon(dc, tri, 3);
}

void paintEditBorder(HWND hwnd, Palette& pal) {
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  const LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  const bool clientEdge = (ex & WS_EX_CLIENTEDGE) != 0;
  if (!clientEdge && !(style & WS_BORDER)) return;
  const WholeWindowPaint paint(hwnd);
  if (!paint) return;
  const kit::Theme& t = pal.theme();
  const RECT& wr = paint.rect();
  const RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  box(paint.dc(), r, pal, t.edit.border, 1, nullptr, 0);
  if (clientEdge) {
    RECT in = r;
    InflateRect(&in, -1, -1);
    const bool plain = IsWindowEnabled(hwnd) && !(style & ES_READONLY);
    box(paint.dc(), in, pal, plain ? t.edit.background : t.edit.disabledBackground, 1, nullptr, 0);
  }
}

}  // namespace pelk::skin
