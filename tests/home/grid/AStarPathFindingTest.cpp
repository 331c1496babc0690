// Grid A* over the home grid's road cells: synchronous cases, the polled asynchronous results
// and searches on workers while the main thread writes footprints.
#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <set>
#include <thread>
#include <vector>

#include "home/grid/AStarPathFinding.h"
#include "home/grid/CityGridManager.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using home::grid::AStarPathFinding;
using home::grid::CityGridManager;
using ::testing::ElementsAre;
using GridType = CityGridManager::GridType;
using RP = AStarPathFinding::ResultPoint;

// The singleton outlives the tests' runtimes (its Clear refuses); a first access without a home
// grid raises from Initialize but keeps the instance.
AStarPathFinding& AStar() {
  try {
    return AStarPathFinding::Instance();
  } catch (const std::runtime_error&) {
    return AStarPathFinding::Instance();
  }
}

// Polls until the entry is done; the search runs on a worker, so this ends without a timeout.
std::vector<RP> Await(int id) {
  for (;;) {
    bool valid = false;
    auto path = AStarPathFinding::GetResult(id, valid);
    EXPECT_TRUE(valid);
    if (!valid) return {};
    if (path) return *path;
    std::this_thread::yield();
  }
}

class AStarPathFindingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    grid = CityGridManager::CreateInstance(CityGridManager::HomeSceneGridKey, 20, 1, {});
  }
  std::shared_ptr<CityGridManager> grid;
};

