// Readability of the carried skins: every text colour a theme names, measured
// against the background the kit draws it on, by the WCAG 2 contrast ratio.
// Text the user acts on needs 4.5:1; an inactive caption and disabled text
// need 3:1. A failure lists every short pair with its figure, and the run
// prints each skin's lowest ratio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pelk_kit/theme.h"

namespace {

using pelk::kit::Color;
using pelk::kit::Theme;

double channel(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Color c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }

double contrast(Color a, Color b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double kText = 4.5;     // text the user reads and acts on
constexpr double kInactive = 3.0; // inactive caption, disabled text
constexpr double kGlyph = 3.0;    // the caption buttons' glyphs, pictures rather than text

struct Pair {
  const char* what;
  Color (*text)(const Theme&);
  Color (*background)(const Theme&);
  double minimum;
};

// Each text colour with the background the kit paints under it. Disabled
// controls other than buttons borrow the disabled button's text colour, so it
// is measured on every surface it greys out.
const Pair kPairs[] = {
    {"window text", [](const Theme& t) { return t.window.text; }, [](const Theme& t) { return t.window.background; }, kText},
    {"active caption", [](const Theme& t) { return t.caption.activeText; }, [](const Theme& t) { return t.caption.active; }, kText},
    {"menu bar", [](const Theme& t) { return t.menu.text; }, [](const Theme& t) { return t.menu.background; }, kText},
    {"button", [](const Theme& t) { return t.button.normal.text; }, [](const Theme& t) { return t.button.normal.face; }, kText},
    {"hot button", [](const Theme& t) { return t.button.hot.text; }, [](const Theme& t) { return t.button.hot.face; }, kText},
    {"pressed button", [](const Theme& t) { return t.button.pressed.text; }, [](const Theme& t) { return t.button.pressed.face; }, kText},
    {"focused button", [](const Theme& t) { return t.button.focus.text; }, [](const Theme& t) { return t.button.focus.face; }, kText},
    {"group box caption", [](const Theme& t) { return t.groupbox.text; }, [](const Theme& t) { return t.window.background; }, kText},
    {"tab", [](const Theme& t) { return t.tab.text; }, [](const Theme& t) { return t.tab.background; }, kText},
    {"selected tab", [](const Theme& t) { return t.tab.selectedText; }, [](const Theme& t) { return t.tab.selectedBackground; }, kText},
    {"edit", [](const Theme& t) { return t.edit.text; }, [](const Theme& t) { return t.edit.background; }, kText},
    {"label", [](const Theme& t) { return t.label.text; }, [](const Theme& t) { return t.label.background; }, kText},
    {"combo box", [](const Theme& t) { return t.combobox.text; }, [](const Theme& t) { return t.combobox.background; }, kText},
    {"radio/check box", [](const Theme& t) { return t.radio.text; }, [](const Theme& t) { return t.radio.background; }, kText},
    {"status bar", [](const Theme& t) { return t.statusbar.text; }, [](const Theme& t) { return t.statusbar.background; }, kText},
    {"inactive caption", [](const Theme& t) { return t.caption.inactiveText; }, [](const Theme& t) { return t.caption.inactive; }, kInactive},
    {"disabled menu item", [](const Theme& t) { return t.menu.disabledText; }, [](const Theme& t) { return t.menu.background; }, kInactive},
    {"disabled button", [](const Theme& t) { return t.button.disabled.text; }, [](const Theme& t) { return t.button.disabled.face; }, kInactive},
    {"disabled edit", [](const Theme& t) { return t.edit.disabledText; }, [](const Theme& t) { return t.edit.disabledBackground; }, kInactive},
    {"disabled group box", [](const Theme& t) { return t.button.disabled.text; }, [](const Theme& t) { return t.window.background; }, kInactive},
    {"disabled radio/check box", [](const Theme& t) { return t.button.disabled.text; }, [](const Theme& t) { return t.radio.background; }, kInactive},
    {"disabled tab", [](const Theme& t) { return t.button.disabled.text; }, [](const Theme& t) { return t.tab.background; }, kInactive},
    {"disabled selected tab", [](const Theme& t) { return t.button.disabled.text; }, [](const Theme& t) { return t.tab.selectedBackground; }, kInactive},
    {"caption button", [](const Theme& t) { return t.captionButton.glyph; }, [](const Theme& t) { return t.captionButton.face; }, kGlyph},
    {"hot caption button", [](const Theme& t) { return t.captionButton.hotGlyph; }, [](const Theme& t) { return t.captionButton.hotFace; }, kGlyph},
    {"pressed caption button", [](const Theme& t) { return t.captionButton.pressedGlyph; }, [](const Theme& t) { return t.captionButton.pressedFace; }, kGlyph},
    {"disabled caption button", [](const Theme& t) { return t.captionButton.disabledGlyph; }, [](const Theme& t) { return t.caption.active; }, kInactive},
};

std::string hex(Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

std::string skinName(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// The formula itself, on colours whose ratios are well known: if it were
// wrong, the table below would pass or fail for the wrong reason.
TEST(ContrastRatio, MatchesKnownFigures) {
  struct Case {
    Color a, b;
    double ratio;
  };
  const Case cases[] = {
      {{0, 0, 0}, {255, 255, 255}, 21.0},
      {{255, 255, 255}, {0, 0, 0}, 21.0},  // order does not matter
      {{0x77, 0x77, 0x77}, {255, 255, 255}, 4.48},
      {{0x76, 0x76, 0x76}, {255, 255, 255}, 4.54},
      {{255, 0, 0}, {255, 255, 255}, 4.00},
      {{0, 0, 255}, {255, 255, 255}, 8.59},
      {{0x2F, 0x6F, 0xD0}, {0x2F, 0x6F, 0xD0}, 1.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(contrast(c.a, c.b), c.ratio, 0.01) << hex(c.a) << " on " << hex(c.b);
}

TEST(ThemeContrast, EveryCarriedSkinMeetsTheRatios) {
  int pairs = 0;
  std::ostringstream shortfalls, summary;
  int shortCount = 0;
  for (int n = 1; n <= PELK_SKIN_COUNT; ++n) {
    const std::string path = std::string(PELK_SKIN_SOURCE_DIR) + "/" + skinName(n) + ".theme";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "cannot open " << path;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Theme t;
    pelk::kit::ThemeError err;
    ASSERT_TRUE(pelk::kit::parseTheme(text, t, err)) << path << ": " << err.toString();

    double lowest = 99;
    const char* lowestWhat = "";
    int skinShort = 0;
    for (const Pair& p : kPairs) {
      ++pairs;
      const Color fg = p.text(t), bg = p.background(t);
      const double r = contrast(fg, bg);
      if (r < lowest) {
        lowest = r;
        lowestWhat = p.what;
      }
      if (r < p.minimum) {
        ++skinShort;
        char line[200];
        std::snprintf(line, sizeof line, "skin %02d %-16s %-26s %s on %s  %5.2f:1 (needs %.1f:1)\n", n, t.name.c_str(),
                      p.what, hex(fg).c_str(), hex(bg).c_str(), r, p.minimum);
        shortfalls << line;
      }
    }
    shortCount += skinShort;
    char line[160];
    std::snprintf(line, sizeof line, "skin %02d %-16s %-5s lowest %5.2f:1 (%s), %d short\n", n, t.name.c_str(),
                  t.mode == pelk::kit::ThemeMode::dark ? "dark" : "light", lowest, lowestWhat, skinShort);
    summary << line;
  }
  std::printf("%s%d of %d pairs short\n", summary.str().c_str(), shortCount, pairs);
  EXPECT_EQ(shortCount, 0) << "pairs below their contrast ratio:\n" << shortfalls.str();
}

}  // namespace
