/*
 * Holds one type value per cell of a square city map and answers placement, road and picking
 * questions about it. Grids are kept by key in a registry belonging to the current runtime and
 * handed out as shared pointers. Adding Half() to a centred grid position gives the local index
 * from 0 to size - 1 that addresses a cell. Type changes go through SetOneGridAreaType, which
 * writes the cells before it updates the field, and the road searches then read both. The
 * rectangle and road lists are members refilled by later calls, so callers should copy what they
 * need to keep.
 */
#include "home/grid/CityGridManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <climits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/log/Logger.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/math/Plane.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "home/grid/DebugGrid.h"

namespace vg::home::grid {

using engine::Vector2Int;

namespace {

// The live grids of one runtime, by key.
struct GridRegistry final : engine::RuntimeExtension {
  explicit GridRegistry(engine::Runtime&) {}
  std::map<std::string, std::shared_ptr<CityGridManager>, std::less<>> grids;
};

// Lets GetInstance and DestroyInstance treat a missing runtime or registry as having no grids, so
// both can be called at any time without throwing for that reason.
GridRegistry* FindRegistry() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<GridRegistry>() : nullptr;
}

constexpr int kTypeNone = static_cast<int>(CityGridManager::GridType::None);
constexpr int kTypeBuilding = static_cast<int>(CityGridManager::GridType::Building);
constexpr int kTypeFreeRoad = static_cast<int>(CityGridManager::GridType::FreeRoad);
constexpr int kTypeFixedRoad = static_cast<int>(CityGridManager::GridType::FixedRoad);
constexpr int kTypeLock = static_cast<int>(CityGridManager::GridType::Lock);

bool IsRoadValue(int v) { return v == kTypeFreeRoad || v == kTypeFixedRoad; }

}  // namespace

// Sum of the horizontal and vertical steps from the rectangle's left bottom corner, not its
// middle, to local cell (40, 40). A corner at left 37 and bottom 42 gives 3 + 2 = 5.
int CityGridManager::RectInfo::DistanceToCentre() const {
  return std::abs(left - 40) + std::abs(bottom - 40);
}

std::shared_ptr<CityGridManager> CityGridManager::CreateInstance(std::string_view key, int squareSizeConst,
                                                                  int oneGridSize, engine::Vector3 gridOffset) {
  if (key.empty() || key.size() > kMaxKeyLength) {
    throw std::invalid_argument("CityGridManager.CreateInstance: the key must hold 1 to " +
                                std::to_string(kMaxKeyLength) + " characters");
  }
  GridRegistry& registry = engine::Runtime::Current().Extension<GridRegistry>();
  // A known key returns the existing grid before the sizes are checked, so the size, cell size and
  // offset of a repeated call are neither validated nor applied.
  if (auto found = registry.grids.find(key); found != registry.grids.end()) return found->second;
  if (squareSizeConst < 1 || squareSizeConst > kMaxSquareSize) {
    throw std::invalid_argument("CityGridManager.CreateInstance: size " + std::to_string(squareSizeConst) +
                                " lies outside 1 .. " + std::to_string(kMaxSquareSize));
  }
  if (oneGridSize < 1) {
    throw std::invalid_argument("CityGridManager.CreateInstance: cell size " + std::to_string(oneGridSize) +
                                " is below 1");
  }
  auto grid = std::make_shared<CityGridManager>(squareSizeConst, oneGridSize, gridOffset);
  registry.grids.emplace(std::string(key), grid);
  return grid;
}

std::shared_ptr<CityGridManager> CityGridManager::GetInstance(std::string_view key) {
  GridRegistry* registry = FindRegistry();
  if (registry == nullptr) return nullptr;
  auto found = registry->grids.find(key);
  return found != registry->grids.end() ? found->second : nullptr;
}

void CityGridManager::DestroyInstance(std::string_view key) {
  GridRegistry* registry = FindRegistry();
  if (registry == nullptr) return;
  // Only the registry's reference is dropped here. Code still holding the shared pointer keeps a
  // working grid, but GetInstance no longer finds it and a new CreateInstance under the key builds
  // another.
  if (auto found = registry->grids.find(key); found != registry->grids.end()) registry->grids.erase(found);
}

