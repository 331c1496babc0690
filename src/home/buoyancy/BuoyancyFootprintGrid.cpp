/*
 * Files ids under the grid cells their bounding rectangles cover, so a point lookup reads a single
 * cell. _cells leads from cell to ids and _footprintCells from id to cells; Register and
 * Unregister must change both together. A query yields candidates: ids sharing the point's cell,
 * whose rectangles need not contain the point.
 */
#include "home/buoyancy/BuoyancyFootprintGrid.h"

#include <algorithm>
#include <cmath>

namespace vg::home {

const BuoyancyFootprintGrid::IdList BuoyancyFootprintGrid::Empty;

namespace {

// ceil(extent / cell) as a count of at least 1, bounded (non-finite extents give 1).
int CellCount(float extent, float cell, std::int64_t limit) {
  const double cells = std::ceil(static_cast<double>(extent) / cell);
  // Negated so that NaN, which fails every comparison, lands here too.
  if (!(cells >= 1.0)) return 1;
  return static_cast<int>(std::min<double>(cells, static_cast<double>(limit)));
}

}  // namespace

BuoyancyFootprintGrid::BuoyancyFootprintGrid(const engine::Vector2& origin, const engine::Vector2& size,
                                             float cellSize)
    : _origin(origin), _cellSize(std::isfinite(cellSize) ? std::max(cellSize, 0.0001f) : 1.0f) {
  _width = CellCount(size.x, _cellSize, kMaxCells);
  // The height gets what the width leaves of kMaxCells, which bounds their product.
  _height = CellCount(size.y, _cellSize, std::max<std::int64_t>(1, kMaxCells / _width));
}

int BuoyancyFootprintGrid::Clamped(float value, float origin, int count) const {
  // With origin 0, cell size 2 and 3 cells, 5 gives cell 2, and 9 gives 4, cut to 2.
  const double cell = std::floor((static_cast<double>(value) - origin) / _cellSize);
  if (!(cell >= 0.0)) return 0;  // below the grid, or not a number
  return static_cast<int>(std::min<double>(cell, count - 1));
}

int BuoyancyFootprintGrid::CellIndex(const engine::Vector2& p) const {
  return Clamped(p.x, _origin.x, _width) + Clamped(p.y, _origin.y, _height) * _width;
}

void BuoyancyFootprintGrid::Register(std::int32_t id, const engine::Vector2& min, const engine::Vector2& max) {
  // Registering a known id moves it instead of listing it twice.
  Unregister(id);
  const int x0 = Clamped(min.x, _origin.x, _width), x1 = Clamped(max.x, _origin.x, _width);
  const int y0 = Clamped(min.y, _origin.y, _height), y1 = Clamped(max.y, _origin.y, _height);
  std::vector<int>& keys = _footprintCells[id];
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const int key = x + y * _width;
      _cells[key].push_back(id);
      keys.push_back(key);
    }
  }
}

void BuoyancyFootprintGrid::Unregister(std::int32_t id) {
  auto found = _footprintCells.find(id);
  if (found == _footprintCells.end()) return;
  for (int key : found->second) {
    auto cell = _cells.find(key);
    if (cell == _cells.end()) continue;
    IdList& ids = cell->second;
    if (auto it = std::find(ids.begin(), ids.end(), id); it != ids.end()) ids.erase(it);
    if (ids.empty()) _cells.erase(cell);
  }
  _footprintCells.erase(found);
}

// The reference is to the live list, so copy it before changing the grid.
const BuoyancyFootprintGrid::IdList& BuoyancyFootprintGrid::Query(const engine::Vector2& p) const {
  auto it = _cells.find(CellIndex(p));
  return it != _cells.end() ? it->second : Empty;
}

}  // namespace vg::home
