// The city grid on a 100 x 100 home grid (half 50) and a few small ones.
#include <gmock/gmock.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math/Random.h"
#include "home/grid/CityGridManager.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::Vector2Int;
using home::grid::CityGridManager;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using GridType = CityGridManager::GridType;

class CityGridManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    grid = CityGridManager::CreateInstance(CityGridManager::HomeSceneGridKey, 100, 1, {});
  }
  // Every cell a building except the given ones (grid coordinates).
  void FillExcept(std::initializer_list<Vector2Int> freeCells) {
    grid->SetOneGridAreaType(GridType::Building, -50, -50, 100, 100);
    for (const Vector2Int cell : freeCells) grid->SetOneGridAreaType(GridType::None, cell.x, cell.y, 1, 1);
  }
  std::shared_ptr<CityGridManager> grid;
};

TEST_F(CityGridManagerTest, CoordinatesRegistryAndScriptSizes) {
  EXPECT_EQ(grid->GridPosToLocalGridPos(-50, -50), Vector2Int(0, 0));
  EXPECT_EQ(grid->GridPosToLocalGridPos(49, 49), Vector2Int(99, 99));
  EXPECT_EQ(grid->LocalGridPosToGridPos(0, 0), Vector2Int(-50, -50));
  // A second creation under the key returns the first grid, whatever the arguments.
  EXPECT_EQ(CityGridManager::CreateInstance(CityGridManager::HomeSceneGridKey, 7, 3, {1, 2, 3}), grid);
  EXPECT_EQ(grid->SquareSizeConst, 100);
  EXPECT_EQ(CityGridManager::GetHomeSceneInstance(), grid);

  struct BadSize {
    int size;
    int cellSize;
  };
  for (const BadSize bad : {BadSize{0, 1}, BadSize{4097, 1}, BadSize{-5, 1}, BadSize{10, 0}}) {
    SCOPED_TRACE(std::to_string(bad.size) + " x " + std::to_string(bad.cellSize));
    EXPECT_THROW(CityGridManager::CreateInstance("other", bad.size, bad.cellSize, {}), std::invalid_argument);
    EXPECT_EQ(CityGridManager::GetInstance("other"), nullptr);
  }
  CityGridManager::DestroyInstance(CityGridManager::HomeSceneGridKey);
  EXPECT_EQ(CityGridManager::GetHomeSceneInstance(), nullptr);
  EXPECT_TRUE(grid->IsEmptyGrid(0, 0));  // unregistering releases nothing
}

TEST_F(CityGridManagerTest, FootprintPartlyOutsideWritesTheInsideAndLogsEachOutsideCell) {
  grid->SetOneGridAreaType(GridType::Building, 48, 10, 4, 1);  // local x 98 .. 101 at y 60
  EXPECT_TRUE(grid->IsBuilding(48, 10));
  EXPECT_TRUE(grid->IsBuilding(49, 10));
  EXPECT_EQ(logs->Messages(engine::LogType::Error),
            (std::vector<std::string>{"SetOneGridAreaType (100, 60)坐标超出合法范围",
                                      "SetOneGridAreaType (101, 60)坐标超出合法范围"}));
  // The field's bounds widen all the same (clipped to the size): rows by length, columns by width.
  EXPECT_EQ(grid->GridFiledIns().MaxRows(), 100);
  EXPECT_EQ(grid->GridFiledIns().MaxCols(), 94);
}

TEST_F(CityGridManagerTest, HugeFootprintIsClippedAndItsErrorLinesCapped) {
  grid->SetOneGridAreaType(GridType::Lock, -60, 0, INT_MAX, 2);
  EXPECT_FALSE(grid->IsEmptyGrid(-50, 0));
  EXPECT_FALSE(grid->IsEmptyGrid(49, 1));
  const std::vector<std::string> errors = logs->Messages(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 65u);
  EXPECT_EQ(errors.front(), "SetOneGridAreaType (-10, 50)坐标超出合法范围");
  EXPECT_EQ(errors[1], "SetOneGridAreaType (-10, 51)坐标超出合法范围");
  const long long outside = static_cast<long long>(INT_MAX) * 2 - 200;
  EXPECT_EQ(errors.back(), "SetOneGridAreaType: " + std::to_string(outside - 64) +
                               " more cells outside the valid range left out");
  EXPECT_EQ(grid->GridFiledIns().MaxRows(), 22);  // -10 + length 2 + 30
  EXPECT_EQ(grid->GridFiledIns().MaxCols(), 100);
  EXPECT_EQ(grid->GridFiledIns().MinRows(), 0);
}

TEST_F(CityGridManagerTest, BoundsFollowLengthAlongRowsAndWidthAlongColumns) {
  grid->SetOneGridAreaType(GridType::Building, 10, 10, 3, 1);  // local (60, 60)
  EXPECT_EQ(grid->GridFiledIns().MaxRows(), 91);
  EXPECT_EQ(grid->GridFiledIns().MaxCols(), 93);
  EXPECT_EQ(grid->GridFiledIns().MinRows(), 0);
  EXPECT_EQ(grid->GridFiledIns().MinCols(), 0);
}

