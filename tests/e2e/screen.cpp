// Screen pixels and the ink of text on them (see screen.h).
#include "screen.h"

#include <algorithm>
#include <map>

namespace e2e {

int Mask::count() const { return static_cast<int>(std::count(on.begin(), on.end(), 1)); }

Image captureScreen(const RECT& r) {
  Canvas canvas(r.right - r.left, r.bottom - r.top);
  HDC screen = GetDC(nullptr);
  BitBlt(canvas.dc(), 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  return canvas.image();
}

Mask inkOf(const Image& img, const RECT& area) {
  Mask m{static_cast<int>(area.right - area.left), static_cast<int>(area.bottom - area.top), {}};
  m.on.assign(static_cast<std::size_t>(std::max(m.width, 0)) * std::max(m.height, 0), 0);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      m.on[static_cast<std::size_t>(y) * m.width + x] = luminance(img.at(area.left + x, area.top + y)) < 128 ? 1 : 0;
  return m;
}

// The smallest rectangle holding all ink.
RECT inkBounds(const Mask& m) {
  RECT b{m.width, m.height, 0, 0};
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.at(x, y))
        b = {std::min<LONG>(b.left, x), std::min<LONG>(b.top, y), std::max<LONG>(b.right, x + 1),
             std::max<LONG>(b.bottom, y + 1)};
  return b;
}

Mask cropped(const Mask& m, const RECT& r) {
  Mask out{static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top), {}};
  out.on.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.on[static_cast<std::size_t>(y) * out.width + x] = m.at(r.left + x, r.top + y);
  return out;
}

Mask renderedCaption(const std::wstring& text, const LOGFONTW& font, int width, int height, int margin) {
  Canvas canvas(width + 2 * margin, height + 2 * margin);
  RECT all{0, 0, width + 2 * margin, height + 2 * margin};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HFONT f = CreateFontIndirectW(&font);
  HGDIOBJ old = SelectObject(canvas.dc(), f);
  SetTextColor(canvas.dc(), RGB(0, 0, 0));
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT box{margin, margin, margin + width, margin + height};
  if (text.find(L'\n') == std::wstring::npos) {
    DrawTextW(canvas.dc(), text.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
  } else {
    RECT measure = box;
    DrawTextW(canvas.dc(), text.c_str(), -1, &measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    const int textHeight = measure.bottom - measure.top;
    box.top = margin + (height - textHeight) / 2;
    box.bottom = box.top + textHeight;
    DrawTextW(canvas.dc(), text.c_str(), -1, &box, DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
  }
  SelectObject(canvas.dc(), old);
  DeleteObject(f);
  const Image img = canvas.image();
  return inkOf(img, all);
}

Mask renderedText(const std::wstring& text, const LOGFONTW& font) {
  const Mask whole = renderedCaption(text, font, 600, 120, 0);
  return cropped(whole, inkBounds(whole));
}

double agreement(const Mask& a, int ax, int ay, const Mask& b, int bx, int by, int width, int height) {
  int both = 0, either = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool p = a.at(ax + x, ay + y), q = b.at(bx + x, by + y);
      both += p && q;
      either += p || q;
    }
  return either == 0 ? 0.0 : static_cast<double>(both) / either;
}

double captionAgreement(const Image& screen, const RECT& button, const std::wstring& text, const LOGFONTW& font) {
  constexpr int kInset = 3, kShift = 6, kMargin = 64;
  const int width = static_cast<int>(button.right - button.left), height = static_cast<int>(button.bottom - button.top);
  const Mask inside =
      inkOf(screen, {button.left + kInset, button.top + kInset, button.right - kInset, button.bottom - kInset});
  const Mask drawn = renderedCaption(text, font, width, height, kMargin);
  double best = 0;
  for (int dy = -kShift; dy <= kShift; ++dy)
    for (int dx = -kShift; dx <= kShift; ++dx)
      best = std::max(best, agreement(inside, 0, 0, drawn, kMargin + kInset + dx, kMargin + kInset + dy, inside.width,
                                      inside.height));
  return best;
}

Found find(const Mask& hay, const Mask& needle) {
  Found best;
  for (int y = 0; y + needle.height <= hay.height; ++y)
    for (int x = 0; x + needle.width <= hay.width; ++x) {
      const double s = agreement(hay, x, y, needle, 0, 0, needle.width, needle.height);
      if (s > best.score) best = {s, {x, y, x + needle.width, y + needle.height}};
    }
  return best;
}

int inkOutside(const Mask& m, const std::vector<RECT>& boxes) {
  int n = 0;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      if (!m.at(x, y)) continue;
      const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const RECT& b) {
        return x >= b.left - 1 && x < b.right + 1 && y >= b.top - 1 && y < b.bottom + 1;
      });
      n += !inside;
    }
  return n;
}

std::uint32_t commonestColour(const Image& img, const RECT& area, const std::vector<RECT>& except) {
  std::map<std::uint32_t, int> counts;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (std::none_of(except.begin(), except.end(), [&](const RECT& r) { return PtInRect(&r, POINT{x, y}) != FALSE; }))
        ++counts[img.at(x, y)];
  if (counts.empty()) return 0xFFFFFFFFu;
  return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

RECT relativeTo(const RECT& r, const RECT& origin) {
  return {r.left - origin.left, r.top - origin.top, r.right - origin.left, r.bottom - origin.top};
}

RECT intersection(const RECT& a, const RECT& b) {
  RECT r{};
  IntersectRect(&r, &a, &b);
  return r;
}

POINT clientOrigin(HWND w) {
  POINT p{0, 0};
  ClientToScreen(w, &p);
  return p;
}

SIZE clientSize(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return {r.right, r.bottom};
}

void waitUntilDrawn(const Program& p) {
  p.settle();
  sleepMs(700);
}

// Whether the whole window fits on the screen; moves it to the top-left
// corner first when it would fit there.
bool onScreen(const Program& p) {
  RECT w = screenRect(p.main());
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (w.right - w.left > screenWidth || w.bottom - w.top > screenHeight) return false;
  if (w.left < 0 || w.top < 0 || w.right > screenWidth || w.bottom > screenHeight) {
    SetWindowPos(p.main(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    waitUntilDrawn(p);
  }
  return true;
}

}  // namespace e2e
