/*
 * Colours a grid cell by cell into a small buffer, paints the scene's road cells and path over it,
 * and then enlarges the result by a whole factor into a texture. The fixture builder fills a grid
 * and returns the matching overlay, whose positions are in grid coordinates while the buffer uses
 * local ones.
 */
#include "HomeGridPicture.h"

#include <algorithm>

namespace vg::tools {

using engine::Color32;
using home::grid::CityGridManager;
using GridType = CityGridManager::GridType;

namespace {

constexpr Color32 kBuilding{176, 112, 64, 255};
constexpr Color32 kFreeRoad{96, 160, 224, 255};
constexpr Color32 kFixedRoad{32, 64, 160, 255};
constexpr Color32 kLock{192, 48, 48, 255};
constexpr Color32 kOther{200, 0, 200, 255};
constexpr Color32 kUnreached{0, 0, 0, 255};
constexpr Color32 kRoadToPave{255, 160, 0, 255};
constexpr Color32 kPath{40, 200, 80, 255};

}  // namespace

Color32 CellColour(const CityGridManager& grid, int x, int y) {
  switch (static_cast<GridType>(grid.Cell(x, y))) {
    case GridType::Building: return kBuilding;
    case GridType::FreeRoad: return kFreeRoad;
    case GridType::FixedRoad: return kFixedRoad;
    case GridType::Lock: return kLock;
    case GridType::None: break;
    default: return kOther;
  }
  const int v = grid.GridFiledIns().Value(x, y);
  // Both tests come before the ramp: a negative value would exceed 255 and wrap in the cast.
  if (v < 0 || v >= home::grid::GridField::MAX_FIELD_VALUE) return kUnreached;
  // 8 grey steps per cell of distance, down to a floor that stays apart from unreached black.
  const auto grey = static_cast<std::uint8_t>(std::max(48, 255 - 8 * v));
  // A value of 1 gives 247 and 25 gives 55; from 26 on (255 - 208 = 47) the floor of 48 holds, so
  // farther cells look alike.
  return {grey, grey, grey, 255};
}

engine::Ref<engine::Texture2D> DrawHomeGrid(const CityGridManager& grid, const HomeGridScene& scene, int scale) {
  const int size = grid.SquareSizeConst;
  const int side = size * scale;
  std::vector<Color32> cells(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  const auto at = [&](int x, int y) -> Color32& { return cells[static_cast<std::size_t>(y * size + x)]; };
  for (int x = 0; x < size; ++x) {
    for (int y = 0; y < size; ++y) at(x, y) = CellColour(grid, x, y);
  }
  const auto paint = [&](int gx, int gy, Color32 colour) {
    // Grid coordinates may be negative, so they are shifted to local ones, and cells outside the
    // area are dropped before they can index the buffer.
    const engine::Vector2Int local = grid.GridPosToLocalGridPos(gx, gy);
    if (grid.IsInArea(local.x, local.y)) at(local.x, local.y) = colour;
  };
  for (const engine::Vector2Int cell : scene.roadCells) paint(cell.x, cell.y, kRoadToPave);
  // Painted last, so a cell that is both road to pave and path shows the path colour.
  for (const auto& point : scene.path) paint(point.x, point.y, kPath);

  std::vector<Color32> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  for (int py = 0; py < side; ++py) {
    for (int px = 0; px < side; ++px) {
      // Integer division repeats each cell: at scale 8, pixels 0 to 7 read cell 0.
      pixels[static_cast<std::size_t>(py * side + px)] = at(px / scale, py / scale);
    }
  }
  engine::Ref<engine::Texture2D> texture = engine::Texture2D::Create(side, side, engine::TextureFormat::RGBA32, false);
  texture->SetPixels32(pixels);
  texture->Apply(false);
  return texture;
}

HomeGridScene BuildPictureFixture() {
  auto grid = CityGridManager::CreateInstance(CityGridManager::HomeSceneGridKey, 20, 1, {});
  grid->InitGrid();
  grid->SetGridAreasType(std::vector<CityGridManager::GridAreaTypeInfo>{
      {static_cast<int>(GridType::FixedRoad), -10, -10, 20, 1},
      {static_cast<int>(GridType::FreeRoad), 0, -9, 1, 12},
      {static_cast<int>(GridType::FreeRoad), 1, 2, 5, 1},
      {static_cast<int>(GridType::FreeRoad), 5, 3, 1, 4},
      {static_cast<int>(GridType::Building), 2, -6, 4, 3},
      {static_cast<int>(GridType::Building), -6, -4, 3, 3},
      {static_cast<int>(GridType::Building), -7, 3, 2, 2},
      {static_cast<int>(GridType::Lock), 6, 6, 4, 4},
  });
  // The distances depend on where the roads lie, so the areas must be set first.
  grid->BuildField();
  HomeGridScene scene;
  // A null result leaves the list empty.
  if (const auto* roads = grid->GetRoadGrids(-7, 3, 2, 2)) scene.roadCells = *roads;
  // The target comes first, then the start.
  scene.path = home::grid::AStarPathFinding::Instance().GoToTargetPosSync(5, 6, -9, -10);
  return scene;
}

}  // namespace vg::tools
