// The main window declared as data: one table of units at 96 DPI. It is the
// one place that joins a unit's stored name, role, kind, container, rectangle,
// texts and flags; the runtime builds the window from it and nothing else.
#pragma once

#include <cstdint>
#include <span>

#include "core/port.h"

namespace pelk::layout {

enum class Kind { button, editBox, label, groupBox, tabControl, comboBox, radioButton, statusBar, browser };

enum class FontId { standard, crosshair, refreshGame };

// Flags of a unit, as the layout stores them.
enum Flag : std::uint32_t {
  kDisabled = 1u << 0,
  kTabStop = 1u << 1,
  kMultiLine = 1u << 2,
  kUpperCase = 1u << 3,
  kNumberOnly = 1u << 4,
  kWordWrap = 1u << 5,
  kGroupStart = 1u << 6,
  kChecked = 1u << 7,
  kRedText = 1u << 8,
};

struct Unit {
  const wchar_t* name;  // the stored unit name, e.g. L"编辑框1_按键速度"
  Role role;            // Role::count for inert units
  Kind kind;
  int id;               // control ID (unit_ids.h)
  int container;        // control ID of the container, 0 for the client area
  int x, y, width, height;
  const wchar_t* text;  // caption, content, or entries separated by '\n' for the combo box
  std::uint32_t flags;
  int borderStyle;      // edit boxes: 1 sunken, 3 shallow sunken
  FontId font;
};

struct Timer {
  const wchar_t* name;
  Role role;
  int id;
};

// Client area of the main window at 96 DPI.
inline constexpr int kClientWidth = 999;
inline constexpr int kClientHeight = 729;
inline constexpr int kWindowLeft = 50;
inline constexpr int kWindowTop = 50;

// Status bar panel widths at 96 DPI and their texts.
inline constexpr int kStatusPanelWidths[] = {180, 800};
extern const wchar_t* const kStatusPanelTexts[2];

std::span<const Unit> units();
std::span<const Timer> timers();
const Unit* findUnit(int id);
const Unit* findUnit(Role role);

}  // namespace pelk::layout
