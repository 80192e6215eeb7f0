// A skin's look as plain data, read from our INI-like theme text (see
// THEME_FORMAT.md). Every field is required: a theme says exactly what it
// draws, so two themes never differ by some hidden default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelk::kit {

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

enum class ThemeMode { light, dark };

struct ButtonLook {
  Color face, text, border;
  friend bool operator==(const ButtonLook&, const ButtonLook&) = default;
};

struct Theme {
  std::string name;
  ThemeMode mode = ThemeMode::light;

  struct { std::string face; int size = 9; } font;
  struct { int border = 1; int radius = 0; } metrics;
  struct { Color background, text; } window;
  struct { Color active, activeText, inactive, inactiveText; } caption;
  struct { Color background, text, disabledText; } menu;
  struct { ButtonLook normal, hot, pressed, disabled, focus; } button;
  struct { Color border, text; } groupbox;
  struct { Color background, text, selectedBackground, selectedText, border; } tab;
  struct { Color background, text, border, disabledBackground, disabledText; } edit;
  struct { Color background, text; } label;
  struct { Color background, text, border, button, arrow; } combobox;
  struct { Color background, text, ring, mark; } radio;
  struct { Color background, text, border; } statusbar;
  // The minimise, maximise, close and help buttons the kit draws in the
  // caption. A normal button on an inactive window takes the inactive
  // caption's colours; a disabled one is drawn on the caption's own colour.
  struct { Color face, glyph, hotFace, hotGlyph, pressedFace, pressedGlyph, disabledGlyph; } captionButton;
  // The window's frame round the caption, menu bar and client area.
  struct { Color active, inactive; } frame;
};

struct ThemeError {
  int line = 0;  // 1-based; 0 when the problem is the text as a whole
  std::string message;
  // "line 12: unknown key 'colour' in [button.hot]"
  std::string toString() const;
};

// Limits that keep the parser's work and the painter's inputs bounded.
inline constexpr std::size_t kMaxThemeText = 256 * 1024;
inline constexpr std::size_t kMaxThemeLine = 512;
inline constexpr std::size_t kMaxNameBytes = 63;
inline constexpr std::size_t kMaxFaceBytes = 31;

// Parses theme text. Returns true and fills `out` on success; otherwise
// fills `err` and leaves `out` untouched.
bool parseTheme(std::string_view text, Theme& out, ThemeError& err);

}  // namespace pelk::kit
