/*
 * Finds road paths on the home city grid with an A* search, either directly or on a worker whose
 * result is collected later by id. Cells are addressed by slot, local x * size + y, which indexes
 * the shared point pool and both lists alike. m_SearchLock guards pool and lists for a whole
 * search; m_TableLock guards the result table. The search lock is taken first where both are held,
 * so code holding the table lock must not ask for it. Path requests search from the target towards
 * the unit, so following parents back from the unit yields the path in walking order.
 */
#include "home/grid/AStarPathFinding.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/log/Logger.h"
#include "engine/threading/TaskPool.h"
#include "home/grid/CityGridManager.h"

namespace vg::home::grid {

using engine::Vector2Int;

namespace {

constexpr int kFreeRoad = static_cast<int>(CityGridManager::GridType::FreeRoad);
constexpr int kFixedRoad = static_cast<int>(CityGridManager::GridType::FixedRoad);

// Turns a missing grid into an exception naming the operation. The shared pointer returned keeps
// the grid alive for the caller's whole call.
std::shared_ptr<CityGridManager> RequireHomeGrid(const char* operation) {
  std::shared_ptr<CityGridManager> grid = CityGridManager::GetHomeSceneInstance();
  if (!grid) {
    throw std::runtime_error(std::string("AStarPathFinding.") + operation + ": no city grid is registered under \"" +
                             std::string(CityGridManager::HomeSceneGridKey) + "\"");
  }
  return grid;
}

// STEP x the Manhattan distance, in 64 bits and capped so that F = G + H stays in range for an
// end that a script put near the int limits (such an end is outside the grid and never reached).
int Estimate(const Point& from, Vector2Int end) {
  // Widened before the subtraction, since the difference of two ints can overflow an int. From (0,
  // 0) to (3, 4) this is 7 cells, so the estimate is 7 * STEP.
  const long long cells = std::llabs(static_cast<long long>(from.X) - end.x) + std::llabs(static_cast<long long>(from.Y) - end.y);
  return static_cast<int>(std::min<long long>(cells * AStarPathFinding::STEP, 1LL << 29));
}

}  // namespace

void AStarPathFinding::Initialize() {
  std::shared_ptr<CityGridManager> grid = RequireHomeGrid("Initialize");
  std::lock_guard search(m_SearchLock);
  const int size = grid->SquareSizeConst;
  std::vector<int> cells(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int x = 0; x < size; ++x) {
    // Laid out like the slots, x first: in a grid of size 100, cell (3, 7) lands at 307.
    for (int y = 0; y < size; ++y) cells[static_cast<std::size_t>(x) * size + y] = grid->Cell(x, y);
  }
  m_MazeArray = std::move(cells);
  // A size no grid has, so FitToGrid rebuilds pool and lists even when the new grid is as large as
  // the last.
  m_GridSize = -1;
  FitToGrid(size);
}

void AStarPathFinding::Clear() { throw std::logic_error("AStarPathFinding.Clear is not implemented"); }

// The caller must hold m_SearchLock, as this replaces the lists and resizes the pool a search
// works on. With an unchanged size it does nothing.
void AStarPathFinding::FitToGrid(int squareSize) {
  if (squareSize == m_GridSize) return;
  // Every cell enters each list at most once; two more slots hold a start and an end outside.
  const int slots = squareSize * squareSize + 2;
  if (m_Pool == nullptr) m_Pool = &PointManager::Instance();
  // The pool is sized before the heaps are built on it. A size of 100 gives 10002 slots: 0 to 9999
  // for cells, 10000 and 10001 for an outside start and end.
  m_Pool->Resize(slots);
  OpenList = BinaryHeap(slots, *m_Pool);
  CloseList = BinaryHeap(slots, *m_Pool);
  m_GridSize = squareSize;
}

int AStarPathFinding::SlotOf(const CityGridManager& grid, Vector2Int cell, Vector2Int start, Vector2Int end) const {
  const Vector2Int local = grid.GridPosToLocalGridPos(cell.x, cell.y);
  // Grid positions are converted to local ones first, because slots count from the grid's own
  // corner.
  if (grid.IsInArea(local.x, local.y)) return local.x * m_GridSize + local.y;
  const int cells = m_GridSize * m_GridSize;
  if (cell == start) return cells;
  if (cell == end) return cells + 1;
  return -1;  // never a road cell, so never created
}

bool AStarPathFinding::CanArrive(const CityGridManager& grid, const Point& start, int x, int y) const {
  // The cell itself (distance 0) and its four direct neighbours pass; a diagonal has distance 2
  // and fails.
  if (std::abs(static_cast<long long>(x) - start.X) + std::abs(static_cast<long long>(y) - start.Y) > 1) return false;
  if (!grid.IsRoad(x, y)) return false;
  const Vector2Int local = grid.GridPosToLocalGridPos(x, y);
  // The slot is worked out only after the road test, as a position off the grid has no valid local
  // index.
  return !CloseList.Exists(local.x * m_GridSize + local.y);
}

// CloseList still holds what the latest search closed, so the answer depends on that search as
// well as on the grid. The last argument is ignored.
bool AStarPathFinding::CanArrive(const Point& start, int x, int y, bool) {
  std::shared_ptr<CityGridManager> grid = RequireHomeGrid("CanArrive");
  std::lock_guard search(m_SearchLock);
  FitToGrid(grid->SquareSizeConst);
  return CanArrive(*grid, start, x, y);
}

int AStarPathFinding::ArrivableAround(const CityGridManager& grid, const Point& at, int (&slots)[4],
                                      Vector2Int (&cells)[4]) const {
  // The order of a 3 x 3 scan without the centre and the diagonals.
  const Vector2Int centre{at.X, at.Y};
  // This order decides which neighbour is opened first, so changing it can change which of several
  // equal paths is returned.
  const Vector2Int around[4] = {centre + Vector2Int{-1, 0}, centre + Vector2Int{0, -1}, centre + Vector2Int{0, 1},
                                centre + Vector2Int{1, 0}};
  int count = 0;
  for (const Vector2Int cell : around) {
    // CanArrive, with the cell's local index worked out once.
    const Vector2Int local = grid.GridPosToLocalGridPos(cell.x, cell.y);
    // Has to come before Cell is read, since a neighbour of an edge cell may lie outside the
    // array.
    if (!grid.IsInArea(local.x, local.y)) continue;
    const int value = grid.Cell(local.x, local.y);
    if (value != kFreeRoad && value != kFixedRoad) continue;
    const int slot = local.x * m_GridSize + local.y;
    if (CloseList.Exists(slot)) continue;
    // Entries are packed from the front; those from the returned count onwards are not set.
    slots[count] = slot;
    cells[count] = cell;
    ++count;
  }
  return count;
}

const std::vector<Point>& AStarPathFinding::GetSurrroundPoints(const Point& point, bool) {
  std::shared_ptr<CityGridManager> grid = RequireHomeGrid("GetSurrroundPoints");
  std::lock_guard search(m_SearchLock);
  FitToGrid(grid->SquareSizeConst);
  int slots[4];
  Vector2Int cells[4];
  const int count = ArrivableAround(*grid, point, slots, cells);
  // The returned vector is a member that the next call refills, so a caller wanting to keep the
  // points must copy them.
  surroundPoints.clear();
  for (int i = 0; i < count; ++i) surroundPoints.push_back(m_Pool->CreatePoint(slots[i], cells[i].x, cells[i].y));
  return surroundPoints;
}

// Asks only whether the cell is a road, with no regard to neighbours or a running search, and
// throws when no grid is registered.
bool AStarPathFinding::IsObstacleGrid(int x, int y) { return !AstarUtility::CheckGridCanArrived(x, y); }

// The caller must hold m_SearchLock, and keep it while following the parents of the returned
// point.
Point AStarPathFinding::SearchLocked(const CityGridManager& grid, Vector2Int start, Vector2Int end, bool& reached) {
  FitToGrid(grid.SquareSizeConst);
  // Clearing happens at the start and not at the end; without it, cells closed by the previous
  // search would be refused in this one.
  OpenList.Clear();
  CloseList.Clear();
  m_Pool->ClearData();
  const int startSlot = SlotOf(grid, start, start, end);
  const int endSlot = SlotOf(grid, end, start, end);
  // Both ends are created up front, so the end's point can be returned even when the search never
  // gets there.
  m_Pool->CreatePoint(startSlot, start.x, start.y);
  m_Pool->CreatePoint(endSlot, end.x, end.y);
  reached = start == end;
  if (reached) return m_Pool->At(endSlot);

  OpenList.Push(startSlot);
  while (OpenList.Count() > 0) {
    const int currentSlot = OpenList.Pop();
    const Point current = m_Pool->At(currentSlot);
    // A popped cell is no longer open, so unless it is closed here its neighbours would open it
    // again.
    CloseList.Add(currentSlot);
    int slots[4];
    Vector2Int cells[4];
    const int count = ArrivableAround(grid, current, slots, cells);
    for (int i = 0; i < count; ++i) {
      const int slot = slots[i];
      Point& next = m_Pool->CreatePoint(slot, cells[i].x, cells[i].y);
      // A neighbour already open keeps its parent and costs.
      if (OpenList.Exists(slot)) continue;
      next.SetParentPoint(current.mId, currentSlot);
      // Every move costs one STEP, the same unit Estimate uses, so G and H can be added.
      next.G = STEP + current.G;
      next.H = Estimate(next, end);
      next.CalcF();
      // Pushed only once F is worked out, because the heap places a slot by its cost.
      OpenList.Push(slot);
    }
    // Stops as soon as the end is opened, without waiting for it to be popped; its parent is set
    // by then. An end that is no road or lies outside is never opened, so the loop runs until no
    // open cell is left.
    if (OpenList.Exists(endSlot)) {
      reached = true;
      break;
    }
  }
  return m_Pool->At(endSlot);
}

// Walks from the end of the search back to its start. A search from (5, 0) to (2, 0) along a
// straight road gives (2, 0), (3, 0), (4, 0), (5, 0). An end never reached has no parent and gives
// itself alone.
std::vector<AStarPathFinding::ResultPoint> AStarPathFinding::PathFrom(const Point& result) {
  std::vector<ResultPoint> path;
  const Point* point = &result;
  for (;;) {
    path.push_back({point->X, point->Y});
    if (!point->HasParent()) break;
    point = &m_Pool->At(point->mParentSlot);
  }
  return path;
}

void AStarPathFinding::FillEntry(int threadId, const Point& result) {
  // Built before the table lock is taken, so a caller polling GetResult is not held up by the
  // walk.
  std::vector<ResultPoint> path = PathFrom(result);
  std::lock_guard table(m_TableLock);
  auto found = m_ThreadDict.find(threadId);
  // An id without an entry has nobody waiting for it, and the path is dropped.
  if (found == m_ThreadDict.end()) return;
  found->second.IsDone = true;
  found->second.Result = std::move(path);
}

Point AStarPathFinding::FindPath(const CityGridManager& grid, Vector2Int startGrid, Vector2Int endGrid, int threadId,
                                 bool* reached) {
  std::lock_guard search(m_SearchLock);
  bool arrived = false;
  const Point result = SearchLocked(grid, startGrid, endGrid, arrived);
  if (reached != nullptr) *reached = arrived;
  // Zero or less means the caller wants only the returned point, and the table is left alone.
  if (threadId > 0) FillEntry(threadId, result);
  return result;
}

Point AStarPathFinding::FindPath(Vector2Int startGrid, Vector2Int endGrid, bool, int threadId) {
  std::shared_ptr<CityGridManager> grid = RequireHomeGrid("FindPath");
  return Instance().FindPath(*grid, startGrid, endGrid, threadId);
}

int AStarPathFinding::GetThreadId() {
  // Wraps to 1 and not to 0 or below, since FindPath stores a result only for ids above zero.
  m_CurrThreadId = m_CurrThreadId == INT_MAX ? 1 : m_CurrThreadId + 1;
  return m_CurrThreadId;
}

int AStarPathFinding::GoToTargetPosAsync(int targetX, int targetY, int startX, int startY) {
  const int id = GetThreadId();
  std::shared_ptr<CityGridManager> grid = CityGridManager::GetHomeSceneInstance();
  {
    // The entry must exist before the task starts, because FillEntry ignores ids it does not find.
    std::lock_guard table(m_TableLock);
    // A failed search answers done with an empty list instead of "not ready" for ever.
    m_ThreadDict[id] = ThreadResult{!grid, {}};
  }
  if (!grid) {
    engine::Debug::LogError("AStarPathFinding.GoToTargetPosAsync: no city grid is registered under \"" +
                            std::string(CityGridManager::HomeSceneGridKey) + "\"");
    return id;
  }
  // The worker holds the grid, so a grid unregistered meanwhile stays readable to it.
  const Vector2Int target{targetX, targetY};
  const Vector2Int unit{startX, startY};
  // Target and unit are swapped on purpose: the target is the search's start and the unit its end.
  engine::TaskPool::Shared().Run([this, grid, target, unit, id](const engine::CancellationToken&) {
    FindPath(*grid, target, unit, id);
  });
  return id;
}

// An id is unknown or already collected when valid is false. Valid with nullopt means the search
// is still running. A list is handed over once, after which the id is no longer valid.
std::optional<std::vector<AStarPathFinding::ResultPoint>> AStarPathFinding::GetResult(int threadId, bool& valid) {
  AStarPathFinding& self = Instance();
  std::lock_guard table(self.m_TableLock);
  auto found = self.m_ThreadDict.find(threadId);
  valid = found != self.m_ThreadDict.end();
  if (!valid || !found->second.IsDone) return std::nullopt;
  std::vector<ResultPoint> path = std::move(found->second.Result);
  self.m_ThreadDict.erase(found);
  return path;
}

std::vector<AStarPathFinding::ResultPoint> AStarPathFinding::GoToTargetPosSync(int targetX, int targetY,
                                                                               int beloneGridPosX, int beloneGridPosY) {
  std::shared_ptr<CityGridManager> grid = RequireHomeGrid("GoToTargetPosSync");
  std::lock_guard search(m_SearchLock);
  bool reached = false;
  // Swapped as in the asynchronous call. An unreachable target and a unit already standing on it
  // both give one cell; CanToTargetPosSync tells them apart.
  const Point result = SearchLocked(*grid, {targetX, targetY}, {beloneGridPosX, beloneGridPosY}, reached);
  return PathFrom(result);
}

bool AStarPathFinding::CanToTargetPosSync(int targetX, int targetY, int beloneGridPosX, int beloneGridPosY,
                                          int& nodeCount) {
  std::shared_ptr<CityGridManager> grid = RequireHomeGrid("CanToTargetPosSync");
  std::lock_guard search(m_SearchLock);
  bool reached = false;
  const Point result = SearchLocked(*grid, {targetX, targetY}, {beloneGridPosX, beloneGridPosY}, reached);
  const std::vector<ResultPoint> path = PathFrom(result);
  // Counts both ends, so going from (2, 0) to (5, 0) in a straight line gives 4. It is set on
  // failure too, where the unit's own cell makes it 1.
  nodeCount = static_cast<int>(path.size());
  return reached && !path.empty();
}

// May return null, unlike CheckGridCanArrived, which throws when there is no grid.
std::shared_ptr<CityGridManager> AstarUtility::GetGrids() { return CityGridManager::GetHomeSceneInstance(); }

bool AstarUtility::CheckGridCanArrived(int x, int y) {
  return RequireHomeGrid("CheckGridCanArrived")->IsRoad(x, y);
}

}  // namespace vg::home::grid
