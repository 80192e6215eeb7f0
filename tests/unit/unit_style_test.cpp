// How the layout's units are made: the kind and flags of a unit give its
// window class and styles, and the table's units come out as a dialog's do.
#include "frame/unit_style.h"

#include <gtest/gtest.h>

#include "frame/layout.h"

namespace {

using namespace pelk;
using namespace pelk::unit_style::bits;
using layout::Kind;
using unit_style::WindowClass;

layout::Unit unitOf(Kind kind, std::uint32_t flags, BorderStyle border = BorderStyle::none) {
  return layout::Unit{L"test", Role::count, kind, 900, 0, 0, 0, 10, 10, L"text", flags, border, layout::FontId::standard};
}

TEST(UnitStyle, EachKindAndFlagGivesItsClassAndStyles) {
  struct Case {
    const char* what;
    layout::Unit unit;
    WindowClass windowClass;
    std::uint32_t styleHas, styleLacks, exStyle;
    bool startsWithText;
  };
  const std::uint32_t lines = kButtonLines | kCenter | kVCenter;
  const Case cases[] = {
      {"push button", unitOf(Kind::button, 0), WindowClass::button, 0, lines | kAutoRadio | kGroupBox, 0, true},
      {"two-line button", unitOf(Kind::button, layout::kMultiLine), WindowClass::button, lines, 0, 0, true},
      {"radio button", unitOf(Kind::radioButton, layout::kGroupStart | layout::kTabStop), WindowClass::button,
       kAutoRadio | kGroup | kTabStop, kDisabled, 0, true},
      {"group box", unitOf(Kind::groupBox, 0), WindowClass::button, kGroupBox | kClipChildren, 0, kControlParent, true},
      {"tab control", unitOf(Kind::tabControl, 0), WindowClass::tabControl, kClipChildren, 0, kControlParent, false},
      {"one-line edit box", unitOf(Kind::editBox, 0, BorderStyle::sunken), WindowClass::edit, kAutoHScroll,
       kEditLines | kWantReturn | kUpperCase | kNumber, kClientEdge, true},
      {"key box", unitOf(Kind::editBox, layout::kMultiLine | layout::kUpperCase, BorderStyle::shallowSunken),
       WindowClass::edit, kEditLines | kWantReturn | kAutoVScroll | kUpperCase, kNumber, kStaticEdge, true},
      {"number box, disabled", unitOf(Kind::editBox, layout::kNumberOnly | layout::kDisabled, BorderStyle::raised),
       WindowClass::edit, kNumber | kDisabled, kUpperCase, kWindowEdge | kDlgModalFrame, true},
      {"one-line label", unitOf(Kind::label, 0), WindowClass::label, kLeftNoWrap | kCenterImage | kNoPrefix, 0, 0, true},
      {"wrapped label", unitOf(Kind::label, layout::kWordWrap), WindowClass::label, kNoPrefix,
       kLeftNoWrap | kCenterImage, 0, true},
      {"drop-down list", unitOf(Kind::comboBox, 0), WindowClass::comboBox, kDropDownList | kVScroll, 0, 0, false},
      {"status bar", unitOf(Kind::statusBar, 0), WindowClass::statusBar, kNoResize | kNoParentAlign | kNoDivider, 0, 0,
       true},
      {"browser pane", unitOf(Kind::browser, 0), WindowClass::browserPane, 0, kClipChildren, 0, true},
  };
  for (const Case& c : cases) {
    const unit_style::Style s = unit_style::of(c.unit);
    EXPECT_EQ(s.windowClass, c.windowClass) << c.what;
    EXPECT_EQ(s.style & (kChild | kVisible | kClipSiblings), kChild | kVisible | kClipSiblings) << c.what;
    EXPECT_EQ(s.style & c.styleHas, c.styleHas) << c.what;
    EXPECT_EQ(s.style & c.styleLacks, 0u) << c.what;
    EXPECT_EQ(s.exStyle, c.exStyle) << c.what;
    EXPECT_EQ(s.startsWithText, c.startsWithText) << c.what;
  }
}

TEST(UnitStyle, EachBorderStyleSetsBorderBitsOfItsOwnOnlyAndNoneSetsNone) {
  EXPECT_EQ(unit_style::borderExStyle(BorderStyle::none), 0u);
  const BorderStyle drawn[] = {BorderStyle::sunken, BorderStyle::raised, BorderStyle::shallowSunken};
  for (BorderStyle a : drawn) {
    const std::uint32_t bitsOfA = unit_style::borderExStyle(a);
    EXPECT_NE(bitsOfA, 0u);
    // Only bits the border change clears again, or a style change would
    // leave part of the old border behind.
    EXPECT_EQ(bitsOfA & ~unit_style::kBorderExStyles, 0u);
    for (BorderStyle b : drawn) {
      if (a != b) {
        EXPECT_NE(bitsOfA, unit_style::borderExStyle(b));
      }
    }
  }
}

TEST(UnitStyle, EveryUnitIsAVisibleChildAndEveryContainerIsAControlParentClippingItsUnits) {
  for (const layout::Unit& unit : layout::units()) {
    const unit_style::Style s = unit_style::of(unit);
    EXPECT_EQ(s.style & (kChild | kVisible), kChild | kVisible) << "unit " << unit.id;
    bool holdsUnits = false;
    for (const layout::Unit& other : layout::units()) holdsUnits = holdsUnits || other.container == unit.id;
    if (holdsUnits) {
      EXPECT_NE(s.exStyle & kControlParent, 0u) << "unit " << unit.id << " holds units Tab cannot reach";
      EXPECT_NE(s.style & kClipChildren, 0u) << "unit " << unit.id << " paints over its units";
    }
  }
}

}  // namespace
