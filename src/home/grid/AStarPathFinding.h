#pragma once
// Grid A* over the road cells (free or fixed road) of the home city grid, four-connected, each
// move costing STEP. Searches run on worker tasks one after another under the search lock;
// their results wait in a table under ids that the main thread polls:
//
//   int id = AStarPathFinding::Instance().GoToTargetPosAsync(targetX, targetY, unitX, unitY);
//   bool valid = false;
//   auto path = AStarPathFinding::GetResult(id, valid);   // null while the search runs
//
// A search runs from the target to the unit's cell, so a path reads from the unit's cell to the
// target, both ends included. Lock order: search lock, then table lock; the main thread holds
// the table lock only for one table operation, never while a search runs on its behalf.

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <unordered_map>
#include <vector>

#include "core/singleton/Singleton.h"
#include "engine/math/Vector2Int.h"
#include "home/grid/BinaryHeap.h"
#include "home/grid/Point.h"
#include "home/grid/PointManager.h"

namespace vg::home::grid {

class CityGridManager;

class AStarPathFinding : public core::Singleton<AStarPathFinding> {
 public:
  static constexpr int STEP = 10;

  struct ResultPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ResultPoint&) const = default;
  };
  struct ThreadResult {
    bool IsDone = false;
    std::vector<ResultPoint> Result;
  };

  // Sizes the heaps to the home grid; throws std::runtime_error when none is registered.
  void Initialize() override;
  // Not supported: throws std::logic_error (so UnInitialize keeps the instance).
  void Clear() override;

  // One search over the grid's road cells from start to end; with threadId > 0 the table entry
  // of that id (when there is one) is filled and marked done. Takes the search lock. `reached`
  // tells whether the end was reached (or equals the start).
  Point FindPath(const CityGridManager& grid, engine::Vector2Int startGrid, engine::Vector2Int endGrid,
                 int threadId, bool* reached = nullptr);
  // The same over the home grid (resolved on the calling thread; throws without one).
  static Point FindPath(engine::Vector2Int startGrid, engine::Vector2Int endGrid, bool IsIgnoreCorner, int threadId);

  // Main thread. Registers {not done, empty} under a new id and searches on a worker. Without a
  // home grid the entry is done at once with an empty list and an error line is logged.
  int GoToTargetPosAsync(int targetX, int targetY, int startX, int startY);
  int GoToTargetPosAsync(engine::Vector2Int target, engine::Vector2Int start) {
    return GoToTargetPosAsync(target.x, target.y, start.x, start.y);
  }
  // Absent: valid false, none. Not done: valid true, none. Done: valid true, the list (the entry
  // is removed).
  static std::optional<std::vector<ResultPoint>> GetResult(int threadId, bool& valid);
  // Searches on the calling thread under the search lock; throws without a home grid.
  std::vector<ResultPoint> GoToTargetPosSync(int targetX, int targetY, int beloneGridPosX, int beloneGridPosY);
  // False when the unit's cell was not reached (nodeCount is then 1) or without a list.
  bool CanToTargetPosSync(int targetX, int targetY, int beloneGridPosX, int beloneGridPosY, int& nodeCount);
  // True when (x, y) is the point's cell or an edge neighbour of it, is a road cell of the home
  // grid and is not in the last search's closed list. The corner flag has no effect (moves are
  // four-connected). Takes the search lock; throws without a home grid.
  bool CanArrive(const Point& start, int x, int y, bool IsIgnoreCorner);
  // The shared neighbour list, refilled: the pool points of the cells around the point that
  // CanArrive keeps, in the search's order (X - 1, Y), (X, Y - 1), (X, Y + 1), (X + 1, Y). Over
  // the home grid, under the search lock; throws without a home grid. The list's contents change
  // with the next call or search.
  const std::vector<Point>& GetSurrroundPoints(const Point& point, bool IsIgnoreCorner);
  // Not a road cell of the home grid; throws without a home grid.
  static bool IsObstacleGrid(int x, int y);
  void PrintPathResult() const {}

  // Main thread. The home grid's cells in local order (x * size + y), taken by Initialize; only
  // their count is used, to size the heaps. Setting it changes nothing else.
  const std::vector<int>& MazeArray() const { return m_MazeArray; }
  void SetMazeArray(std::vector<int> cells) { m_MazeArray = std::move(cells); }

  // The last id handed out (main thread); the next one after the largest int is 1.
  int CurrThreadId() const { return m_CurrThreadId; }
  void SetCurrThreadId(int id) { m_CurrThreadId = id; }
  int GetThreadId();

 private:
  friend class core::Singleton<AStarPathFinding>;
  AStarPathFinding() { surroundPoints.reserve(4); }

  void FitToGrid(int squareSize);
  // CanArrive over `grid`, which the heaps must fit; under the search lock.
  bool CanArrive(const CityGridManager& grid, const Point& start, int x, int y) const;
  // The slots and cells of the cells around `at` that CanArrive keeps, in the search's order;
  // returns how many.
  int ArrivableAround(const CityGridManager& grid, const Point& at, int (&slots)[4], engine::Vector2Int (&cells)[4]) const;
  int SlotOf(const CityGridManager& grid, engine::Vector2Int cell, engine::Vector2Int start,
             engine::Vector2Int end) const;
  Point SearchLocked(const CityGridManager& grid, engine::Vector2Int start, engine::Vector2Int end, bool& reached);
  void FillEntry(int threadId, const Point& result);
  std::vector<ResultPoint> PathFrom(const Point& result);

  std::mutex m_SearchLock;
  std::mutex m_TableLock;
  int m_GridSize = -1;
  PointManager* m_Pool = nullptr;
  BinaryHeap OpenList;
  BinaryHeap CloseList;
  std::vector<Point> surroundPoints;
  std::vector<int> m_MazeArray;
  std::unordered_map<int, ThreadResult> m_ThreadDict;  // guarded by m_TableLock
  int m_CurrThreadId = 0;
};

// The home grid's cells for the path finding.
struct AstarUtility {
  static std::shared_ptr<CityGridManager> GetGrids();
  // The home grid's IsRoad; throws std::runtime_error without a home grid.
  static bool CheckGridCanArrived(int x, int y);
};

}  // namespace vg::home::grid
