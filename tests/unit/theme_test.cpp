// The theme text parser: what it accepts, what it refuses and where it says
// the problem is.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "pelk_kit/theme.h"

namespace {

using pelk::kit::Color;
using pelk::kit::Theme;
using pelk::kit::ThemeError;

// Every colour key, written by hand from THEME_FORMAT.md.
const std::vector<std::pair<std::string, std::vector<std::string>>> kColorKeys = {
    {"window", {"background", "text"}},
    {"caption", {"active", "active_text", "inactive", "inactive_text"}},
    {"menu", {"background", "text", "disabled_text"}},
    {"button.normal", {"face", "text", "border"}},
    {"button.hot", {"face", "text", "border"}},
    {"button.pressed", {"face", "text", "border"}},
    {"button.disabled", {"face", "text", "border"}},
    {"button.focus", {"face", "text", "border"}},
    {"groupbox", {"border", "text"}},
    {"tab", {"background", "text", "selected_background", "selected_text", "border"}},
    {"edit", {"background", "text", "border", "disabled_background", "disabled_text"}},
    {"label", {"background", "text"}},
    {"combobox", {"background", "text", "border", "button", "arrow"}},
    {"radio", {"background", "text", "ring", "mark"}},
    {"statusbar", {"background", "text", "border"}},
    {"caption.button", {"face", "glyph", "hot_face", "hot_glyph", "pressed_face", "pressed_glyph", "disabled_glyph"}},
    {"frame", {"active", "inactive"}},
};

// Each colour key gets its own colour #0000NN, NN = its position.
std::string numberedTheme() {
  std::string t =
      "[theme]\nname = Numbered\nmode = dark\n"
      "[font]\nface = Tahoma\nsize = 11\n"
      "[metrics]\nborder = 3\nradius = 7\n";
  int n = 1;
  for (const auto& [section, keys] : kColorKeys) {
    t += "[" + section + "]\n";
    for (const std::string& k : keys) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "#%06X", n++);
      t += k + " = " + hex + "\n";
    }
  }
  return t;
}

std::vector<Color> allColors(const Theme& t) {
  const auto& b = t.button;
  return {t.window.background, t.window.text,
          t.caption.active, t.caption.activeText, t.caption.inactive, t.caption.inactiveText,
          t.menu.background, t.menu.text, t.menu.disabledText,
          b.normal.face, b.normal.text, b.normal.border, b.hot.face, b.hot.text, b.hot.border,
          b.pressed.face, b.pressed.text, b.pressed.border, b.disabled.face, b.disabled.text, b.disabled.border,
          b.focus.face, b.focus.text, b.focus.border,
          t.groupbox.border, t.groupbox.text,
          t.tab.background, t.tab.text, t.tab.selectedBackground, t.tab.selectedText, t.tab.border,
          t.edit.background, t.edit.text, t.edit.border, t.edit.disabledBackground, t.edit.disabledText,
          t.label.background, t.label.text,
          t.combobox.background, t.combobox.text, t.combobox.border, t.combobox.button, t.combobox.arrow,
          t.radio.background, t.radio.text, t.radio.ring, t.radio.mark,
          t.statusbar.background, t.statusbar.text, t.statusbar.border,
          t.captionButton.face, t.captionButton.glyph, t.captionButton.hotFace, t.captionButton.hotGlyph,
          t.captionButton.pressedFace, t.captionButton.pressedGlyph, t.captionButton.disabledGlyph,
          t.frame.active, t.frame.inactive};
}

int lineOf(const std::string& text, const std::string& needle) {
  const std::size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ThemeParser, EveryKeyLandsInItsOwnField) {
  Theme t;
  ThemeError err;
  ASSERT_TRUE(pelk::kit::parseTheme(numberedTheme(), t, err)) << err.toString();
  const std::vector<Color> colors = allColors(t);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const Color want{0, static_cast<std::uint8_t>((i + 1) >> 8), static_cast<std::uint8_t>(i + 1)};
    EXPECT_EQ(colors[i], want) << "colour field " << i;
  }
  EXPECT_EQ(t.name, "Numbered");
  EXPECT_EQ(t.mode, pelk::kit::ThemeMode::dark);
  EXPECT_EQ(t.font.face, "Tahoma");
  EXPECT_EQ(t.font.size, 11);
  EXPECT_EQ(t.metrics.border, 3);
  EXPECT_EQ(t.metrics.radius, 7);
}

