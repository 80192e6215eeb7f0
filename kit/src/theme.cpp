#include "pelk_kit/theme.h"

#include <array>
#include <cstring>
#include <vector>

namespace pelk::kit {
namespace {

enum class Kind { color, integer, text, mode };

struct Field {
  const char* section;
  const char* key;
  Kind kind;
  int min;  // integers: value range; text: byte length range
  int max;
  void* (*at)(Theme&);
};

#define PELK_AT(member) [](Theme& t) -> void* { return &t.member; }
#define PELK_COLOR(sec, key, member) Field{sec, key, Kind::color, 0, 0, PELK_AT(member)}
#define PELK_BUTTON(sec, state)                             \
  PELK_COLOR(sec, "face", button.state.face),               \
  PELK_COLOR(sec, "text", button.state.text),               \
  PELK_COLOR(sec, "border", button.state.border)

// Every key the format knows, in the order THEME_FORMAT.md lists them.
const std::array kFields = {
    Field{"theme", "name", Kind::text, 1, static_cast<int>(kMaxNameBytes), PELK_AT(name)},
    Field{"theme", "mode", Kind::mode, 0, 0, PELK_AT(mode)},
    Field{"font", "face", Kind::text, 1, static_cast<int>(kMaxFaceBytes), PELK_AT(font.face)},
    Field{"font", "size", Kind::integer, 6, 36, PELK_AT(font.size)},
    Field{"metrics", "border", Kind::integer, 1, 4, PELK_AT(metrics.border)},
    Field{"metrics", "radius", Kind::integer, 0, 16, PELK_AT(metrics.radius)},
    PELK_COLOR("window", "background", window.background),
    PELK_COLOR("window", "text", window.text),
    PELK_COLOR("caption", "active", caption.active),
    PELK_COLOR("caption", "active_text", caption.activeText),
    PELK_COLOR("caption", "inactive", caption.inactive),
    PELK_COLOR("caption", "inactive_text", caption.inactiveText),
    PELK_COLOR("menu", "background", menu.background),
    PELK_COLOR("menu", "text", menu.text),
    PELK_COLOR("menu", "disabled_text", menu.disabledText),
    PELK_BUTTON("button.normal", normal),
    PELK_BUTTON("button.hot", hot),
    PELK_BUTTON("button.pressed", pressed),
    PELK_BUTTON("button.disabled", disabled),
    PELK_BUTTON("button.focus", focus),
    PELK_COLOR("groupbox", "border", groupbox.border),
    PELK_COLOR("groupbox", "text", groupbox.text),
    PELK_COLOR("tab", "background", tab.background),
    PELK_COLOR("tab", "text", tab.text),
    PELK_COLOR("tab", "selected_background", tab.selectedBackground),
    PELK_COLOR("tab", "selected_text", tab.selectedText),
    PELK_COLOR("tab", "border", tab.border),
    PELK_COLOR("edit", "background", edit.background),
    PELK_COLOR("edit", "text", edit.text),
    PELK_COLOR("edit", "border", edit.border),
    PELK_COLOR("edit", "disabled_background", edit.disabledBackground),
    PELK_COLOR("edit", "disabled_text", edit.disabledText),
    PELK_COLOR("label", "background", label.background),
    PELK_COLOR("label", "text", label.text),
    PELK_COLOR("combobox", "background", combobox.background),
    PELK_COLOR("combobox", "text", combobox.text),
    PELK_COLOR("combobox", "border", combobox.border),
    PELK_COLOR("combobox", "button", combobox.button),
    PELK_COLOR("combobox", "arrow", combobox.arrow),
    PELK_COLOR("radio", "background", radio.background),
    PELK_COLOR("radio", "text", radio.text),
    PELK_COLOR("radio", "ring", radio.ring),
    PELK_COLOR("radio", "mark", radio.mark),
    PELK_COLOR("statusbar", "background", statusbar.background),
    PELK_COLOR("statusbar", "text", statusbar.text),
    PELK_COLOR("statusbar", "border", statusbar.border),
    PELK_COLOR("caption.button", "face", captionButton.face),
    PELK_COLOR("caption.button", "glyph", captionButton.glyph),
    PELK_COLOR("caption.button", "hot_face", captionButton.hotFace),
    PELK_COLOR("caption.button", "hot_glyph", captionButton.hotGlyph),
    PELK_COLOR("caption.button", "pressed_face", captionButton.pressedFace),
    PELK_COLOR("caption.button", "pressed_glyph", captionButton.pressedGlyph),
    PELK_COLOR("caption.button", "disabled_glyph", captionButton.disabledGlyph),
    PELK_COLOR("frame", "active", frame.active),
    PELK_COLOR("frame", "inactive", frame.inactive),
};

#undef PELK_BUTTON
#undef PELK_COLOR
#undef PELK_AT

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) { ++i; continue; }
    int extra = 0;
    unsigned cp = 0;
    if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1Fu; }
    else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0Fu; }
    else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07u; }
    else return false;
    if (s.size() - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseColor(std::string_view v, Color& out) {
  if (v.size() != 7 || v[0] != '#') return false;
  int d[6];
  for (int i = 0; i < 6; ++i) {
    d[i] = hexDigit(v[static_cast<std::size_t>(i) + 1]);
    if (d[i] < 0) return false;
  }
  out = {static_cast<std::uint8_t>(d[0] * 16 + d[1]), static_cast<std::uint8_t>(d[2] * 16 + d[3]),
         static_cast<std::uint8_t>(d[4] * 16 + d[5])};
  return true;
}

bool parseInt(std::string_view v, int min, int max, int& out) {
  if (v.empty() || v.size() > 4) return false;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < min || n > max) return false;
  out = n;
  return true;
}