TEST_F(CityGridManagerTest, CellTests) {
  grid->SetGridAreasType(std::vector<CityGridManager::GridAreaTypeInfo>{
      {1, 0, 0, 1, 1}, {2, 1, 0, 1, 1}, {3, 2, 0, 1, 1}, {4, 3, 0, 1, 1}, {9, 4, 0, 1, 1}});
  struct Case {
    int x;
    bool road, building, fixed, free, lock, nonRoad, empty;
  };
  for (const Case c : {Case{0, false, true, false, false, false, true, false},
                       Case{1, true, false, false, true, false, false, false},
                       Case{2, true, false, true, false, false, false, false},
                       Case{3, false, false, false, false, true, true, false},
                       Case{4, false, false, false, false, false, true, false},
                       Case{5, false, false, false, false, false, false, true}}) {
    SCOPED_TRACE(c.x);
    const int lx = c.x + 50;
    EXPECT_EQ(grid->IsRoad(c.x, 0), c.road);
    EXPECT_EQ(grid->IsBuilding(c.x, 0), c.building);
    EXPECT_EQ(grid->IsFixedRoad(c.x, 0), c.fixed);
    EXPECT_EQ(grid->IsFreeRoad(c.x, 0), c.free);
    EXPECT_EQ(grid->IsRoadByLocalGrid(lx, 50), c.road);
    EXPECT_EQ(grid->IsLockByLocalGrid(lx, 50), c.lock);
    EXPECT_EQ(grid->IsNonRoadByLocalGrid(lx, 50), c.nonRoad);
    EXPECT_EQ(grid->IsEmptyGrid(c.x, 0), c.empty);
  }
  EXPECT_FALSE(grid->IsRoad(50, 0));
  EXPECT_FALSE(grid->IsEmptyByLocalGrid(100, 0));
  EXPECT_THROW(grid->IsRoadByLocalGrid(100, 0), std::out_of_range);
  EXPECT_THROW(grid->IsNonRoadByLocalGrid(-1, 0), std::out_of_range);
  EXPECT_TRUE(grid->IsGridAreaValid(0, 0, 0, 5));
  EXPECT_FALSE(grid->IsGridAreaValid(48, 0, 3, 1));
  EXPECT_FALSE(grid->IsGridAreaValid(-1, 0, 2, 1));
  EXPECT_TRUE(grid->IsGridAreaValid(5, 0, 3, 3));
  EXPECT_EQ(grid->GetTargetGridAroundNoneGrid(0, 0), Vector2Int(0, 1));
  // Script coordinates at the int limits are outside, whatever the grid's half adds to them.
  EXPECT_FALSE(grid->IsRoad(INT_MAX, INT_MIN));
  EXPECT_FALSE(grid->IsEmptyGrid(INT_MAX - 10, 0));
  EXPECT_EQ(grid->GetTargetGridAroundNoneGrid(INT_MAX, INT_MAX), Vector2Int(0, 0));
  EXPECT_FALSE(grid->IsGridAreaValid(INT_MAX, 0, INT_MAX, 1));
}

// A fixed road along local column 10; a building at local (14, 50).
class CityGridRoadTest : public CityGridManagerTest {
 protected:
  void SetUp() override {
    CityGridManagerTest::SetUp();
    grid->SetOneGridAreaType(GridType::FixedRoad, -40, -50, 1, 100);
    grid->SetOneGridAreaType(GridType::Building, -36, 0, 1, 1);
    grid->BuildField();
  }
};

TEST_F(CityGridRoadTest, RoadGridsAndSideRoads) {
  // Best side cell (13, 50) holds 3; the walk moves away from the side: the start, then 2 and 1.
  const std::vector<Vector2Int>* roads = grid->GetRoadGrids(-36, 0, 1, 1);
  ASSERT_NE(roads, nullptr);
  EXPECT_THAT(*roads, ElementsAre(Vector2Int(-37, 0), Vector2Int(-38, 0), Vector2Int(-39, 0)));
  EXPECT_EQ(grid->GetRoadGrids(-39, 5, 1, 1), nullptr);  // touches the fixed road
  int x = 0;
  int y = 0;
  grid->GetATargetSideRoad(-39, 5, 1, 1, x, y);
  EXPECT_EQ(Vector2Int(x, y), Vector2Int(-40, 5));
  grid->GetATargetSideRoad(-36, 0, 1, 1, x, y);
  EXPECT_EQ(Vector2Int(x, y), Vector2Int(1000, 1000));
  EXPECT_EQ(grid->GetJumpRoadGrid(-30, 3), Vector2Int(-40, 3));
  EXPECT_TRUE(grid->HasARoadToHome(10, 0));

  // A footprint walled in by buildings has no side value in 0 .. 999: an empty list.
  grid->SetOneGridAreaType(GridType::Building, 20, 20, 5, 5);
  grid->BuildField();
  const std::vector<Vector2Int>* walled = grid->GetRoadGrids(21, 21, 3, 3);
  ASSERT_NE(walled, nullptr);
  EXPECT_TRUE(walled->empty());
}