TEST(ThemeParser, AcceptsHarmlessVariations) {
  const std::string base = numberedTheme();
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"CRLF line ends", [&] { std::string s; for (char c : base) { if (c == '\n') s += '\r'; s += c; } return s; }()},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF" + base},
      {"comments and blank lines", "# top\n\n; also a comment\n" + replaced(base, "[font]\n", "[font]\n   # indented\n\n")},
      {"spaces and tabs around =", replaced(base, "size = 11", " \tsize\t=\t11  ")},
      {"lower-case hex", replaced(base, "background = #000001", "background = #00000a")},
      {"no final newline", base.substr(0, base.size() - 1)},
      {"spaces inside section brackets", replaced(base, "[font]", "[ font ]")},
      {"CJK font face", replaced(base, "face = Tahoma", "face = \xE5\xAE\x8B\xE4\xBD\x93")},
      {"sections in another order", replaced(base, "[theme]\nname = Numbered\nmode = dark\n", "") + "[theme]\nmode = dark\nname = Numbered\n"},
  };
  for (const auto& [what, text] : cases) {
    Theme t;
    ThemeError err;
    EXPECT_TRUE(pelk::kit::parseTheme(text, t, err)) << what << ": " << err.toString();
  }
}

TEST(ThemeParser, RefusesBadTextWithLineAndReason) {
  const std::string base = numberedTheme();
  const std::string longName(64, 'n');
  const std::string longFace(32, 'f');
  struct Case {
    const char* what;
    std::string text;
    std::string lineOfText;  // the text whose line is reported; empty = line 0
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"short colour", replaced(base, "text = #000002", "text = #00002"), "text = #00002", "bad colour"},
      {"long colour", replaced(base, "text = #000002", "text = #0000020"), "text = #0000020", "bad colour"},
      {"colour without #", replaced(base, "text = #000002", "text = 0000002"), "text = 0000002", "bad colour"},
      {"non-hex colour", replaced(base, "text = #000002", "text = #00G002"), "text = #00G002", "bad colour"},
      {"colour with trailing word", replaced(base, "text = #000002", "text = #000002 red"), "text = #000002 red", "bad colour"},
      {"colour name", replaced(base, "text = #000002", "text = red"), "text = red", "bad colour"},
      {"unknown key", replaced(base, "text = #000002", "colour = #000002"), "colour = #000002", "unknown key"},
      {"key from another section", replaced(base, "text = #000002", "face = #000002"), "face = #000002", "unknown key"},
      {"unknown section", replaced(base, "[label]", "[labels]"), "[labels]", "unknown section"},
      {"empty section name", replaced(base, "[label]", "[]"), "[]", "unknown section"},
      {"unclosed section", replaced(base, "[label]", "[label"), "[label", "must end with"},
      {"repeated section", base + "[font] \n", "[font] ", "appears twice"},
      {"repeated key", replaced(base, "size = 11\n", "size = 11\nsize = 12\n"), "size = 12", "already set on line"},
      {"key before any section", "size = 9\n" + base, "size = 9", "before the first"},
      {"line without =", replaced(base, "size = 11", "size 11"), "size 11", "expected 'key = value'"},
      {"empty key", replaced(base, "size = 11", "= 11"), "= 11", "missing key before"},
      {"empty value", replaced(base, "size = 11", "size ="), "size =", "has no value"},
      {"font size too small", replaced(base, "size = 11", "size = 5"), "size = 5", "bad number"},
      {"font size too big", replaced(base, "size = 11", "size = 37"), "size = 37", "bad number"},
      {"negative number", replaced(base, "border = 3", "border = -1"), "border = -1", "bad number"},
      {"number with exponent", replaced(base, "radius = 7", "radius = 1e1"), "radius = 1e1", "bad number"},
      {"huge number", replaced(base, "radius = 7", "radius = 99999999999999999999"), "radius = 9999", "bad number"},
      {"bad mode", replaced(base, "mode = dark", "mode = grey"), "mode = grey", "bad mode"},
      {"name too long", replaced(base, "name = Numbered", "name = " + longName), "name = nnn", "must be 1..63 bytes"},
      {"face too long", replaced(base, "face = Tahoma", "face = " + longFace), "face = fff", "must be 1..31 bytes"},
      {"control character", replaced(base, "name = Numbered", "name = Num\x01" "bered"), "name = Num", "control character"},
      {"NUL byte", replaced(base, "name = Numbered", std::string("name = Num\0bered", 16)), "name = Num", "control character"},
      {"invalid UTF-8", replaced(base, "name = Numbered", "name = \xC3\x28"), "name = \xC3", "not valid UTF-8"},
      {"overlong UTF-8", replaced(base, "name = Numbered", "name = \xC0\xAF"), "name = \xC0", "not valid UTF-8"},
      {"UTF-8 surrogate", replaced(base, "name = Numbered", "name = \xED\xA0\x80"), "name = \xED", "not valid UTF-8"},
      {"very long line", base + "# " + std::string(600, 'x') + "\n", "# xxxx", "longer than 512"},
      {"missing key", replaced(base, "border = #00000C\n", ""), "", "missing key 'border' in [button.normal]"},
      {"missing section", replaced(base, "[metrics]\nborder = 3\nradius = 7\n", ""), "", "missing key 'border' in [metrics]"},
      {"empty text", "", "", "empty"},
      {"only comments", "# nothing\n", "", "missing key"},
  };
  for (const Case& c : cases) {
    Theme t;
    t.name = "untouched";
    ThemeError err;
    EXPECT_FALSE(pelk::kit::parseTheme(c.text, t, err)) << c.what;
    EXPECT_EQ(t.name, "untouched") << c.what;
    EXPECT_NE(err.message.find(c.reason), std::string::npos) << c.what << ": got " << err.toString();
    const int line = c.lineOfText.empty() ? 0 : lineOf(c.text, c.lineOfText);
    EXPECT_EQ(err.line, line) << c.what << ": " << err.toString();
  }
}

