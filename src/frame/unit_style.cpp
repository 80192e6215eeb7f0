// How each kind of unit is made (see unit_style.h).
#include "frame/unit_style.h"

namespace pelk::unit_style {

using namespace bits;

std::uint32_t borderExStyle(BorderStyle style) {
  switch (style) {
    case BorderStyle::sunken: return kClientEdge;
    case BorderStyle::raised: return kWindowEdge | kDlgModalFrame;
    case BorderStyle::shallowSunken: return kStaticEdge;
    case BorderStyle::none: break;
  }
  return 0;
}

Style of(const layout::Unit& unit) {
  using layout::Kind;
  const auto has = [&unit](std::uint32_t flag) { return (unit.flags & flag) != 0; };
  Style s{WindowClass::label, kChild | kVisible | kClipSiblings, 0, true};
  if (has(layout::kDisabled)) s.style |= kDisabled;
  if (has(layout::kTabStop)) s.style |= kTabStop;
  if (has(layout::kGroupStart)) s.style |= kGroup;
  switch (unit.kind) {
    case Kind::button:
      s.windowClass = WindowClass::button;
      s.style |= kPushButton | (has(layout::kMultiLine) ? kButtonLines | kCenter | kVCenter : 0);
      break;
    case Kind::radioButton:
      s.windowClass = WindowClass::button;
      s.style |= kAutoRadio;
      break;
    case Kind::groupBox:
      // A container: its units are tab stops of the main window, as if
      // they were its own, and it does not paint over them.
      s.windowClass = WindowClass::button;
      s.style |= kGroupBox | kClipChildren;
      s.exStyle |= kControlParent;
      break;
    case Kind::tabControl:
      s.windowClass = WindowClass::tabControl;  // its text is its one tab's
      s.style |= kClipChildren;
      s.exStyle |= kControlParent;
      s.startsWithText = false;
      break;
    case Kind::editBox:
      s.windowClass = WindowClass::edit;
      s.style |= kAutoHScroll;
      if (has(layout::kMultiLine)) s.style |= kEditLines | kWantReturn | kAutoVScroll;
      if (has(layout::kUpperCase)) s.style |= kUpperCase;
      if (has(layout::kNumberOnly)) s.style |= kNumber;
      s.exStyle |= borderExStyle(unit.borderStyle);
      break;
    case Kind::label:
      // A one-line label stands in the middle of its height, level with the
      // edit box or combo box beside it; the overlapping rectangles of the
      // speed row (标签7, the speed box, 标签2, then 标签3 just under the
      // box) only line up that way. Wrapped labels start at the top.
      s.style |= kNoPrefix | (has(layout::kWordWrap) ? kLeft : kLeftNoWrap | kCenterImage);
      break;
    case Kind::comboBox:
      s.windowClass = WindowClass::comboBox;  // its text is its list's entries
      s.style |= kDropDownList | kVScroll;
      s.startsWithText = false;
      break;
    case Kind::statusBar:
      // Placed by the layout like every unit, not docked by itself.
      s.windowClass = WindowClass::statusBar;
      s.style |= kNoResize | kNoParentAlign | kNoDivider;
      break;
    case Kind::browser: s.windowClass = WindowClass::browserPane; break;
  }
  return s;
}

}  // namespace pelk::unit_style