TEST_F(CityGridRoadTest, RandomLinkRoadWithOneAndTwoCandidates) {
  // One candidate (local (10, 30)), collected once or twice: always returned.
  for (int seed = 1; seed <= 8; ++seed) {
    engine::Random::InitState(seed);
    EXPECT_EQ(grid->GetRandomLinkRoad(-41, -20, -40, -20, false), Vector2Int(-40, -20));
  }
  // Two candidates (-40, -20) and (-40, -19) in the right column of a two-column rectangle: when
  // the start column is the empty left one, exactly two are collected and the first is returned.
  int checked = 0;
  for (int seed = 1; seed <= 32; ++seed) {
    engine::Random::InitState(seed);
    const int startColumn = engine::Random::Range(9, 11);
    engine::Random::InitState(seed);
    const Vector2Int found = grid->GetRandomLinkRoad(-41, -20, -40, -19, false);
    if (startColumn == 10) continue;
    ++checked;
    EXPECT_EQ(found, Vector2Int(-40, -20));
  }
  EXPECT_GT(checked, 0);
  EXPECT_EQ(grid->GetRandomLinkRoad(0, 0, 5, 5, false), Vector2Int(0, 0));  // no road in there
  // Next to an empty cell: the road column has empty cells on its right.
  engine::Random::InitState(3);
  EXPECT_EQ(grid->GetRandomLinkRoad(-40, 7, -40, 7, true), Vector2Int(-40, 7));
}

TEST_F(CityGridManagerTest, NearValidAreaRingOrderAndDiagonalBlindSpot) {
  std::vector<Vector2Int> asked;
  const CityGridManager::ZoneTest record = [&asked](int x, int y, int, int) {
    asked.push_back({x, y});
    return true;
  };
  int x = 0;
  int y = 0;
  // A free start: no zone question, no log line.
  EXPECT_TRUE(grid->FindNearValidAreaGrid(3, 4, 1, 1, record, x, y));
  EXPECT_EQ(Vector2Int(x, y), Vector2Int(3, 4));
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(logs->Contains("FindNearValidAreaGrid cost"));

  FillExcept({{4, 4}, {6, 4}, {5, 5}, {5, 3}});
  const CityGridManager::ZoneTest refuse = [&asked](int x, int y, int, int) {
    asked.push_back({x, y});
    return false;
  };
  EXPECT_FALSE(grid->FindNearValidAreaGrid(5, 4, 1, 1, refuse, x, y));
  ASSERT_GE(asked.size(), 4u);
  EXPECT_THAT(std::vector<Vector2Int>(asked.begin(), asked.begin() + 4),
              ElementsAre(Vector2Int(4, 4), Vector2Int(6, 4), Vector2Int(5, 5), Vector2Int(5, 3)));
  EXPECT_EQ(Vector2Int(x, y), Vector2Int(5, 4));
  EXPECT_TRUE(logs->Contains("FindNearValidAreaGrid cost: 0ms"));

  asked.clear();
  EXPECT_TRUE(grid->FindNearValidAreaGrid(5, 4, 1, 1, record, x, y));
  EXPECT_EQ(Vector2Int(x, y), Vector2Int(4, 4));

  // Only the diagonal neighbour is free: never a candidate.
  grid->InitGrid();
  FillExcept({{6, 5}});
  asked.clear();
  EXPECT_FALSE(grid->FindNearValidAreaGrid(5, 4, 1, 1, record, x, y));
  EXPECT_EQ(Vector2Int(x, y), Vector2Int(5, 4));
  for (const Vector2Int cell : asked) EXPECT_NE(std::abs(cell.x - 5), std::abs(cell.y - 4));
  EXPECT_THROW(grid->FindNearValidAreaGrid(5, 4, 1, 1, {}, x, y), std::invalid_argument);
}

TEST_F(CityGridManagerTest, FreeRectanglesAndBuildableCorners) {
  auto small = CityGridManager::CreateInstance("three", 3, 1, {});
  using Rect = CityGridManager::RectInfo;
  EXPECT_THAT(small->FindRects(1, 1),
              ElementsAreArray({Rect{0, 0, 2, 2}, Rect{0, 1, 2, 2}, Rect{0, 2, 2, 2}, Rect{0, 0, 1, 2},
                                Rect{0, 1, 1, 2}, Rect{0, 2, 1, 2}, Rect{0, 0, 0, 2}, Rect{0, 1, 0, 2},
                                Rect{0, 2, 0, 2}}));
  const std::vector<Rect>* first = &small->FindRects(1, 1);
  EXPECT_EQ(first, &small->FindRects(2, 2));  // the same list, refilled
  EXPECT_EQ(small->FindRects(2, 2).size(), 4u);

  // Sorted by distance to local (40, 40), largest first: a rectangle at local (0, 0).
  EXPECT_EQ(small->GetBuildableGrid(1, 1), Vector2Int(-1, -1));
  small->SetOneGridAreaType(GridType::Building, -1, -1, 3, 3);
  EXPECT_THROW(small->GetBuildableGrid(1, 1), std::runtime_error);
  EXPECT_EQ(small->GetRandomBuildableGrid(1, 1), Vector2Int(10000, 10000));
}

}  // namespace
}  // namespace vg::test
