#pragma once
// One island area's grid as 60 x 60 integers (one per 1 x 1 cell, row-major) that the scripts
// write, with the display settings of a grid overlay. Nothing else reads the grid; the overlay
// itself is not drawn.

#include <array>
#include <optional>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace vg::island {

class ZireIslandGridGizmos final : public engine::Behaviour {
 public:
  static constexpr int MapSize = 60;
  static constexpr int kCellCount = MapSize * MapSize;

  bool showGizmos = true;
  bool showIndex = true;
  float fontSize = 10.0f;

  // Copies exactly 3600 values; anything else (none included) logs an error and keeps the grid.
  void SetGridData(const std::optional<std::vector<int>>& data);
  // One cell for 0 <= index < 3600; other indices are ignored.
  void SetSingleGrid(int index, int value);

  int Cell(int index) const { return _gridData[static_cast<std::size_t>(index)]; }
  const std::array<int, kCellCount>& gridData() const { return _gridData; }

 protected:
  bool ReceivesFrameCalls() const override { return false; }

 private:
  std::array<int, kCellCount> _gridData{};
};

void RegisterZireIslandGridGizmosType();

}  // namespace vg::island
