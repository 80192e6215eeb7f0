// How a unit of the layout table is made: its window class, styles and
// whether it starts with the table's text. Pure data from the table, so the
// mapping is tested on the host. The bits are the system's own window and
// control styles, by the values Windows documents for them (winuser.h,
// commctrl.h); frame/win32/main_window.cpp checks each against the system's
// headers when it is compiled.
#pragma once

#include <cstdint>

#include "core/port.h"
#include "frame/layout.h"

namespace pelk::unit_style {

namespace bits {
// Every window.
inline constexpr std::uint32_t kChild = 0x40000000;         // WS_CHILD
inline constexpr std::uint32_t kVisible = 0x10000000;       // WS_VISIBLE
inline constexpr std::uint32_t kDisabled = 0x08000000;      // WS_DISABLED
inline constexpr std::uint32_t kClipSiblings = 0x04000000;  // WS_CLIPSIBLINGS
inline constexpr std::uint32_t kClipChildren = 0x02000000;  // WS_CLIPCHILDREN
inline constexpr std::uint32_t kVScroll = 0x00200000;       // WS_VSCROLL
inline constexpr std::uint32_t kGroup = 0x00020000;         // WS_GROUP
inline constexpr std::uint32_t kTabStop = 0x00010000;       // WS_TABSTOP
// Buttons.
inline constexpr std::uint32_t kPushButton = 0x0;       // BS_PUSHBUTTON
inline constexpr std::uint32_t kGroupBox = 0x7;         // BS_GROUPBOX
inline constexpr std::uint32_t kAutoRadio = 0x9;        // BS_AUTORADIOBUTTON
inline constexpr std::uint32_t kCenter = 0x300;         // BS_CENTER
inline constexpr std::uint32_t kVCenter = 0xC00;        // BS_VCENTER
inline constexpr std::uint32_t kButtonLines = 0x2000;   // BS_MULTILINE
// Edit boxes.
inline constexpr std::uint32_t kEditLines = 0x4;        // ES_MULTILINE
inline constexpr std::uint32_t kUpperCase = 0x8;        // ES_UPPERCASE
inline constexpr std::uint32_t kAutoVScroll = 0x40;     // ES_AUTOVSCROLL
inline constexpr std::uint32_t kAutoHScroll = 0x80;     // ES_AUTOHSCROLL
inline constexpr std::uint32_t kWantReturn = 0x1000;    // ES_WANTRETURN
inline constexpr std::uint32_t kNumber = 0x2000;        // ES_NUMBER
// Labels.
inline constexpr std::uint32_t kLeft = 0x0;             // SS_LEFT
inline constexpr std::uint32_t kLeftNoWrap = 0xC;       // SS_LEFTNOWORDWRAP
inline constexpr std::uint32_t kNoPrefix = 0x80;        // SS_NOPREFIX
inline constexpr std::uint32_t kCenterImage = 0x200;    // SS_CENTERIMAGE
// Drop-down lists and the status bar.
inline constexpr std::uint32_t kDropDownList = 0x3;     // CBS_DROPDOWNLIST
inline constexpr std::uint32_t kNoResize = 0x4;         // CCS_NORESIZE
inline constexpr std::uint32_t kNoParentAlign = 0x8;    // CCS_NOPARENTALIGN
inline constexpr std::uint32_t kNoDivider = 0x40;       // CCS_NODIVIDER
// Extended styles.
inline constexpr std::uint32_t kDlgModalFrame = 0x1;    // WS_EX_DLGMODALFRAME
inline constexpr std::uint32_t kWindowEdge = 0x100;     // WS_EX_WINDOWEDGE
inline constexpr std::uint32_t kClientEdge = 0x200;     // WS_EX_CLIENTEDGE
inline constexpr std::uint32_t kControlParent = 0x10000;  // WS_EX_CONTROLPARENT
inline constexpr std::uint32_t kStaticEdge = 0x20000;   // WS_EX_STATICEDGE
}  // namespace bits

// The extended styles an edit box's border style may set, and which of them
// each style sets.
inline constexpr std::uint32_t kBorderExStyles =
    bits::kClientEdge | bits::kStaticEdge | bits::kWindowEdge | bits::kDlgModalFrame;
std::uint32_t borderExStyle(BorderStyle style);

// The system's window classes the units are made of, and our own pane.
enum class WindowClass { label, button, edit, comboBox, tabControl, statusBar, browserPane };

struct Style {
  WindowClass windowClass;
  std::uint32_t style;
  std::uint32_t exStyle;
  bool startsWithText;  // false: the unit's text is put in another way (items, panels), or none
};

Style of(const layout::Unit& unit);

}  // namespace pelk::unit_style
