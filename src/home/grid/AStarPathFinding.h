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
  bool CanArrive(const CityGridManager& grid, const Point& start, int x, int y) const;

  // The last id handed out (main thread); the next one after the largest int is 1.
  int CurrThreadId() const { return m_CurrThreadId; }
  void SetCurrThreadId(int id) { m_CurrThreadId = id; }
  int GetThreadId();

 private:
  friend class core::Singleton<AStarPathFinding>;
  AStarPathFinding() = default;

  void FitToGrid(int squareSize);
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
