#pragma once
// A uniform cell grid over the ground plane that indexes footprint ids by their world boxes.
// Points and boxes outside the grid fall into its border cells. A cell without ids has no entry.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector2.h"

namespace vg::home {

class BuoyancyFootprintGrid {
 public:
  using IdList = std::vector<std::int32_t>;
  // Bound on the cells of one grid (a larger request is clamped per axis to keep within it).
  static constexpr std::int64_t kMaxCells = std::int64_t{1} << 24;

  BuoyancyFootprintGrid(const engine::Vector2& origin, const engine::Vector2& size, float cellSize);

  const engine::Vector2& Origin() const { return _origin; }
  float CellSize() const { return _cellSize; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  bool HasCell(int x, int y) const { return _cells.count(x + y * _width) != 0; }

  int CellIndex(const engine::Vector2& p) const;
  void Register(std::int32_t id, const engine::Vector2& min, const engine::Vector2& max);
  void Unregister(std::int32_t id);
  const IdList& Query(const engine::Vector2& p) const;

  static const IdList Empty;

 private:
  int Clamped(float value, float origin, int count) const;

  engine::Vector2 _origin;
  float _cellSize = 1.0f;
  int _width = 1;
  int _height = 1;
  std::unordered_map<int, IdList> _cells;
  std::unordered_map<std::int32_t, std::vector<int>> _footprintCells;
};

}  // namespace vg::home
