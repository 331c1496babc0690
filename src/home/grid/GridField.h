#pragma once
// The road-distance field of one city grid: per local cell, the steps to the road network that
// is connected to the fixed roads (0 = connected road, 1000 = blocked, -1 = unreached). Rebuilt
// only by Build (the grid's BuildField), after the scripts' footprint writes; stale between.
// Main thread only. Footprint operations take length along x and width along y, the reverse of
// the grid's order; the grid passes its width and length through unchanged.

#include <array>
#include <vector>

#include "engine/math/Vector2Int.h"

namespace vg::home::grid {

class CityGridManager;

class GridField {
 public:
  static constexpr int MAX_FIELD_VALUE = 1000;
  static constexpr int MAX_CHECK_COUNT = 1000;
  static constexpr int BOARD_EDGE_SIZE = 30;

  GridField(int squareSize, const CityGridManager& manager);

  void Build();
  void ResetField();
  // Widens the dirty bounds around a footprint (computed in 64 bits, clipped to the grid).
  void UpdateBounds(long long gridX, long long gridY, long long width, long long length);
  // Throws std::out_of_range outside the grid.
  int GetFieldValue(int i, int j) const;
  // Local cells to pave between the footprint and the connected roads; null when the footprint
  // already touches one. The list is shared: the next call overwrites it.
  const std::vector<engine::Vector2Int>* GetRoadGrids(int gridX, int gridY, int width, int length);
  engine::Vector2Int GetJumpRoadGrid(engine::Vector2Int target) const;
  // Hands each cell's value to the debug overlay (throws without one).
  void ShowDebugGrid() const;

  int Value(int x, int y) const { return m_Field[Index(x, y)]; }
  int MinRows() const { return m_MinRows; }
  int MaxRows() const { return m_MaxRows; }
  int MinCols() const { return m_MinCols; }
  int MaxCols() const { return m_MaxCols; }

 private:
  int Index(int x, int y) const { return x * m_Cols + y; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Rows && y < m_Cols; }
  void Mark(int x, int y, int d, std::vector<engine::Vector2Int>& queue);
  void WalkDown(engine::Vector2Int start, int chosenSide, int best);

  int m_SquareSize;
  int m_Rows;
  int m_Cols;
  std::vector<int> m_Field;
  int m_MinRows = 0;
  int m_MaxRows = 0;
  int m_MinCols = 0;
  int m_MaxCols = 0;
  const CityGridManager& m_Manager;
  std::array<std::vector<engine::Vector2Int>, 4> m_SideDic;
  std::vector<engine::Vector2Int> m_Roads;
  std::vector<engine::Vector2Int> m_Queue;
  static constexpr std::array<engine::Vector2Int, 4> m_Dirs{
      engine::Vector2Int{-1, 0}, engine::Vector2Int{1, 0}, engine::Vector2Int{0, -1}, engine::Vector2Int{0, 1}};
};

}  // namespace vg::home::grid