CityGridManager::CityGridManager(int squareSize, int oneGridSize, engine::Vector3 gridOffset)
    : GridManagerBase(squareSize, static_cast<float>(oneGridSize), gridOffset),
      SquareSizeConst(squareSize),
      OneGridSizeConst(oneGridSize),
      m_Field(std::make_unique<GridField>(squareSize, *this)) {}

void CityGridManager::InitGrid() {
  GridManagerBase::InitGrid();
  if (m_Field) m_Field->ResetField();
}

// Writes the part of the footprint that lies on the grid, reports the rest and hands the field the
// unclipped footprint. With size 80, Half() 40, pivotX 38 and width 4, lx is 78, so rows 78 and 79
// are written while 80 and 81 are reported. A width or length of zero or less writes and reports
// nothing, though the field is still called.
void CityGridManager::SetOneGridAreaType(int gridType, int pivotX, int pivotY, int width, int length) {
  // 64 bits: script sizes near the int limits neither overflow nor loop over cells outside.
  const long long lx = static_cast<long long>(pivotX) + Half();
  const long long ly = static_cast<long long>(pivotY) + Half();
  const long long size = SquareSize();
  const long long x0 = std::max(0LL, lx);
  const long long x1 = std::min(size - 1, lx + width - 1);
  const long long y0 = std::max(0LL, ly);
  const long long y1 = std::min(size - 1, ly + length - 1);
  for (long long i = x0; i <= x1; ++i) {
    for (long long j = y0; j <= y1; ++j) SetCell(static_cast<int>(i), static_cast<int>(j), gridType);
  }
  if (width > 0 && length > 0) ReportOutsideCells(lx, ly, width, length);
  // Must follow the cell writes, since the field was built with a reference to this grid and would
  // otherwise update while the old types are still in place.
  m_Field->UpdateBounds(lx, ly, width, length);
}

// Counts the outside cells by arithmetic first, so a huge footprint costs no more than the capped
// number of log lines. For size 80, lx 78, ly 0 and a 4 by 3 footprint, 2 rows and 3 columns lie
// inside, so 12 - 6 = 6 cells are outside, namely rows 80 and 81.
void CityGridManager::ReportOutsideCells(long long lx, long long ly, long long width, long long length) const {
  const long long size = SquareSize();
  // The outer max matters for a footprint wholly off the grid: its overlap would come out
  // negative, and two negative overlaps would multiply into a false positive count of inside
  // cells.
  const long long insideRows = std::max(0LL, std::min(size - 1, lx + width - 1) - std::max(0LL, lx) + 1);
  const long long insideCols = std::max(0LL, std::min(size - 1, ly + length - 1) - std::max(0LL, ly) + 1);
  const long long outside = width * length - insideRows * insideCols;
  if (outside <= 0) return;
  long long written = 0;
  const auto line = [&](long long i, long long j) {
    engine::Debug::LogError("SetOneGridAreaType (" + std::to_string(i) + ", " + std::to_string(j) +
                            ")坐标超出合法范围");
    ++written;
  };
  // The footprint's loop order (i outer, j inner), visiting only cells outside the grid.
  const long long lastRow = lx + width - 1;
  const long long lastCol = ly + length - 1;
  for (long long i = lx; i <= lastRow && written < kMaxRangeErrorLines; ++i) {
    if (i < 0 || i >= size) {
      for (long long j = ly; j <= lastCol && written < kMaxRangeErrorLines; ++j) line(i, j);
      continue;
    }
    if (insideCols == length) {
      // No row inside the grid has an outside cell: go on after the last inside row.
      i = std::min(size - 1, lastRow);
      continue;
    }
    // In a row that crosses the grid, the first loop takes the columns below 0 and the second
    // those from size upwards, so the inside columns between them are never walked.
    for (long long j = ly; j <= std::min(-1LL, lastCol) && written < kMaxRangeErrorLines; ++j) line(i, j);
    for (long long j = std::max(size, ly); j <= lastCol && written < kMaxRangeErrorLines; ++j) line(i, j);
  }
  // Reached with cells left over only when the line cap stopped the loops; one closing line then
  // gives the number not listed.
  if (outside > written) {
    engine::Debug::LogError("SetOneGridAreaType: " + std::to_string(outside - written) +
                            " more cells outside the valid range left out");
  }
}

