#pragma once
// A city grid drawn as a picture: one block of scale x scale pixels per cell, local (0, 0) at the
// bottom left. Empty cells show the road-distance field as a grey ramp (white next to a
// connected road, darker farther away, black when unreached); the other cell types have colours
// of their own; the cells to pave (GetRoadGrids) and an A* path are drawn on top.

#include <span>
#include <string>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Vector2Int.h"
#include "engine/object/Object.h"
#include "engine/render/Texture2D.h"
#include "home/grid/AStarPathFinding.h"
#include "home/grid/CityGridManager.h"

namespace vg::tools {

struct HomeGridScene {
  std::vector<engine::Vector2Int> roadCells;                   // grid coordinates
  std::vector<home::grid::AStarPathFinding::ResultPoint> path;  // grid coordinates
};

engine::Color32 CellColour(const home::grid::CityGridManager& grid, int x, int y);
// The picture as a readable RGBA texture.
engine::Ref<engine::Texture2D> DrawHomeGrid(const home::grid::CityGridManager& grid, const HomeGridScene& scene,
                                            int scale);

// The 20 x 20 fixture of the picture test: a fixed road along the bottom, a free road up the
// middle, three buildings, a locked corner, the road to connect the workshop at (-7, 3) and a
// path from (-9, -10) to (5, 6). Writes the home grid of the running runtime.
HomeGridScene BuildPictureFixture();

}  // namespace vg::tools
