// The layout table's compile-time check: a unit whose container is missing,
// comes later or cannot hold units, or a repeated ID, is refused.
#include <gtest/gtest.h>

#include <vector>

#include "frame/layout.h"

namespace pelk::layout {
namespace {

Unit unit(int id, Kind kind, int container) {
  return Unit{L"", Role::count, kind, id, container, 0, 0, 1, 1, L"", 0, 0, FontId::standard};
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

TEST(LayoutCheck, TheProgramsTableHoldsAndFillsEverySlot) {
  EXPECT_TRUE(containersComeFirst(units()));
  EXPECT_EQ(units().size(), kUnitCount);
}

}  // namespace
}  // namespace pelk::layout
