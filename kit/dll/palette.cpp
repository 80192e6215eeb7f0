#include "palette.h"

#include <atomic>
#include <string>

#include "system_api.h"

namespace pelk::skin {
namespace {

std::atomic<Palette*> g_current{nullptr};

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

HFONT makeFont(const kit::Theme& t, int weight, UINT dpi) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(t.font.size, static_cast<int>(dpi), 72);
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  const std::wstring face = widen(t.font.face);
  // The parser caps the face at 31 bytes, which is at most 31 UTF-16 units.
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}

}  // namespace

Palette::Palette(const kit::Theme& theme) : theme_(theme), systemDpi_(sys::systemDpi()) {
  font_ = makeFont(theme_, FW_NORMAL, systemDpi_);
  boldFont_ = makeFont(theme_, FW_BOLD, systemDpi_);
}

HFONT Palette::fontAt(UINT dpi, bool bold) {
  if (dpi == systemDpi_ || dpi < 24 || dpi > 2400) return bold ? boldFont_ : font_;
  std::lock_guard<std::mutex> hold(lock_);
  auto& fonts = bold ? dpiBoldFonts_ : dpiFonts_;
  const auto found = fonts.find(dpi);
  if (found != fonts.end()) return found->second;
  HFONT f = makeFont(theme_, bold ? FW_BOLD : FW_NORMAL, dpi);
  if (!f) return bold ? boldFont_ : font_;
  fonts.emplace(dpi, f);
  return f;
}

Palette::~Palette() {
  for (auto& [color, b] : brushes_) DeleteObject(b);
  for (auto& [dpi, f] : dpiFonts_) DeleteObject(f);
  for (auto& [dpi, f] : dpiBoldFonts_) DeleteObject(f);
  if (font_) DeleteObject(font_);
  if (boldFont_) DeleteObject(boldFont_);
}

HBRUSH Palette::brush(kit::Color c) {
  const COLORREF key = rgb(c);
  std::lock_guard<std::mutex> hold(lock_);
  auto it = brushes_.find(key);
  if (it != brushes_.end()) return it->second;
  HBRUSH b = CreateSolidBrush(key);
  if (!b) return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  brushes_.emplace(key, b);
  return b;
}

Palette* currentPalette() { return g_current.load(); }
void setCurrentPalette(Palette* p) { g_current.store(p); }

}  // namespace pelk::skin