bool knownSection(std::string_view s) {
  for (const Field& f : kFields) {
    if (s == f.section) return true;
  }
  return false;
}

std::string quoted(std::string_view s) {
  // Keeps messages short and printable whatever the input held.
  std::string q = "'";
  for (char c : s.substr(0, 40)) q += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  if (s.size() > 40) q += "...";
  return q + "'";
}

bool fail(ThemeError& err, int line, std::string msg) {
  err.line = line;
  err.message = std::move(msg);
  return false;
}

}  // namespace

std::string ThemeError::toString() const {
  return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

bool parseTheme(std::string_view text, Theme& out, ThemeError& err) {
  if (text.empty()) return fail(err, 0, "theme text is empty");
  if (text.size() > kMaxThemeText) return fail(err, 0, "theme text is larger than 256 KiB");
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  Theme theme;
  std::vector<int> fieldLine(kFields.size(), 0);  // where each key was set; 0 = not yet
  std::vector<std::string_view> seenSections;
  std::string_view section;
  int lineNo = 0;

  while (!text.empty()) {
    ++lineNo;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (line.size() > kMaxThemeLine) return fail(err, lineNo, "line is longer than 512 bytes");
    for (char c : line) {
      const auto u = static_cast<unsigned char>(c);
      if ((u < 0x20 && c != '\t') || u == 0x7F) return fail(err, lineNo, "control character in text");
    }
    if (!validUtf8(line)) return fail(err, lineNo, "text is not valid UTF-8");

    line = trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;

    if (line[0] == '[') {
      if (line.back() != ']') return fail(err, lineNo, "section header must end with ']'");
      const std::string_view name = trim(line.substr(1, line.size() - 2));
      if (!knownSection(name)) return fail(err, lineNo, "unknown section " + quoted(name));
      for (std::string_view s : seenSections) {
        if (s == name) return fail(err, lineNo, "section [" + std::string(name) + "] appears twice");
      }
      seenSections.push_back(name);
      section = name;
      continue;
    }

    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail(err, lineNo, "expected 'key = value' or '[section]'");
    if (section.empty()) return fail(err, lineNo, "key before the first [section]");
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    const std::string where = " in [" + std::string(section) + "]";
    if (key.empty()) return fail(err, lineNo, "missing key before '='");

    std::size_t idx = kFields.size();
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      if (section == kFields[i].section && key == kFields[i].key) { idx = i; break; }
    }
    if (idx == kFields.size()) return fail(err, lineNo, "unknown key " + quoted(key) + where);
    if (fieldLine[idx] != 0) {
      return fail(err, lineNo, "key " + quoted(key) + where + " already set on line " +
                                   std::to_string(fieldLine[idx]));
    }
    if (value.empty()) return fail(err, lineNo, "key " + quoted(key) + where + " has no value");

    const Field& f = kFields[idx];
    void* dst = f.at(theme);
    switch (f.kind) {
      case Kind::color:
        if (!parseColor(value, *static_cast<Color*>(dst))) {
          return fail(err, lineNo, "bad colour " + quoted(value) + " for " + quoted(key) + ": expected #RRGGBB");
        }
        break;
      case Kind::integer:
        if (!parseInt(value, f.min, f.max, *static_cast<int*>(dst))) {
          return fail(err, lineNo, "bad number " + quoted(value) + " for " + quoted(key) + ": expected " +
                                       std::to_string(f.min) + ".." + std::to_string(f.max));
        }
        break;
      case Kind::text:
        if (value.size() < static_cast<std::size_t>(f.min) || value.size() > static_cast<std::size_t>(f.max)) {
          return fail(err, lineNo, "value for " + quoted(key) + " must be " + std::to_string(f.min) + ".." +
                                       std::to_string(f.max) + " bytes");
        }
        *static_cast<std::string*>(dst) = std::string(value);
        break;
      case Kind::mode:
        if (value == "light") *static_cast<ThemeMode*>(dst) = ThemeMode::light;
        else if (value == "dark") *static_cast<ThemeMode*>(dst) = ThemeMode::dark;
        else return fail(err, lineNo, "bad mode " + quoted(value) + ": expected light or dark");
        break;
    }
    fieldLine[idx] = lineNo;
  }

  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (fieldLine[i] == 0) {
      return fail(err, 0, std::string("missing key '") + kFields[i].key + "' in [" + kFields[i].section + "]");
    }
  }
  out = std::move(theme);
  return true;
}

}  // namespace pelk::kit