void CityGridManager::SetGridAreasType(std::span<const GridAreaTypeInfo> infos) {
  for (const GridAreaTypeInfo& info : infos) {
    SetOneGridAreaType(info.gridType, info.x, info.y, info.width, info.length);
  }
}

void CityGridManager::RequireInside(int x, int y, const char* operation) const {
  if (!IsInArea(x, y)) {
    throw std::out_of_range(std::string("CityGridManager.") + operation + ": (" + std::to_string(x) + ", " +
                            std::to_string(y) + ") lies outside the grid");
  }
}

// Returns no value for a position off the grid instead of throwing. The four queries below
// therefore answer false there, whereas the ByLocalGrid variants go through LocalCell and throw
// std::out_of_range.
std::optional<int> CityGridManager::GridCell(int x, int y) const {
  const Vector2Int l = GridPosToLocalGridPos(x, y);
  if (!IsInArea(l.x, l.y)) return std::nullopt;
  return Cell(l.x, l.y);
}

bool CityGridManager::IsRoad(int x, int y) const { return IsRoadValue(GridCell(x, y).value_or(kTypeNone)); }
bool CityGridManager::IsBuilding(int x, int y) const { return GridCell(x, y) == kTypeBuilding; }
bool CityGridManager::IsFixedRoad(int x, int y) const { return GridCell(x, y) == kTypeFixedRoad; }
bool CityGridManager::IsFreeRoad(int x, int y) const { return GridCell(x, y) == kTypeFreeRoad; }

int CityGridManager::LocalCell(int x, int y, const char* operation) const {
  RequireInside(x, y, operation);
  return Cell(x, y);
}

bool CityGridManager::IsRoadByLocalGrid(int x, int y) const { return IsRoadValue(LocalCell(x, y, "IsRoadByLocalGrid")); }
bool CityGridManager::IsBuildingByLocalGrid(int x, int y) const {
  return LocalCell(x, y, "IsBuildingByLocalGrid") == kTypeBuilding;
}
bool CityGridManager::IsFixedRoadByLocalGrid(int x, int y) const {
  return LocalCell(x, y, "IsFixedRoadByLocalGrid") == kTypeFixedRoad;
}
bool CityGridManager::IsFreeRoadByLocalGrid(int x, int y) const {
  return LocalCell(x, y, "IsFreeRoadByLocalGrid") == kTypeFreeRoad;
}
bool CityGridManager::IsLockByLocalGrid(int x, int y) const { return LocalCell(x, y, "IsLockByLocalGrid") == kTypeLock; }
// True for a cell holding something other than road, such as a building or a lock. An empty cell
// gives false, so this is not the negation of IsRoadByLocalGrid.
bool CityGridManager::IsNonRoadByLocalGrid(int x, int y) const {
  const int v = LocalCell(x, y, "IsNonRoadByLocalGrid");
  return v != kTypeNone && !IsRoadValue(v);
}

bool CityGridManager::IsEmptyGrid(int x, int y) const {
  const Vector2Int l = GridPosToLocalGridPos(x, y);
  return IsEmptyByLocalGrid(l.x, l.y);
}

// A footprint is valid when it lies wholly on the grid and each of its cells still has the default
// value. Zero or negative sizes cover no cell and pass at any position. The sums are made in 64
// bits, so extreme positions or sizes cannot wrap round into the valid range.
bool CityGridManager::IsGridAreaValid(int x, int y, int width, int length) const {
  if (width <= 0 || length <= 0) return true;
  const long long lx = static_cast<long long>(x) + Half();
  const long long ly = static_cast<long long>(y) + Half();
  const long long size = SquareSize();
  if (lx < 0 || ly < 0 || lx + width > size || ly + length > size) return false;
  for (int i = static_cast<int>(lx); i < lx + width; ++i) {
    for (int j = static_cast<int>(ly); j < ly + length; ++j) {
      if (Cell(i, j) != m_GridDefaultValue) return false;
    }
  }
  return true;
}

