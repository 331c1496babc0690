#pragma once
// The home base's build map: cell types written by the scripts, the searches over them and the
// road-distance field (GridField) the grid owns. Scripts name cells in grid coordinates, arrays
// use local ones: local = grid + half, half = size / 2. Main thread only, except that a grid A*
// search reads cells (IsRoad) on a worker.
//
//   auto grid = CityGridManager::CreateInstance(CityGridManager::HomeSceneGridKey, 100, 1, {});
//   grid->SetGridAreasType(footprints);   // then
//   grid->BuildField();                   // before the road queries

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/IntMath.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "home/grid/GridField.h"
#include "home/grid/GridManagerBase.h"

namespace vg::home::grid {

class CityGridManager : public GridManagerBase, public std::enable_shared_from_this<CityGridManager> {
 public:
  enum class GridType : int { None = 0, Building = 1, FreeRoad = 2, FixedRoad = 3, Lock = 4 };

  struct GridAreaTypeInfo {
    int gridType = 0;
    int x = 0;
    int y = 0;
    int width = 0;   // along x
    int length = 0;  // along y
  };

  // One free rectangle, local coordinates, bounds inclusive.
  struct RectInfo {
    int left = 0;
    int right = 0;
    int bottom = 0;
    int top = 0;
    int DistanceToCentre() const;
    // distance(other) - distance(this): sorting puts the largest distance first.
    int CompareTo(const RectInfo& other) const { return other.DistanceToCentre() - DistanceToCentre(); }
    bool operator==(const RectInfo&) const = default;
  };

  // Asked with (x, y, width, length) in grid coordinates: whether that zone is unlocked.
  using ZoneTest = std::function<bool(int, int, int, int)>;

  static constexpr std::string_view HomeSceneGridKey = "home_scene_grid_instance";
  static constexpr int kMaxSquareSize = 4096;
  static constexpr std::size_t kMaxKeyLength = 256;
  // Out-of-range lines written per footprint before the rest is counted in one line.
  static constexpr int kMaxRangeErrorLines = 64;

  // The grid under the key in the running runtime, created when none is. Throws
  // std::invalid_argument (and registers nothing) for a size outside 1 .. 4096, a cell size
  // below 1 or a key that is empty or too long.
  static std::shared_ptr<CityGridManager> CreateInstance(std::string_view key, int squareSizeConst,
                                                          int oneGridSize, engine::Vector3 gridOffset);
  static std::shared_ptr<CityGridManager> GetInstance(std::string_view key);
  static std::shared_ptr<CityGridManager> GetHomeSceneInstance() { return GetInstance(HomeSceneGridKey); }
  static void DestroyInstance(std::string_view key);

  CityGridManager(int squareSize, int oneGridSize, engine::Vector3 gridOffset);

  void InitGrid() override;

  int SquareSizeConst = 0;
  int OneGridSizeConst = 0;
  GridField& GridFiledIns() { return *m_Field; }
  const GridField& GridFiledIns() const { return *m_Field; }

  int Half() const { return SquareSizeConst / 2; }
  // Wrapping: a script coordinate near the int limits lands far outside the grid, never inside.
  engine::Vector2Int GridPosToLocalGridPos(int x, int y) const {
    return {engine::intmath::WrappingAdd(x, Half()), engine::intmath::WrappingAdd(y, Half())};
  }
  engine::Vector2Int LocalGridPosToGridPos(int x, int y) const {
    return {engine::intmath::WrappingSub(x, Half()), engine::intmath::WrappingSub(y, Half())};
  }

  void SetOneGridAreaType(int gridType, int pivotX, int pivotY, int width, int length);
  void SetOneGridAreaType(GridType gridType, int pivotX, int pivotY, int width, int length) {
    SetOneGridAreaType(static_cast<int>(gridType), pivotX, pivotY, width, length);
  }
  void SetGridAreasType(std::span<const GridAreaTypeInfo> infos);
  void BuildField() { m_Field->Build(); }

  // Grid coordinates; false outside the grid.
  bool IsRoad(int x, int y) const;
  bool IsBuilding(int x, int y) const;
  bool IsFixedRoad(int x, int y) const;
  bool IsFreeRoad(int x, int y) const;
  // Local coordinates; the cell must lie inside (std::out_of_range otherwise).
  bool IsRoadByLocalGrid(int x, int y) const;
  bool IsBuildingByLocalGrid(int x, int y) const;
  bool IsFixedRoadByLocalGrid(int x, int y) const;
  bool IsFreeRoadByLocalGrid(int x, int y) const;
  bool IsLockByLocalGrid(int x, int y) const;
  bool IsNonRoadByLocalGrid(int x, int y) const;
  // False outside.
  bool IsEmptyByLocalGrid(int x, int y) const { return IsEmptyCell(x, y); }
  bool IsEmptyGrid(int x, int y) const;
  bool IsGridAreaValid(int x, int y, int width, int length) const;
  bool TargetIsHaveAroundNoneGrid(int x, int y) const;
  engine::Vector2Int GetTargetGridAroundNoneGrid(int x, int y) const;
  bool HasARoadToHome(int i, int j) const;
  bool CheckAndGetValidAreaGrid(int localX, int localY, int width, int length, int& x, int& y) const;

  // Grid coordinates in and out; null when the footprint already touches a connected road.
  // The list is shared: the next call overwrites it.
  const std::vector<engine::Vector2Int>* GetRoadGrids(int gridX, int gridY, int width, int length);
  void GetATargetSideRoad(int gridX, int gridY, int width, int length, int& posX, int& posY) const;
  // Throws std::invalid_argument without a zone test.
  bool FindNearValidAreaGrid(int startX, int starY, int width, int length, const ZoneTest& isZoneUnlock,
                             int& x, int& y) const;
  // The shared list of free rectangles (local coordinates); the next call overwrites it.
  const std::vector<RectInfo>& FindRects(int width, int height);
  // Throws std::runtime_error when no rectangle fits.
  engine::Vector2Int GetBuildableGrid(int width, int length);
  // (10000, 10000) when no rectangle fits.
  engine::Vector2Int GetRandomBuildableGrid(int width, int length);
  engine::Vector2Int GetJumpRoadGrid(int gridx, int gridy) const;
  engine::Vector2Int GetRandomLinkRoad(int bottomLeftX, int bottomLeftY, int topRightX, int topRightY,
                                       bool isNearbyEmptyGrid) const;

  // Cell under a screen point through the main camera, on the ground plane y = 0.
  bool TryGetGridByScreenPoint(engine::Vector3 screenPoint, engine::Vector2Int& position) const;
  bool TryGetCursorGrid(engine::Vector2Int& position) const;
  bool TryGetCenterViewGrid(engine::Vector2Int& position) const;

  // Debug overlay hooks; each throws std::runtime_error while no DebugGrid exists.
  void ShowDebugGrid() const;
  void InitDebugGrid() const;
  void SetText(int i, int j, const std::string& text, const engine::Color& col) const;

 private:
  void ReportOutsideCells(long long lx, long long ly, long long width, long long length) const;
  void RequireInside(int x, int y, const char* operation) const;
  // The cell's value; the local one throws outside, the grid one is empty outside.
  int LocalCell(int x, int y, const char* operation) const;
  std::optional<int> GridCell(int x, int y) const;

  std::unique_ptr<GridField> m_Field;
  std::vector<RectInfo> m_Results;
  std::vector<int> m_Heights;
  std::vector<int> m_Left;
  std::vector<int> m_Right;
  std::vector<int> m_Stack;
  std::vector<engine::Vector2Int> m_RoadGrids;
};

}  // namespace vg::home::grid
