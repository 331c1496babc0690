// The road-distance field of a city grid, in local coordinates.
#include <gmock/gmock.h>

#include "home/grid/CityGridManager.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::Vector2Int;
using home::grid::CityGridManager;
using home::grid::GridField;
using GridType = CityGridManager::GridType;

class GridFieldTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    grid = CityGridManager::CreateInstance("field", 20, 1, {});
  }
  GridField& field() { return grid->GridFiledIns(); }
  // Writes a local cell without widening the field's bounds.
  void Put(int x, int y, GridType type) { grid->SetCell(x, y, static_cast<int>(type)); }
  std::shared_ptr<CityGridManager> grid;
};

TEST_F(GridFieldTest, WithoutFootprintsTheSpreadGoesOnlyTowardLowerCells) {
  Put(10, 10, GridType::FixedRoad);
  field().Build();
  EXPECT_EQ(field().GetFieldValue(10, 10), 0);
  EXPECT_EQ(field().GetFieldValue(9, 10), 1);
  EXPECT_EQ(field().GetFieldValue(10, 9), 1);
  EXPECT_EQ(field().GetFieldValue(0, 0), 20);
  EXPECT_EQ(field().GetFieldValue(11, 10), -1);
  EXPECT_EQ(field().GetFieldValue(10, 11), -1);
  EXPECT_THROW(field().GetFieldValue(20, 0), std::out_of_range);
  grid->InitGrid();
  EXPECT_EQ(field().GetFieldValue(9, 10), GridField::MAX_FIELD_VALUE);
}

TEST_F(GridFieldTest, ConnectedFreeRoadsAreZeroAndOthersCountSteps) {
  // A fixed road at (2, 2) with free road (3, 2) .. (5, 2) joined to it, a lone free road at
  // (5, 6), a building at (3, 5) and an unknown value at (7, 7).
  grid->SetOneGridAreaType(GridType::FixedRoad, 2 - 10, 2 - 10, 1, 1);
  grid->SetOneGridAreaType(GridType::FreeRoad, 3 - 10, 2 - 10, 3, 1);
  grid->SetOneGridAreaType(GridType::FreeRoad, 5 - 10, 6 - 10, 1, 1);
  grid->SetOneGridAreaType(GridType::Building, 3 - 10, 5 - 10, 1, 1);
  grid->SetOneGridAreaType(9, 7 - 10, 7 - 10, 1, 1);
  field().Build();
  struct Case {
    int x, y, value;
  };
  for (const Case c : {Case{2, 2, 0}, Case{4, 2, 0}, Case{5, 2, 0}, Case{5, 3, 1}, Case{5, 6, 4},
                       Case{3, 5, 1000}, Case{7, 7, 1000}, Case{6, 2, 1}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(field().GetFieldValue(c.x, c.y), c.value);
  }
}

TEST_F(GridFieldTest, JumpRoadDescendsToAConnectedRoadOrGivesUpAfterItsCount) {
  grid->SetOneGridAreaType(GridType::FixedRoad, -10, -10, 20, 1);  // local row y = 0
  grid->SetOneGridAreaType(GridType::Building, 0, 0, 3, 3);         // local 10 .. 12
  grid->SetOneGridAreaType(GridType::None, 1, 1, 1, 1);             // (11, 11) walled in
  field().Build();
  EXPECT_EQ(field().GetJumpRoadGrid({4, 6}), Vector2Int(3, 0));  // first step (-1, 0), then down
  // 1001 examinations cycle through the four steps; the next one, (1, 0), is returned.
  EXPECT_EQ(field().GetJumpRoadGrid({11, 11}), Vector2Int(12, 11));
}

}  // namespace
}  // namespace vg::test
