// The main window declared as data: one table of units at 96 DPI. It is the
// one place that joins a unit's stored name, role, kind, container, rectangle,
// texts and flags; the runtime builds the window from it and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/port.h"
#include "core/window_facts.h"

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
  BorderStyle borderStyle;  // edit boxes only
  FontId font;
};

struct Timer {
  const wchar_t* name;
  Role role;
  int id;
};

// Client area of the main window at 96 DPI.
inline constexpr int kClientWidth = PELK_CLIENT_WIDTH;
inline constexpr int kClientHeight = PELK_CLIENT_HEIGHT;
inline constexpr int kWindowLeft = 50;
inline constexpr int kWindowTop = 50;

// How many units the table holds; the runtime keeps one slot per unit.
inline constexpr std::size_t kUnitCount = 29;

// Whether every unit's container is the client area (0) or a group box or tab
// control that comes earlier in `table`, and every ID is unique. The runtime
// creates units in table order, so a container must exist before its units;
// the table is checked against this when it is compiled.
constexpr bool containersComeFirst(std::span<const Unit> table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    bool found = table[i].container == 0;
    for (std::size_t j = 0; j < i; ++j) {
      if (table[j].id == table[i].id) return false;
      if (table[j].id == table[i].container)
        found = table[j].kind == Kind::groupBox || table[j].kind == Kind::tabControl;
    }
    if (!found) return false;
  }
  return true;
}

// Status bar panel widths at 96 DPI and their texts.
inline constexpr int kStatusPanelWidths[] = {180, 800};
extern const wchar_t* const kStatusPanelTexts[2];

std::span<const Unit> units();
std::span<const Timer> timers();
const Unit* findUnit(int id);
const Unit* findUnit(Role role);

}  // namespace pelk::layout