namespace {
// (x+1, y), (x, y+1), (x-1, y), (x, y-1), wrapping at the int limits.
std::array<Vector2Int, 4> AroundCells(int x, int y) {
  const Vector2Int at{x, y};
  return {at + Vector2Int{1, 0}, at + Vector2Int{0, 1}, at + Vector2Int{-1, 0}, at + Vector2Int{0, -1}};
}
}  // namespace

bool CityGridManager::TargetIsHaveAroundNoneGrid(int x, int y) const {
  for (const Vector2Int c : AroundCells(x, y)) {
    if (IsEmptyCell(c.x, c.y)) return true;
  }
  return false;
}

// The order of AroundCells decides between several empty neighbours, so x + 1 wins over y + 1 and
// so on. The result {0, 0} means none was found, although it can also be the coordinates of a
// cell.
Vector2Int CityGridManager::GetTargetGridAroundNoneGrid(int x, int y) const {
  for (const Vector2Int c : AroundCells(x, y)) {
    if (IsEmptyGrid(c.x, c.y)) return c;
  }
  return {0, 0};
}

// Takes local indices. The bounds test comes first so that the field is never asked about a cell
// off the grid; a field value of 0 is what counts as connected.
bool CityGridManager::HasARoadToHome(int i, int j) const {
  return IsInArea(i, j) && m_Field->Value(i, j) == 0;
}

// The converted position is written to x and y even when the area turns out not to be valid, so
// callers must go by the return value.
bool CityGridManager::CheckAndGetValidAreaGrid(int localX, int localY, int width, int length, int& x, int& y) const {
  const Vector2Int g = LocalGridPosToGridPos(localX, localY);
  x = g.x;
  y = g.y;
  return IsGridAreaValid(g.x, g.y, width, length);
}

// Converts the field's local cells into grid positions in a member list. The returned pointer
// stays valid for the grid's lifetime, but the contents are replaced by the next successful call;
// a null answer from the field leaves the earlier list as it was.
const std::vector<Vector2Int>* CityGridManager::GetRoadGrids(int gridX, int gridY, int width, int length) {
  const Vector2Int l = GridPosToLocalGridPos(gridX, gridY);
  const std::vector<Vector2Int>* local = m_Field->GetRoadGrids(l.x, l.y, width, length);
  if (local == nullptr) return nullptr;
  m_RoadGrids.clear();
  for (const Vector2Int cell : *local) m_RoadGrids.push_back(LocalGridPosToGridPos(cell.x, cell.y));
  return &m_RoadGrids;
}

// Looks along the four sides of the footprint for a connected cell and takes the first. For a
// footprint 2 wide and 3 long at local (10, 20) it tries (9, y) then (12, y) for y from 20 to 22,
// and after that (x, 19) then (x, 23) for x 10 and 11. Cells touching only a corner are not tried,
// and (1000, 1000) means none was found.
void CityGridManager::GetATargetSideRoad(int gridX, int gridY, int width, int length, int& posX, int& posY) const {
  const long long lx = static_cast<long long>(gridX) + Half();
  const long long ly = static_cast<long long>(gridY) + Half();
  const long long size = SquareSize();
  const auto connected = [&](long long i, long long j) {
    return i >= 0 && j >= 0 && i < size && j < size && HasARoadToHome(static_cast<int>(i), static_cast<int>(j));
  };
  const auto answer = [&](long long i, long long j) {
    posX = static_cast<int>(i) - Half();
    posY = static_cast<int>(j) - Half();
  };
  // Only rows and columns that meet the grid can hold an answer.
  for (long long y = std::max(ly, 0LL); y <= std::min(ly + length - 1, size - 1); ++y) {
    if (connected(lx - 1, y)) return answer(lx - 1, y);
    if (connected(lx + width, y)) return answer(lx + width, y);
  }
  for (long long x = std::max(lx, 0LL); x <= std::min(lx + width - 1, size - 1); ++x) {
    if (connected(x, ly - 1)) return answer(x, ly - 1);
    if (connected(x, ly + length)) return answer(x, ly + length);
  }
  posX = 1000;
  posY = 1000;
}

