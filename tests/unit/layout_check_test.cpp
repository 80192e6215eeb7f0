// The layout, timer and menu tables: the compile-time container check (a
// unit whose container is missing, comes later or cannot hold units, or a
// repeated ID, is refused), and the rules the runtime relies on when it
// builds the window from them and routes events by role.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/wiring.h"
#include "frame/layout.h"
#include "frame/menu.h"

namespace pelk::layout {
namespace {

Unit unit(int id, Kind kind, int container) {
  return Unit{L"", Role::count, kind, id, container, 0, 0, 1, 1, L"", 0, BorderStyle::none, FontId::standard};
}

TEST(LayoutCheck, ContainersMustExistBeforeTheirUnitsAndHoldUnits) {
  struct Case {
    const char* what;
    std::vector<Unit> table;
    bool valid;
  };
  const Case cases[] = {
      {"client area only", {unit(1, Kind::button, 0), unit(2, Kind::label, 0)}, true},
      {"group box then its unit", {unit(1, Kind::groupBox, 0), unit(2, Kind::button, 1)}, true},
      {"tab, group box in it, unit in that", {unit(1, Kind::tabControl, 0), unit(2, Kind::groupBox, 1),
                                               unit(3, Kind::editBox, 2)}, true},
      {"container missing", {unit(1, Kind::groupBox, 0), unit(2, Kind::button, 9)}, false},
      {"container after its unit", {unit(2, Kind::button, 1), unit(1, Kind::groupBox, 0)}, false},
      {"container is a button", {unit(1, Kind::button, 0), unit(2, Kind::label, 1)}, false},
      {"repeated ID", {unit(1, Kind::button, 0), unit(1, Kind::label, 0)}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(containersComeFirst(c.table), c.valid) << c.what;
}

TEST(LayoutCheck, EveryWiredRoleHasTheUnitTimerOrMenuEntryItsEventsComeFrom) {
  // The runtime raises an event only for a role it finds in these tables; a
  // binding whose role is in none of them would never run.
  for (const Binding& b : wiringTable()) {
    int sources = b.role == Role::mainWindow ? 1 : 0;
    for (const Unit& u : units()) sources += u.role == b.role;
    for (const Timer& t : timers()) sources += t.role == b.role;
    for (const MenuEntry& m : kMenuEntries) sources += m.caption && m.role == b.role;
    EXPECT_EQ(sources, 1) << "role " << static_cast<int>(b.role) << " must come from exactly one place";
  }
}

TEST(LayoutCheck, IdsAreUniqueAndEachRoleHasOneUnit) {
  // Units and menu entries both arrive as WM_COMMAND; timers as WM_TIMER,
  // below the runtime's own timer IDs (0x7000 on).
  std::set<int> commandIds, timerIds;
  std::set<Role> roles;
  for (const Unit& u : units()) {
    EXPECT_TRUE(commandIds.insert(u.id).second) << "unit ID " << u.id;
    if (u.role != Role::count) {
      EXPECT_TRUE(roles.insert(u.role).second) << "role " << static_cast<int>(u.role);
    }
    EXPECT_EQ(findUnit(u.id), &u);
  }
  for (const MenuEntry& m : kMenuEntries) {
    if (!m.caption) {
      EXPECT_EQ(m.role, Role::count) << "a separator raises no event";
      continue;
    }
    EXPECT_TRUE(commandIds.insert(m.id).second) << "menu ID " << m.id;
    EXPECT_TRUE(roles.insert(m.role).second) << "role " << static_cast<int>(m.role);
    EXPECT_EQ(findMenuEntry(m.id), &m);
  }
  for (const Timer& t : timers()) {
    EXPECT_TRUE(timerIds.insert(t.id).second) << "timer ID " << t.id;
    EXPECT_GT(t.id, 0);
    EXPECT_LT(t.id, 0x7000);
    EXPECT_TRUE(roles.insert(t.role).second) << "role " << static_cast<int>(t.role);
  }
  EXPECT_EQ(findMenuEntry(0), nullptr) << "the separator's 0 is no entry";
}

TEST(LayoutCheck, EveryUnitHasASizeAndOnlyEditBoxesABorderStyle) {
  // A rectangle with no size would make a unit that can never be seen or
  // clicked; a border style on another kind would never be drawn.
  for (const Unit& u : units()) {
    EXPECT_GT(u.width, 0) << u.id;
    EXPECT_GT(u.height, 0) << u.id;
    if (u.kind != Kind::editBox) {
      EXPECT_EQ(u.borderStyle, BorderStyle::none) << "only edit boxes have a border style";
    }
  }
}

}  // namespace
}  // namespace pelk::layout
