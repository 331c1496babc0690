/*
 * Floods step counts outward from the fixed roads, then walks them downhill to find cells to pave
 * or a road to jump to. Build seeds the queue and Mark relaxes neighbours through it, inside the
 * bounds that UpdateBounds widens. GetRoadGrids compares the four sides of a footprint, and
 * WalkDown extends the chosen side towards the network. Cell types are read live from the manager
 * but distances date from the last Build, so the searches need a Build after cells change.
 */
#include "home/grid/GridField.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/math/Color.h"
#include "home/grid/CityGridManager.h"

namespace vg::home::grid {

using engine::Vector2Int;

// The field keeps a reference to the manager, which must outlive it. Values start at 0, the mark
// of a connected road, so they mean nothing before the first Build.
GridField::GridField(int squareSize, const CityGridManager& manager)
    : m_SquareSize(squareSize),
      m_Rows(squareSize),
      m_Cols(squareSize),
      m_Field(static_cast<std::size_t>(squareSize) * static_cast<std::size_t>(squareSize), 0),
      m_Manager(manager) {
  m_Roads.reserve(64);
}

void GridField::ResetField() { std::fill(m_Field.begin(), m_Field.end(), MAX_FIELD_VALUE); }

// The upper bounds are exclusive. In a grid of 100, gridX 50 with length 4 raises m_MaxRows from 0
// to 84, while gridX 90 gives 124, clipped to 100.
void GridField::UpdateBounds(long long gridX, long long gridY, long long width, long long length) {
  const long long size = m_SquareSize;
  m_MinRows = static_cast<int>(std::max(0LL, std::min<long long>(m_MinRows, gridX - BOARD_EDGE_SIZE)));
  m_MinCols = static_cast<int>(std::max(0LL, std::min<long long>(m_MinCols, gridY - BOARD_EDGE_SIZE)));
  m_MaxRows = static_cast<int>(std::min(size, std::max<long long>(m_MaxRows, gridX + length + BOARD_EDGE_SIZE)));
  m_MaxCols = static_cast<int>(std::min(size, std::max<long long>(m_MaxCols, gridY + width + BOARD_EDGE_SIZE)));
}

int GridField::GetFieldValue(int i, int j) const {
  if (!Inside(i, j)) {
    throw std::out_of_range("GridField.GetFieldValue: (" + std::to_string(i) + ", " + std::to_string(j) +
                            ") lies outside the grid");
  }
  return Value(i, j);
}

void GridField::Build() {
  m_Queue.clear();
  for (int x = 0; x < m_Rows; ++x) {
    for (int y = 0; y < m_Cols; ++y) {
      int& value = m_Field[Index(x, y)];
      if (m_Manager.IsFixedRoadByLocalGrid(x, y)) {
        value = 0;
        m_Queue.push_back({x, y});
      } else if (m_Manager.IsBuildingByLocalGrid(x, y) || m_Manager.IsLockByLocalGrid(x, y)) {
        value = MAX_FIELD_VALUE;
      } else {
        value = -1;
      }
    }
  }
  // FIFO over a reused vector: the head only moves forward.
  for (std::size_t head = 0; head < m_Queue.size(); ++head) {
    const Vector2Int cell = m_Queue[head];
    // The distance is read when the cell leaves the queue, as Mark may have lowered it since it
    // was queued.
    const int d = Value(cell.x, cell.y);
    if (m_MinRows < cell.x) Mark(cell.x - 1, cell.y, d, m_Queue);
    if (cell.x < m_MaxRows - 1) Mark(cell.x + 1, cell.y, d, m_Queue);
    if (m_MinCols < cell.y) Mark(cell.x, cell.y - 1, d, m_Queue);
    if (cell.y < m_MaxCols - 1) Mark(cell.x, cell.y + 1, d, m_Queue);
  }
  m_Queue.clear();
}

// Fixed roads are not queued here because Build has queued them all. A road beside a 0 cell
// becomes 0 itself, so connection spreads along the network at no cost; other open cells get d +
// 1. Such free steps can reach a cell late with a shorter distance, hence the e < value test that
// lowers and queues it again.
void GridField::Mark(int x, int y, int d, std::vector<Vector2Int>& queue) {
  int& value = m_Field[Index(x, y)];
  if (m_Manager.IsFixedRoadByLocalGrid(x, y)) {
    value = 0;
  } else if (m_Manager.IsNonRoadByLocalGrid(x, y)) {
    value = MAX_FIELD_VALUE;
  } else if (m_Manager.IsRoadByLocalGrid(x, y) && d == 0) {
    if (value == 0) return;
    value = 0;
    queue.push_back({x, y});
  } else {
    const int e = d + 1;
    if (value == -1 || e < value) {
      value = e;
      queue.push_back({x, y});
    }
  }
}

// For gridX 10, gridY 20, width 2 and length 3, the sides are (10..12, 19) below, (10..12, 22)
// above, (9, 20..21) left and (13, 20..21) right; the diagonal corners belong to none.
const std::vector<Vector2Int>* GridField::GetRoadGrids(int gridX, int gridY, int width, int length) {
  for (auto& side : m_SideDic) side.clear();
  // Cells outside the grid are skipped by every step below, so the sides hold only inside
  // cells; the ranges are clipped in 64 bits so that no script size loops long.
  const auto clipped = [](long long from, long long count, int limit, long long& lo, long long& hi) {
    // A count of zero or less, or a range wholly outside, leaves hi below lo, so the loops do not
    // run.
    lo = std::max(0LL, from);
    hi = std::min<long long>(limit - 1, from + count - 1);
  };
  long long lo = 0;
  long long hi = -1;
  clipped(gridX, length, m_Rows, lo, hi);
  for (long long x = lo; x <= hi; ++x) {
    const long long below = static_cast<long long>(gridY) - 1;
    const long long above = static_cast<long long>(gridY) + width;
    if (below >= 0 && below < m_Cols) m_SideDic[0].push_back({static_cast<int>(x), static_cast<int>(below)});
    if (above >= 0 && above < m_Cols) m_SideDic[1].push_back({static_cast<int>(x), static_cast<int>(above)});
  }
  clipped(gridY, width, m_Cols, lo, hi);
  for (long long y = lo; y <= hi; ++y) {
    const long long left = static_cast<long long>(gridX) - 1;
    const long long right = static_cast<long long>(gridX) + length;
    if (left >= 0 && left < m_Rows) m_SideDic[2].push_back({static_cast<int>(left), static_cast<int>(y)});
    if (right >= 0 && right < m_Rows) m_SideDic[3].push_back({static_cast<int>(right), static_cast<int>(y)});
  }

  int best = MAX_FIELD_VALUE;
  Vector2Int start{0, 0};
  int chosenSide = -1;
  for (int side = 0; side < 4; ++side) {
    for (const Vector2Int cell : m_SideDic[side]) {
      const int v = Value(cell.x, cell.y);
      // The strict comparison gives ties to the first side in the order below, above, left, right.
      // Starting at 1000 rules out blocked cells.
      if (v >= 0 && v < best) {
        if (v == 0) return nullptr;
        start = cell;
        chosenSide = side;
        best = v;
      }
    }
  }
  m_Roads.clear();
  // No perimeter cell with a distance: nothing to pave toward, rather than a walk from the
  // grid's corner.
  if (chosenSide < 0) return &m_Roads;
  // The whole chosen side is listed first, not just the nearest cell; WalkDown may cut it back.
  for (const Vector2Int cell : m_SideDic[chosenSide]) {
    if (m_Manager.IsRoadByLocalGrid(cell.x, cell.y)) continue;
    const int v = Value(cell.x, cell.y);
    if (v < 1 || v > MAX_FIELD_VALUE - 1) continue;
    m_Roads.push_back(cell);
  }
  WalkDown(start, chosenSide, best);
  return &m_Roads;
}

// Takes the first strictly lower neighbour at each step, so distances 3, 2, 1 are followed until a
// 0 neighbour ends the walk. Existing roads are crossed without being listed. If the first paved
// cell leaves the line of the chosen side, the side's cells are removed and start alone is put in
// front; otherwise the side stays listed.
void GridField::WalkDown(Vector2Int start, int chosenSide, int best) {
  Vector2Int cur = start;
  bool added = false;
  bool corner = false;
  for (int passes = 0; passes <= 800;) {
    ++passes;
    bool ended = false;
    for (const Vector2Int dir : m_Dirs) {
      const Vector2Int n = cur + dir;
      if (!Inside(n.x, n.y)) continue;
      const int v = Value(n.x, n.y);
      if (v >= best) continue;
      if (v == 0) {
        ended = true;
        break;
      }
      best = v;
      cur = n;
      if (!m_Manager.IsRoadByLocalGrid(n.x, n.y)) {
        m_Roads.push_back(n);
        if (!added) {
          added = true;
          corner = chosenSide < 2 ? n.y != start.y : n.x != start.x;
        }
      }
      ended = v < 0;  // an unreached cell ends the walk; a distance goes on from it
      break;
    }
    // A pass without a lower neighbour repeats from the same cell until the counter runs out.
    if (ended) break;
  }
  if (!corner) return;
  for (const Vector2Int cell : m_SideDic[chosenSide]) {
    auto found = std::find(m_Roads.begin(), m_Roads.end(), cell);
    if (found != m_Roads.end()) m_Roads.erase(found);
  }
  if (!m_Manager.IsRoadByLocalGrid(start.x, start.y)) m_Roads.insert(m_Roads.begin(), start);
}

// The first limit is 1000 rather than the target's own value, so a blocked target can still step
// off. Once 1001 neighbours have been examined, the next one is returned whatever its value, so
// the result is not proof of a road.
Vector2Int GridField::GetJumpRoadGrid(Vector2Int target) const {
  int best = MAX_FIELD_VALUE;
  Vector2Int cur = target;
  int examined = 0;
  // Stalled or not, each scan starts again from the first step; the counter ends it.
  for (;;) {
    for (const Vector2Int dir : m_Dirs) {
      const Vector2Int n = cur + dir;
      if (examined >= MAX_CHECK_COUNT + 1) return n;
      ++examined;
      if (!Inside(n.x, n.y)) continue;
      const int v = Value(n.x, n.y);
      if (v >= 0 && v < best) {
        if (v == 0) return n;
        best = v;
        cur = n;
        break;
      }
    }
  }
}

void GridField::ShowDebugGrid() const {
  m_Manager.InitDebugGrid();
  for (int x = 0; x < m_Rows; ++x) {
    for (int y = 0; y < m_Cols; ++y) {
      const int v = Value(x, y);
      // Distance 0 is drawn black, 500 mid-grey and 1000 white.
      const float grey = static_cast<float>(v) / 1000.0f;
      m_Manager.SetText(x, y, std::to_string(v), engine::Color(grey, grey, grey, 1.0f));
    }
  }
}

}  // namespace vg::home::grid