// Tries the start position, then square rings of growing distance c, and stops at the first fit.
// Ring 2 uses offsets 0, -1 and +1 on its four sides, which makes 12 candidates, taken left,
// right, y + c, y - c for each offset. The start is judged by its cells alone; the zone test is
// asked only about ring candidates.
bool CityGridManager::FindNearValidAreaGrid(int startX, int starY, int width, int length,
                                            const ZoneTest& isZoneUnlock, int& x, int& y) const {
  if (!isZoneUnlock) throw std::invalid_argument("CityGridManager.FindNearValidAreaGrid needs a zone test function");
  x = startX;
  y = starY;
  if (IsGridAreaValid(startX, starY, width, length)) return true;
  const double started = engine::Time::realtimeSinceStartupAsDouble();
  const int half = Half();
  const long long sx = static_cast<long long>(startX) + half;
  const long long sy = static_cast<long long>(starY) + half;
  bool found = false;
  const auto tryCandidate = [&](long long cx, long long cy) {
    const int gx = static_cast<int>(cx - half);
    const int gy = static_cast<int>(cy - half);
    // The zone test runs before the bounds check, so the callback must cope with positions that
    // lie off the grid.
    if (!isZoneUnlock(gx, gy, width, length)) return false;
    if (!IsGridAreaValid(gx, gy, width, length)) return false;
    x = gx;
    y = gy;
    return true;
  };
  for (long long c = 1; c <= SquareSize() + 1 && !found; ++c) {
    for (long long k = 0; k < 2 * c - 1 && !found; ++k) {
      // Offsets 0, -1, +1, -2, +2, ... up to c - 1: the ring's corners are never candidates.
      const long long f = k == 0 ? 0 : ((k + 1) / 2) * (k % 2 == 1 ? -1 : 1);
      found = tryCandidate(sx - c, sy + f) || tryCandidate(sx + c, sy + f) || tryCandidate(sx + f, sy + c) ||
              tryCandidate(sx + f, sy - c);
    }
  }
  const double elapsedMs = (engine::Time::realtimeSinceStartupAsDouble() - started) * 1000.0;
  engine::Debug::Log("FindNearValidAreaGrid cost: " + std::to_string(static_cast<long long>(elapsedMs)) + "ms");
  if (!found) {
    x = startX;
    y = starY;
  }
  return found;
}

// Treats each row as a histogram whose bars count the empty cells from that row upwards, and finds
// with a stack how far each bar extends before a lower one. With heights 1, 3, 3, 0 and a request
// of 2 by 2, the third bar spans columns 1 to 2 at height 3 and is listed. Rectangles from
// different rows can overlap. Both sizes should be at least 1, as a height of 0 would also admit
// blocked columns.
const std::vector<CityGridManager::RectInfo>& CityGridManager::FindRects(int width, int height) {
  const int n = SquareSizeConst;
  if (static_cast<int>(m_Heights.size()) != n) {
    m_Heights.assign(static_cast<std::size_t>(n), 0);
    m_Left.assign(static_cast<std::size_t>(n), 0);
    m_Right.assign(static_cast<std::size_t>(n), 0);
    m_Stack.reserve(static_cast<std::size_t>(n));
  }
  // The heights build up from row to row, so values left by the previous call must go before the
  // top row is read.
  std::fill(m_Heights.begin(), m_Heights.end(), 0);
  m_Results.clear();
  for (int y = n - 1; y >= 0; --y) {
    // Going down from the top row lets a column's count grow by one for each empty cell and drop
    // to 0 at an occupied one.
    for (int x = 0; x < n; ++x) m_Heights[x] = IsEmptyByLocalGrid(x, y) ? m_Heights[x] + 1 : 0;
    m_Stack.clear();
    for (int i = 0; i < n; ++i) {
      m_Right[i] = n;
      // Bars of equal height are popped too, which ends the earlier bar's span at the later one.
      // The last bar of an equal run therefore carries the full width, while the others get
      // narrower spans.
      while (!m_Stack.empty() && m_Heights[m_Stack.back()] >= m_Heights[i]) {
        m_Right[m_Stack.back()] = i;
        m_Stack.pop_back();
      }
      m_Left[i] = m_Stack.empty() ? -1 : m_Stack.back();
      m_Stack.push_back(i);
    }
    for (int i = 0; i < n; ++i) {
      if (m_Right[i] - m_Left[i] - 1 >= width && m_Heights[i] >= height) {
        m_Results.push_back({m_Left[i] + 1, m_Right[i] - 1, y, y + m_Heights[i] - 1});
      }
    }
  }
  return m_Results;
}

