// The island grid data: whole-grid writes of the wrong length (none included) are refused with
// the error line and keep the old cells; single writes outside 0..3599 are ignored silently.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Scenode.h"
#include "island/grid/ZireIslandGridGizmos.h"
#include "support/EngineTest.h"

namespace vg::island {
namespace {

// Writes cells into a fresh grid component and reads them back, using the captured log to tell a
// refused write from an accepted one. The cells start at 0, so a test seeds known values first and
// clears the log just before the calls it judges.
constexpr const char* kLengthError = "[ZireIslandGridGizmos] Invalid grid data length. Expected 3600.";

class ZireIslandGridGizmosTest : public vg::test::EngineTest {
 protected:
  ZireIslandGridGizmos* MakeGrid() {
    return engine::Scenode::Create("Grid")->AddComponent<ZireIslandGridGizmos>();
  }
};

TEST_F(ZireIslandGridGizmosTest, WholeGridWritesNeedExactly3600Values) {
  struct Case {
    const char* name;
    std::optional<std::vector<int>> data;
    bool accepted;
  };
  const Case cases[] = {
      {"3600 values", std::vector<int>(3600, 7), true},
      {"3599 values", std::vector<int>(3599, 7), false},
      {"3601 values", std::vector<int>(3601, 7), false},
      {"none", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZireIslandGridGizmos* grid = MakeGrid();
    grid->SetSingleGrid(0, 5);
    logs->Clear();
    grid->SetGridData(c.data);
    // The seeded 5 tells the outcomes apart: an accepted array overwrites it with 7, a refused one
    // leaves 5 in cell 0 and the initial 0 in cell 3599.
    EXPECT_EQ(grid->Cell(0), c.accepted ? 7 : 5);
    EXPECT_EQ(grid->Cell(3599), c.accepted ? 7 : 0);
    EXPECT_EQ(logs->Contains(kLengthError), !c.accepted);
  }
}

TEST_F(ZireIslandGridGizmosTest, SingleWritesOutsideTheGridAreIgnoredSilently) {
  ZireIslandGridGizmos* grid = MakeGrid();
  grid->SetSingleGrid(3599, 2);
  grid->SetSingleGrid(59 * 60 + 1, 3);
  logs->Clear();
  grid->SetSingleGrid(-1, 1);
  grid->SetSingleGrid(3600, 1);
  // Comparing all 3600 cells also catches a stray write to a wrong cell; 59 * 60 + 1 is index
  // 3541.
  std::vector<int> expected(3600, 0);
  expected[3599] = 2;
  expected[59 * 60 + 1] = 3;
  EXPECT_EQ(std::vector<int>(grid->gridData().begin(), grid->gridData().end()), expected);
  EXPECT_TRUE(logs->Lines().empty());
  EXPECT_TRUE(grid->showGizmos);
  EXPECT_TRUE(grid->showIndex);
  EXPECT_FLOAT_EQ(grid->fontSize, 10.0f);
}

}  // namespace
}  // namespace vg::island