TEST(ThemeParser, ErrorTextNamesTheLine) {
  ThemeError err;
  Theme t;
  const std::string text = "[theme]\nname = x\nmode = purple\n";
  ASSERT_FALSE(pelk::kit::parseTheme(text, t, err));
  EXPECT_EQ(err.toString().rfind("line 3: ", 0), 0u) << err.toString();
}

TEST(ThemeParser, OversizedTextIsRefusedBeforeParsing) {
  std::string text = numberedTheme();
  text += std::string(pelk::kit::kMaxThemeText, '\n');
  Theme t;
  ThemeError err;
  EXPECT_FALSE(pelk::kit::parseTheme(text, t, err));
  EXPECT_EQ(err.line, 0);
}

// Random edits of a valid theme: the parser must either accept or explain,
// with a line number inside the text, and never crash.
TEST(ThemeParser, RandomEditsGiveAnAnswerNotACrash) {
  const std::string base = numberedTheme();
  const int lines = static_cast<int>(std::count(base.begin(), base.end(), '\n')) + 1;
  std::mt19937 rng(3);
  for (int i = 0; i < 5000; ++i) {
    std::string s = base;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = rng() % s.size();
      switch (rng() % 3) {
        case 0: s[at] = static_cast<char>(rng()); break;
        case 1: s.erase(at, 1 + rng() % 8); break;
        default: s.insert(at, 1, "=[]#\n\r \xC3"[rng() % 9]); break;
      }
      if (s.empty()) s = "x";
    }
    Theme t;
    ThemeError err;
    if (!pelk::kit::parseTheme(s, t, err)) {
      EXPECT_FALSE(err.message.empty());
      EXPECT_GE(err.line, 0);
      EXPECT_LE(err.line, lines + 8 * edits);
    }
  }
}

}  // namespace