// Sorts the shared result list in place, so a reference obtained from FindRects sees the new
// order. The stable sort leaves equal rectangles as found, higher rows first and then by column.
// The answer is the left bottom corner of the first rectangle, and no fit throws, unlike
// GetRandomBuildableGrid.
Vector2Int CityGridManager::GetBuildableGrid(int width, int length) {
  FindRects(width, length);
  if (m_Results.empty()) {
    throw std::runtime_error("CityGridManager.GetBuildableGrid: no free rectangle of " + std::to_string(width) +
                             " x " + std::to_string(length));
  }
  std::stable_sort(m_Results.begin(), m_Results.end(),
                   [](const RectInfo& a, const RectInfo& b) { return a.CompareTo(b) < 0; });
  return LocalGridPosToGridPos(m_Results.front().left, m_Results.front().bottom);
}

// Draws one of the listed rectangles and returns its left bottom corner, not a random cell within
// it. The result {10000, 10000} means nothing fits.
Vector2Int CityGridManager::GetRandomBuildableGrid(int width, int length) {
  FindRects(width, length);
  if (m_Results.empty()) return {10000, 10000};
  const RectInfo& chosen = m_Results[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(m_Results.size())))];
  return LocalGridPosToGridPos(chosen.left, chosen.bottom);
}

Vector2Int CityGridManager::GetJumpRoadGrid(int gridx, int gridy) const {
  const Vector2Int found = m_Field->GetJumpRoadGrid(GridPosToLocalGridPos(gridx, gridy));
  return LocalGridPosToGridPos(found.x, found.y);
}

Vector2Int CityGridManager::GetRandomLinkRoad(int bottomLeftX, int bottomLeftY, int topRightX, int topRightY,
                                              bool isNearbyEmptyGrid) const {
  // Columns and rows outside the grid hold no candidate: the bounds are clipped first (in 64
  // bits), and the start column is drawn among the remaining ones.
  const long long size = SquareSize();
  const long long lx0 = std::max(0LL, static_cast<long long>(bottomLeftX) + Half());
  const long long lx1 = std::min(size - 1, static_cast<long long>(topRightX) + Half());
  const long long ly0 = std::max(0LL, static_cast<long long>(bottomLeftY) + Half());
  const long long ly1 = std::min(size - 1, static_cast<long long>(topRightY) + Half());
  // Bounds that miss the grid or are reversed leave no column to draw from, so this returns before
  // the random call would get an empty range.
  if (lx0 > lx1 || ly0 > ly1) return {0, 0};
  const int a = engine::Random::Range(static_cast<int>(lx0), static_cast<int>(lx1) + 1);
  std::vector<Vector2Int> candidates;
  const auto scanColumn = [&](int x) {
    for (int y = static_cast<int>(ly0); y <= ly1; ++y) {
      if (!IsRoadValue(Cell(x, y)) || !HasARoadToHome(x, y)) continue;
      if (isNearbyEmptyGrid && !TargetIsHaveAroundNoneGrid(x, y)) continue;
      candidates.push_back({x, y});
    }
    // Tested only after the whole column has been read, so the list can grow well past six entries
    // before the scan stops.
    return candidates.size() > 5;
  };
  bool enough = false;
  // Starting at the random column varies which roads are collected, because the scan ends early.
  // The columns further left are used only if those to the right did not yield enough.
  for (int x = a; x <= lx1 && !enough; ++x) enough = scanColumn(x);
  for (int x = static_cast<int>(lx0); x <= a && !enough; ++x) enough = scanColumn(x);
  if (candidates.empty()) return {0, 0};
  const int count = static_cast<int>(candidates.size());
  // The last collected candidate is drawn only when it is the only one.
  const int index = count == 1 ? 0 : engine::Random::Range(0, count - 1);
  return LocalGridPosToGridPos(candidates[static_cast<std::size_t>(index)].x,
                               candidates[static_cast<std::size_t>(index)].y);
}