TEST_F(AStarPathFindingTest, SynchronousSearchesReadFromTheUnitToTheTarget) {
  grid->SetOneGridAreaType(GridType::FixedRoad, -2, 0, 5, 1);   // (-2, 0) .. (2, 0)
  grid->SetOneGridAreaType(GridType::FreeRoad, 4, 4, 1, 1);     // joined only diagonally to
  grid->SetOneGridAreaType(GridType::FreeRoad, 5, 5, 1, 1);     // this one
  AStarPathFinding& astar = AStar();
  struct Case {
    const char* name;
    int targetX, targetY, unitX, unitY;
    std::vector<RP> path;
    bool reached;
  };
  const std::vector<Case> cases = {
      {"straight road", 2, 0, -2, 0, {{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}}, true},
      {"same cell", 1, 0, 1, 0, {{1, 0}}, true},
      {"target off the road comes last", 0, 1, -1, 0, {{-1, 0}, {0, 0}, {0, 1}}, true},
      {"unit off the road", 2, 0, -2, 3, {{-2, 3}}, false},
      {"diagonal is no link", 4, 4, 5, 5, {{5, 5}}, false},
      {"unit outside the grid", 0, 0, 40, 0, {{40, 0}}, false},
      {"target at the int limits", INT_MAX, INT_MIN, -2, 0, {{-2, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(astar.GoToTargetPosSync(c.targetX, c.targetY, c.unitX, c.unitY), c.path);
    int nodeCount = -1;
    EXPECT_EQ(astar.CanToTargetPosSync(c.targetX, c.targetY, c.unitX, c.unitY, nodeCount), c.reached);
    EXPECT_EQ(nodeCount, static_cast<int>(c.path.size()));
  }
}

TEST_F(AStarPathFindingTest, NeighbourQueriesReadTheRoadAndTheLastSearchsClosedCells) {
  // A plus of road around (0, 0) with its lower arm built over, and (1, 1) joined only
  // diagonally to the centre.
  grid->SetOneGridAreaType(GridType::FixedRoad, -1, 0, 3, 1);
  grid->SetOneGridAreaType(GridType::FreeRoad, 0, 1, 1, 1);
  grid->SetOneGridAreaType(GridType::FreeRoad, 1, 1, 1, 1);
  grid->SetOneGridAreaType(GridType::Building, 0, -1, 1, 1);
  AStarPathFinding& astar = AStar();
  const auto point = [](int x, int y) {
    home::grid::Point p;
    p.X = x;
    p.Y = y;
    p.mId = home::grid::Point::CalPointId(x, y);
    return p;
  };
  const auto cellsOf = [](const std::vector<home::grid::Point>& points) {
    std::vector<RP> cells;
    for (const auto& p : points) cells.push_back({p.X, p.Y});
    return cells;
  };

  // A one-cell search leaves nothing closed.
  astar.GoToTargetPosSync(0, 0, 0, 0);
  const std::vector<home::grid::Point>& around = astar.GetSurrroundPoints(point(0, 0), true);
  EXPECT_THAT(cellsOf(around), ElementsAre(RP{-1, 0}, RP{0, 1}, RP{1, 0}));
  EXPECT_EQ(around[1].mId, home::grid::Point::CalPointId(0, 1));
  EXPECT_EQ(&astar.GetSurrroundPoints(point(1, 0), false), &around);  // the shared list, refilled
  EXPECT_THAT(cellsOf(around), ElementsAre(RP{0, 0}, RP{1, 1}));

  // From (0, 0) to its neighbour (1, 0): only the start is closed before the end is open.
  astar.GoToTargetPosSync(0, 0, 1, 0);
  EXPECT_THAT(cellsOf(astar.GetSurrroundPoints(point(1, 0), false)), ElementsAre(RP{1, 1}));
  struct Case {
    const char* name;
    int fromX, fromY, x, y;
    bool arrives;
  };
  const std::vector<Case> cases = {
      {"edge neighbour on the road", 1, 0, 1, 1, true},
      {"the point's own cell", -1, 0, -1, 0, true},
      {"closed by the last search", 0, 1, 0, 0, false},
      {"diagonal", -1, 0, 0, 1, false},
      {"two cells away", -1, 0, 1, 0, false},
      {"building", -1, 0, 0, -1, false},
      {"outside the grid", 9, 0, 10, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(astar.CanArrive(point(c.fromX, c.fromY), c.x, c.y, false), c.arrives);
    EXPECT_EQ(astar.CanArrive(point(c.fromX, c.fromY), c.x, c.y, true), c.arrives);
  }
  EXPECT_FALSE(AStarPathFinding::IsObstacleGrid(0, 1));
  EXPECT_TRUE(AStarPathFinding::IsObstacleGrid(0, -1));
  EXPECT_TRUE(AStarPathFinding::IsObstacleGrid(10, 0));
  // The queries leave the next search its own state: of the two equal ways round, the tie goes
  // to (0, 1), opened first.
  EXPECT_THAT(astar.GoToTargetPosSync(-1, 0, 1, 1), ElementsAre(RP{1, 1}, RP{0, 1}, RP{0, 0}, RP{-1, 0}));
}

TEST_F(AStarPathFindingTest, InitializeTakesTheHomeGridsCells) {
  grid->SetOneGridAreaType(GridType::FixedRoad, 0, 0, 1, 1);
  AStarPathFinding& astar = AStar();
  astar.SetMazeArray({1, 2, 3});
  EXPECT_THAT(astar.MazeArray(), ElementsAre(1, 2, 3));
  astar.Initialize();
  ASSERT_EQ(astar.MazeArray().size(), 400u);
  const engine::Vector2Int local = grid->GridPosToLocalGridPos(0, 0);
  EXPECT_EQ(astar.MazeArray()[static_cast<std::size_t>(local.x * 20 + local.y)], static_cast<int>(GridType::FixedRoad));
  EXPECT_EQ(std::count(astar.MazeArray().begin(), astar.MazeArray().end(), 0), 399);

  // A bigger home grid: the next Initialize follows it.
  CityGridManager::DestroyInstance(CityGridManager::HomeSceneGridKey);
  grid = CityGridManager::CreateInstance(CityGridManager::HomeSceneGridKey, 30, 1, {});
  astar.Initialize();
  EXPECT_EQ(astar.MazeArray().size(), 900u);
  grid->SetOneGridAreaType(GridType::FixedRoad, -15, 0, 30, 1);
  EXPECT_EQ(astar.GoToTargetPosSync(14, 0, -15, 0).size(), 30u);
}

TEST_F(AStarPathFindingTest, ResultsArePolledOnceByIdAndIdsWrapToOne) {
  grid->SetOneGridAreaType(GridType::FixedRoad, -2, 0, 5, 1);
  AStarPathFinding& astar = AStar();
  bool valid = true;
  EXPECT_FALSE(AStarPathFinding::GetResult(astar.CurrThreadId() + 100, valid).has_value());
  EXPECT_FALSE(valid);

  const int id = astar.GoToTargetPosAsync(2, 0, -2, 0);
  EXPECT_EQ(id, astar.CurrThreadId());
  EXPECT_THAT(Await(id), ElementsAre(RP{-2, 0}, RP{-1, 0}, RP{0, 0}, RP{1, 0}, RP{2, 0}));
  EXPECT_FALSE(AStarPathFinding::GetResult(id, valid).has_value());
  EXPECT_FALSE(valid);

  astar.SetCurrThreadId(INT_MAX - 1);
  EXPECT_EQ(astar.GetThreadId(), INT_MAX);
  EXPECT_EQ(astar.GoToTargetPosAsync(0, 0, 0, 0), 1);
  EXPECT_THAT(Await(1), ElementsAre(RP{0, 0}));
}

TEST_F(AStarPathFindingTest, WithoutAHomeGridAnAsyncSearchIsDoneEmptyAndASyncOneRaises) {
  AStarPathFinding& astar = AStar();
  CityGridManager::DestroyInstance(CityGridManager::HomeSceneGridKey);
  const int id = astar.GoToTargetPosAsync(1, 1, 0, 0);
  bool valid = false;
  const auto path = AStarPathFinding::GetResult(id, valid);
  EXPECT_TRUE(valid);
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(path->empty());
  EXPECT_EQ(logs->Count("no city grid is registered"), 1);
  EXPECT_THROW(astar.GoToTargetPosSync(1, 1, 0, 0), std::runtime_error);
  EXPECT_THROW(astar.Initialize(), std::runtime_error);
  EXPECT_THROW(astar.GetSurrroundPoints({}, false), std::runtime_error);
  EXPECT_THROW(astar.CanArrive({}, 0, 0, false), std::runtime_error);
  EXPECT_THROW(AStarPathFinding::IsObstacleGrid(0, 0), std::runtime_error);
  // Clear refuses, so the instance stays.
  EXPECT_THROW(AStarPathFinding::UnInitialize(), std::logic_error);
  EXPECT_TRUE(AStarPathFinding::initialized());
  EXPECT_EQ(&AStarPathFinding::Instance(), &astar);
}

TEST_F(AStarPathFindingTest, GridsAboveAThousandCellsKeepTheirCellsApart) {
  // x * 1000 + y collides above 1000 cells per side; the pool is by cell, so it does not.
  CityGridManager::DestroyInstance(CityGridManager::HomeSceneGridKey);
  grid = CityGridManager::CreateInstance(CityGridManager::HomeSceneGridKey, 1200, 1, {});
  ASSERT_EQ(grid->SquareSizeConst, 1200);
  // (0, 500) and (1, -500) share the id 500: a column x = 0 from -500 to 500, then (1, -500).
  grid->SetOneGridAreaType(GridType::FixedRoad, 0, -500, 1, 1001);
  grid->SetOneGridAreaType(GridType::FixedRoad, 1, -500, 1, 1);
  const std::vector<RP> path = AStar().GoToTargetPosSync(0, 500, 1, -500);
  ASSERT_EQ(path.size(), 1002u);
  EXPECT_EQ(path.front(), (RP{1, -500}));
  EXPECT_EQ(path[1], (RP{0, -500}));
  EXPECT_EQ(path.back(), (RP{0, 500}));
}

TEST_F(AStarPathFindingTest, AsyncSearchesWhileTheMainThreadWritesFootprints) {
  // Roads on every fourth row and column of a 40 x 40 grid; the main thread keeps writing
  // buildings and locks into the blocks between them while fifty searches run.
  grid = nullptr;
  CityGridManager::DestroyInstance(CityGridManager::HomeSceneGridKey);
  grid = CityGridManager::CreateInstance(CityGridManager::HomeSceneGridKey, 40, 1, {});
  for (int k = -20; k < 20; k += 4) {
    grid->SetOneGridAreaType(GridType::FixedRoad, k, -20, 1, 40);
    grid->SetOneGridAreaType(GridType::FreeRoad, -20, k, 40, 1);
  }
  AStarPathFinding& astar = AStar();
  astar.Initialize();
  std::vector<int> ids;
  for (int i = 0; i < 50; ++i) {
    const int unit = -20 + 4 * (i % 10);
    const int target = -20 + 4 * ((i * 7) % 10);
    ids.push_back(astar.GoToTargetPosAsync(target, unit, unit, target));
    // Blocks between roads: columns and rows 1 .. 3 of each 4-cell square.
    const int bx = -19 + 4 * (i % 10);
    const int by = -19 + 4 * ((i / 10) % 10);
    grid->SetOneGridAreaType(i % 2 == 0 ? GridType::Building : GridType::Lock, bx, by, 3, 3);
  }
  std::set<int> resolved;
  while (resolved.size() < ids.size()) {
    for (const int id : ids) {
      if (resolved.count(id) != 0) continue;
      bool valid = false;
      const auto path = AStarPathFinding::GetResult(id, valid);
      ASSERT_TRUE(valid) << id;
      if (!path) continue;
      resolved.insert(id);
      ASSERT_FALSE(path->empty());
      for (std::size_t k = 0; k < path->size(); ++k) {
        EXPECT_TRUE(grid->IsRoad((*path)[k].x, (*path)[k].y)) << "id " << id << " cell " << k;
        if (k > 0) {
          EXPECT_EQ(std::abs((*path)[k].x - (*path)[k - 1].x) + std::abs((*path)[k].y - (*path)[k - 1].y), 1);
        }
      }
      EXPECT_FALSE(AStarPathFinding::GetResult(id, valid).has_value());
      EXPECT_FALSE(valid);
    }
    std::this_thread::yield();
  }
}

}  // namespace
}  // namespace vg::test
