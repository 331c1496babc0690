/*
 * Allocates the square cell array and fills it with the empty value.
 */
#include "home/grid/GridManagerBase.h"

#include <cstddef>

namespace vg::home::grid {

GridManagerBase::GridManagerBase(int squareSize, float oneGridSize, engine::Vector3 gridOffset)
    : m_SquareSize(squareSize),
      m_OneGridSize(oneGridSize),
      m_GridOffset(gridOffset),
      m_Grid(new std::atomic<int>[static_cast<std::size_t>(squareSize) * static_cast<std::size_t>(squareSize)]) {
  // Virtual dispatch does not reach a derived override during base construction; the qualified
  // name makes plain that this class's fill runs.
  GridManagerBase::InitGrid();
}

void GridManagerBase::InitGrid() {
  const std::size_t count = static_cast<std::size_t>(m_SquareSize) * static_cast<std::size_t>(m_SquareSize);
  for (std::size_t i = 0; i < count; ++i) m_Grid[i].store(m_GridDefaultValue, std::memory_order_relaxed);
}

}  // namespace vg::home::grid