// Casts the screen point onto the plane at height 0 and divides the hit into cells. True says only
// that the ray met the ground; the cell may still lie off the grid. On failure the position is {0,
// 0}.
bool CityGridManager::TryGetGridByScreenPoint(engine::Vector3 screenPoint, Vector2Int& position) const {
  position = {0, 0};
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return false;
  const engine::Ray ray = camera->ScreenPointToRay(screenPoint);
  const engine::Plane ground(engine::Vector3(0, 1, 0), engine::Vector3(0, 0, 0));
  float enter = 0.0f;
  if (!ground.Raycast(ray, enter)) return false;
  const engine::Vector3 hit = ray.GetPoint(enter);
  const engine::Vector3& offset = GridOffset();
  // A ray nearly parallel to the ground meets it very far away: clamp before the conversion.
  const auto toCell = [&](float along, float from) {
    // Rounds down rather than towards zero, so points just below the offset fall in cell -1. With
    // a cell size of 2, a distance of -0.5 gives -0.25 and thus -1, where truncation would merge
    // it into cell 0. Doubles are used because a float cannot hold the largest int exactly for the
    // clamp.
    const double cell = std::floor((static_cast<double>(along) - from) / OneGridSizeConst);
    return static_cast<int>(std::clamp(cell, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
  };
  position = {toCell(hit.x, offset.x), toCell(hit.z, offset.z)};
  return true;
}

bool CityGridManager::TryGetCursorGrid(Vector2Int& position) const {
  const engine::Vector2 pointer = engine::Input::mousePosition();
  return TryGetGridByScreenPoint(engine::Vector3(pointer.x, pointer.y, 0.0f), position);
}

bool CityGridManager::TryGetCenterViewGrid(Vector2Int& position) const {
  return TryGetGridByScreenPoint(engine::Vector3(static_cast<float>(engine::Screen::width()) * 0.5f,
                                                 static_cast<float>(engine::Screen::height()) * 0.5f, 0.0f),
                                 position);
}

void CityGridManager::InitDebugGrid() const {
  DebugGrid& overlay = DebugGrid::Required();
  overlay.InitGrid(DebugGrid::DebugGridType::CityGrid, OneGridSizeConst, SquareSizeConst, SquareSizeConst);
}

void CityGridManager::SetText(int i, int j, const std::string& text, const engine::Color& col) const {
  DebugGrid::Required().SetOneGridText(i, j, text, col);
}

// The overlay is set up first, as the labels are written into it. Each text sits at its local
// index but shows the grid position, so with Half() 40 the label at (0, 0) reads -40,-40.
void CityGridManager::ShowDebugGrid() const {
  InitDebugGrid();
  for (int i = 0; i < SquareSizeConst; ++i) {
    for (int j = 0; j < SquareSizeConst; ++j) {
      const Vector2Int g = LocalGridPosToGridPos(i, j);
      SetText(i, j, std::to_string(g.x) + "," + std::to_string(g.y), engine::Color(0, 0, 0, 1));
    }
  }
}

}  // namespace vg::home::grid
