#pragma once
// A square array of cell values indexed [x, y] in local coordinates (0 .. size - 1). Cells are
// read and written whole with relaxed atomics: a grid A* search on a worker reads them while
// the main thread writes footprints, and may see a mix of old and new cells.

#include <atomic>
#include <memory>

#include "engine/math/Vector3.h"

namespace vg::home::grid {

class GridManagerBase {
 public:
  GridManagerBase(int squareSize, float oneGridSize, engine::Vector3 gridOffset);
  virtual ~GridManagerBase() = default;
  GridManagerBase(const GridManagerBase&) = delete;
  GridManagerBase& operator=(const GridManagerBase&) = delete;

  // Fills every cell with the empty value.
  virtual void InitGrid();

  int SquareSize() const { return m_SquareSize; }
  float OneGridSize() const { return m_OneGridSize; }
  void SetOneGridSize(float size) { m_OneGridSize = size; }
  const engine::Vector3& GridOffset() const { return m_GridOffset; }
  void SetGridOffset(const engine::Vector3& offset) { m_GridOffset = offset; }

  bool IsInArea(int x, int y) const {
    return x >= 0 && y >= 0 && x < m_SquareSize && y < m_SquareSize;
  }
  // The cell must lie inside (IsInArea).
  int Cell(int x, int y) const { return m_Grid[Index(x, y)].load(std::memory_order_relaxed); }
  void SetCell(int x, int y, int value) { m_Grid[Index(x, y)].store(value, std::memory_order_relaxed); }
  bool IsEmptyCell(int x, int y) const { return IsInArea(x, y) && Cell(x, y) == m_GridDefaultValue; }

 protected:
  static constexpr int m_GridDefaultValue = 0;

 private:
  int Index(int x, int y) const { return x * m_SquareSize + y; }

  int m_SquareSize;
  float m_OneGridSize;
  engine::Vector3 m_GridOffset;
  std::unique_ptr<std::atomic<int>[]> m_Grid;
};

}  // namespace vg::home::grid
