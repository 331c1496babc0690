// Script-facing classes of the city grid and the grid A*. Lists are copied into new Lua tables
// of {x = .., y = ..}; grid cells returned as positions come back as two results (x, y).
#include <array>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "home/HomeServices.h"
#include "home/grid/AStarPathFinding.h"
#include "home/grid/CityGridManager.h"
#include "home/grid/DebugGrid.h"
#include "home/grid/GridField.h"
#include "home/grid/Point.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaFunction.h"
#include "scripting/binding/SharedHandle.h"
#include "scripting/binding/SingletonHandle.h"

namespace vg::home {

namespace {

using grid::AStarPathFinding;
using grid::CityGridManager;
using grid::GridField;
using scripting::LuaFunction;
using scripting::LuaRef;
using scripting::LuaTable;
using Cells = std::vector<engine::Vector2Int>;
using XY = std::tuple<int, int>;

// A new array of one table of named integers per item; `fields(item)` lists the (name, value)
// pairs.
template <class Item, class Fields>
LuaTable RecordTable(lua_State* L, std::span<const Item> items, Fields fields) {
  // The array part is sized in advance, so filling it does not have to grow the table. The new
  // table stays on the stack below everything the loop pushes.
  lua_createtable(L, static_cast<int>(items.size()), 0);
  int index = 1;
  for (const Item& item : items) {
    const auto named = fields(item);
    lua_createtable(L, 0, static_cast<int>(std::size(named)));
    for (const auto& [name, value] : named) {
      lua_pushinteger(L, value);
      // The integer is on top and the record below it, hence -2. lua_setfield pops the integer,
      // leaving the record on top for the next pair.
      lua_setfield(L, -2, name);
    }
    // Stores the finished record in the outer array and pops it. Lua arrays start at 1, so three
    // items land at 1, 2 and 3.
    lua_rawseti(L, -2, index++);
  }
  // The reference must be taken before the pop, while the table is still at index -1. The pop then
  // balances the push made at the start.
  LuaTable table{LuaRef(L, -1)};
  lua_pop(L, 1);
  return table;
}
using Named = std::pair<const char*, int>;

// A new array of {x = .., y = ..} tables.
template <class Cell>
LuaTable CellTable(lua_State* L, std::span<const Cell> cells) {
  // Works for any cell type whose x and y convert to int, which lets road cells and path points
  // share it. A cell (3, -2) becomes {x = 3, y = -2}.
  return RecordTable(L, cells, [](const Cell& cell) { return std::array<Named, 2>{{{"x", cell.x}, {"y", cell.y}}}; });
}

// CityGridManager, static by key.
std::shared_ptr<CityGridManager> CreateInstance(const std::string& key, int size, int cellSize,
                                                engine::Vector3 offset) {
  // The size and key checks are left to the grid class, which throws std::invalid_argument and
  // registers nothing when one fails.
  return CityGridManager::CreateInstance(key, size, cellSize, offset);
}
std::shared_ptr<CityGridManager> GetInstance(const std::string& key) { return CityGridManager::GetInstance(key); }
std::shared_ptr<CityGridManager> GetHomeSceneInstance() { return CityGridManager::GetHomeSceneInstance(); }
// Removes the grid by key. A script handle shares ownership, so a grid that a script still holds
// is not freed by this call.
void DestroyInstance(const std::string& key) { CityGridManager::DestroyInstance(key); }

// The member function is overloaded for int and GridType. This wrapper has a single address to
// bind and takes the type as the plain number a script passes.
void SetOneGridAreaType(CityGridManager* self, int type, int x, int y, int width, int length) {
  self->SetOneGridAreaType(type, x, y, width, length);
}
// An array of {gridType, x, y, width, length} tables.
void SetGridAreasType(CityGridManager* self, const std::vector<LuaTable>& infos) {
  std::vector<CityGridManager::GridAreaTypeInfo> footprints;
  footprints.reserve(infos.size());
  for (const LuaTable& info : infos) {
    // The values are positional and must follow the member order of GridAreaTypeInfo. An absent
    // field counts as 0, so {gridType = 1, x = 4, y = 5} becomes a footprint of width 0 and length
    // 0.
    footprints.push_back({info.Get<int>("gridType").value_or(0), info.Get<int>("x").value_or(0),
                          info.Get<int>("y").value_or(0), info.Get<int>("width").value_or(0),
                          info.Get<int>("length").value_or(0)});
  }
  // The vector converts to a span that is valid for this call alone, since footprints is destroyed
  // on return.
  self->SetGridAreasType(footprints);
}
// Distances do not follow cell writes by themselves. A script writes its whole batch of footprints
// and then calls this once, before asking for road grids or jump targets.
void BuildField(CityGridManager* self) { self->BuildField(); }
void InitGrid(CityGridManager* self) { self->InitGrid(); }
// The four type queries take coordinates centred on the grid. With size 100, half is 50, so (-50,
// -50) is local (0, 0) and (49, 49) is local (99, 99).
bool IsRoad(CityGridManager* self, int x, int y) { return self->IsRoad(x, y); }
bool IsBuilding(CityGridManager* self, int x, int y) { return self->IsBuilding(x, y); }
bool IsFixedRoad(CityGridManager* self, int x, int y) { return self->IsFixedRoad(x, y); }
bool IsFreeRoad(CityGridManager* self, int x, int y) { return self->IsFreeRoad(x, y); }
bool IsEmptyGrid(CityGridManager* self, int x, int y) { return self->IsEmptyGrid(x, y); }
bool IsGridAreaValid(CityGridManager* self, int x, int y, int w, int l) { return self->IsGridAreaValid(x, y, w, l); }
bool HasARoadToHome(CityGridManager* self, int i, int j) { return self->HasARoadToHome(i, j); }

LuaTable GetRoadGrids(CityGridManager* self, int x, int y, int width, int length, lua_State* L) {
  // The result is a pointer to a list that the next call overwrites, so it is copied into Lua
  // before returning. Scripts must tell nil, which means the footprint already touches a connected
  // road, from a table without entries.
  const Cells* cells = self->GetRoadGrids(x, y, width, length);
  if (cells == nullptr) return LuaTable();
  // The cell type is spelled out because template deduction does not look through the conversion
  // from vector to span.
  return CellTable<engine::Vector2Int>(L, *cells);
}
void GetATargetSideRoad(CityGridManager* self, int x, int y, int width, int length, int& posX, int& posY) {
  self->GetATargetSideRoad(x, y, width, length, posX, posY);
}
bool FindNearValidAreaGrid(CityGridManager* self, int startX, int startY, int width, int length,
                           const LuaFunction<bool(int, int, int, int)>& isZoneUnlock, int& x, int& y) {
  // Without a script function the zone test stays empty, and the grid answers that with
  // std::invalid_argument rather than treating every zone as unlocked.
  CityGridManager::ZoneTest zone;
  // The lambda refers to the caller's function instead of copying it. That holds because the
  // search runs within this call; the test must not be stored for later.
  if (isZoneUnlock) zone = [&isZoneUnlock](int zx, int zy, int zw, int zl) { return isZoneUnlock(zx, zy, zw, zl); };
  return self->FindNearValidAreaGrid(startX, startY, width, length, zone, x, y);
}
// A cell the grid returns, as two results (x, y).
template <auto Fn, class... A>
XY CellResult(CityGridManager* self, A... args) {
  // Fn is fixed at compile time and the argument types are listed where the method is bound, so
  // one template serves every method that returns a cell. With size 100, GridPosToLocalGridPos(-3,
  // 4) comes back as 47 and 54.
  const engine::Vector2Int at = (self->*Fn)(args...);
  return {at.x, at.y};
}
// The three results are the hit flag, x and y. Scripts must test the flag before they use the
// coordinates.
std::tuple<bool, int, int> Positioned(bool hit, engine::Vector2Int at) { return {hit, at.x, at.y}; }
std::tuple<bool, int, int> TryGetGridByScreenPoint(CityGridManager* self, engine::Vector3 screenPoint) {
  engine::Vector2Int at;
  // The call has its own statement because the evaluation order of function arguments is
  // unspecified. Nested inside Positioned, at could be copied before the grid had filled it in.
  const bool hit = self->TryGetGridByScreenPoint(screenPoint, at);
  return Positioned(hit, at);
}
std::tuple<bool, int, int> TryGetCursorGrid(CityGridManager* self) {
  engine::Vector2Int at;
  const bool hit = self->TryGetCursorGrid(at);
  return Positioned(hit, at);
}
std::tuple<bool, int, int> TryGetCenterViewGrid(CityGridManager* self) {
  engine::Vector2Int at;
  const bool hit = self->TryGetCenterViewGrid(at);
  return Positioned(hit, at);
}
void ShowDebugGrid(CityGridManager* self) { self->ShowDebugGrid(); }
void InitDebugGrid(CityGridManager* self) { self->InitDebugGrid(); }
void SetText(CityGridManager* self, int i, int j, const std::string& text, engine::Color col) {
  self->SetText(i, j, text, col);
}
int SquareSizeConst(CityGridManager* self) { return self->SquareSizeConst; }
int OneGridSizeConst(CityGridManager* self) { return self->OneGridSizeConst; }

// The field as scripts hold it: a handle that shares the ownership of its grid, so a field kept
// by a script keeps the grid it reads alive.
std::shared_ptr<GridField> GridFiledIns(CityGridManager* self) {
  // The aliasing constructor points at the field but counts references on the grid, so the field
  // is not deleted on its own. shared_from_this needs a grid already owned by a shared_ptr and
  // throws std::bad_weak_ptr otherwise.
  return std::shared_ptr<GridField>(self->shared_from_this(), &self->GridFiledIns());
}
void FieldBuild(GridField* self) { self->Build(); }
// Sets every distance to 1000. Until the next Build, no perimeter cell then counts as reachable
// and road queries on the field give an empty table.
void FieldReset(GridField* self) { self->ResetField(); }
// Takes local coordinates, with length along x and width along y. A width of 2 and a length of 3
// stand for 3 cells in x and 2 in y.
void FieldUpdateBounds(GridField* self, int x, int y, int width, int length) { self->UpdateBounds(x, y, width, length); }
// Throws std::out_of_range for a cell outside the grid, so scripts should keep i and j within 0 ..
// size - 1.
int FieldValue(GridField* self, int i, int j) { return self->GetFieldValue(i, j); }
LuaTable FieldRoadGrids(GridField* self, int x, int y, int width, int length, lua_State* L) {
  // Input and output cells are local here, whereas the method of the same name on the grid works
  // in grid coordinates. The list is again shared and has to be copied.
  const Cells* cells = self->GetRoadGrids(x, y, width, length);
  if (cells == nullptr) return LuaTable();
  return CellTable<engine::Vector2Int>(L, *cells);
}
XY FieldJumpRoadGrid(GridField* self, int x, int y) {
  // The target and the returned cell are both local. The walk has a step limit, so a script that
  // needs a road should check the returned cell.
  const engine::Vector2Int at = self->GetJumpRoadGrid({x, y});
  return {at.x, at.y};
}
void FieldShowDebugGrid(GridField* self) { self->ShowDebugGrid(); }

// AStarPathFinding, through its singleton handle.
using AStarHandle = scripting::SingletonInstance<AStarPathFinding>;
// The handle argument selects the bound type but is not read. Each call goes through Instance(),
// so the wrapper keeps no pointer of its own to the search object.
void AStarInitialize(AStarHandle*) { AStarPathFinding::Instance().Initialize(); }
void AStarClear(AStarHandle*) { AStarPathFinding::Instance().Clear(); }
// The target comes before the start, and the two searches below keep that order. Swapping the
// pairs still compiles, since all four are int.
int GoToTargetPosAsync(AStarHandle*, int targetX, int targetY, int startX, int startY) {
  return AStarPathFinding::Instance().GoToTargetPosAsync(targetX, targetY, startX, startY);
}
LuaTable GoToTargetPosSync(AStarHandle*, int targetX, int targetY, int unitX, int unitY, lua_State* L) {
  const auto path = AStarPathFinding::Instance().GoToTargetPosSync(targetX, targetY, unitX, unitY);
  return CellTable<AStarPathFinding::ResultPoint>(L, path);
}
bool CanToTargetPosSync(AStarHandle*, int targetX, int targetY, int unitX, int unitY, int& nodeCount) {
  return AStarPathFinding::Instance().CanToTargetPosSync(targetX, targetY, unitX, unitY, nodeCount);
}
// (list or nil, valid)
std::tuple<LuaTable, bool> GetResult(int threadId, lua_State* L) {
  bool valid = false;
  const auto path = AStarPathFinding::GetResult(threadId, valid);
  // The valid flag is returned with or without a list, so a script has to read it together with a
  // nil list.
  if (!path) return {LuaTable(), valid};
  return {CellTable<AStarPathFinding::ResultPoint>(L, *path), valid};
}
// A point from a script: a table with the fields of a Point (X and Y are what the neighbour
// tests read; the others default to a fresh point's).
grid::Point PointFrom(const LuaTable& table) {
  grid::Point point;
  point.X = table.Get<int>("X").value_or(0);
  point.Y = table.Get<int>("Y").value_or(0);
  // X and Y must be read first, as the default id is computed from them: (3, 7) gives 3007.
  point.mId = table.Get<int>("mId").value_or(grid::Point::CalPointId(point.X, point.Y));
  // The parent's pool slot is not read from the table and stays -1, so HasParent() is false even
  // when a script supplies mParentId.
  point.mParentId = table.Get<int>("mParentId").value_or(grid::Point::kNoParent);
  point.F = table.Get<int>("F").value_or(0);
  point.G = table.Get<int>("G").value_or(0);
  point.H = table.Get<int>("H").value_or(0);
  return point;
}
// A new array of point tables {X, Y, F, G, H, mId, mParentId}.
LuaTable PointTable(lua_State* L, std::span<const grid::Point> points) {
  // The field names match those PointFrom reads, so a returned table can be passed back as a
  // point. The parent slot is left out, as it indexes the search pool and has no use in a script.
  return RecordTable(L, points, [](const grid::Point& point) {
    return std::array<Named, 7>{{{"X", point.X},
                                 {"Y", point.Y},
                                 {"F", point.F},
                                 {"G", point.G},
                                 {"H", point.H},
                                 {"mId", point.mId},
                                 {"mParentId", point.mParentId}}};
  });
}
LuaTable GetSurrroundPoints(AStarHandle*, const LuaTable& point, bool ignoreCorner, lua_State* L) {
  // Both temporaries, the point and any list returned by value, live until the end of the full
  // expression, so the span PointTable reads stays valid.
  return PointTable(L, AStarPathFinding::Instance().GetSurrroundPoints(PointFrom(point), ignoreCorner));
}
bool CanArrive(AStarHandle*, const LuaTable& start, int x, int y, bool ignoreCorner) {
  return AStarPathFinding::Instance().CanArrive(PointFrom(start), x, y, ignoreCorner);
}
// The test is static, so the handle serves here just to offer it as a method beside the others.
bool IsObstacleGrid(AStarHandle*, int x, int y) { return AStarPathFinding::IsObstacleGrid(x, y); }
void PrintPathResult(AStarHandle*) { AStarPathFinding::Instance().PrintPathResult(); }
// Main thread: the cells as a flat list in local order.
std::vector<int> MazeArray(AStarHandle*) { return AStarPathFinding::Instance().MazeArray(); }
// The list is taken by value and moved on, which avoids another copy here of what may be one entry
// per grid cell.
void SetMazeArray(AStarHandle*, std::vector<int> cells) { AStarPathFinding::Instance().SetMazeArray(std::move(cells)); }
bool AStarInitialized() { return AStarPathFinding::initialized(); }
void AStarUnInitialize() { AStarPathFinding::UnInitialize(); }

// DebugGrid, the overlay component.
using grid::DebugGrid;
// Gives null while no overlay exists, unlike DebugGrid::Required, which throws. Scripts should
// test the result before calling its methods.
DebugGrid* DebugGridInstance() { return DebugGrid::instance(); }
void HideGridDebug(DebugGrid* self) { self->HideGridDebug(); }
void ShowGridDebug(DebugGrid* self) { self->ShowGridDebug(); }
void ToggleGridVisible(DebugGrid* self) { self->ToggleGridVisible(); }
void ClearGirdInfo(DebugGrid* self) { self->ClearGirdInfo(); }
void SetRowsAndClos(grid::OneAreaGrid* self, int rows, int cols) { self->SetRowsAndClos(rows, cols); }

}  // namespace

void BindGridTypes() {
  using scripting::BindClass;
  using scripting::BindSharedHandle;
  // The constants repeat the values of CityGridManager::GridType as plain numbers, so a change to
  // the enum must be made here too. The argument types given to CellResult must likewise match
  // each method's parameters. The size properties have a getter and no setter.
  BindSharedHandle<CityGridManager>("CityGridManager")
      .Constant("None", 0)
      .Constant("Building", 1)
      .Constant("FreeRoad", 2)
      .Constant("FixedRoad", 3)
      .Constant("Lock", 4)
      .Static<&CreateInstance>("CreateInstance")
      .Static<&GetInstance>("GetInstance")
      .Static<&GetHomeSceneInstance>("GetHomeSceneInstance")
      .Static<&DestroyInstance>("DestroyInstance")
      .Method<&InitGrid>("InitGrid")
      .Method<&SetOneGridAreaType>("SetOneGridAreaType")
      .Method<&SetGridAreasType>("SetGridAreasType")
      .Method<&BuildField>("BuildField")
      .Method<&IsRoad>("IsRoad")
      .Method<&IsBuilding>("IsBuilding")
      .Method<&IsFixedRoad>("IsFixedRoad")
      .Method<&IsFreeRoad>("IsFreeRoad")
      .Method<&IsEmptyGrid>("IsEmptyGrid")
      .Method<&IsGridAreaValid>("IsGridAreaValid")
      .Method<&HasARoadToHome>("HasARoadToHome")
      .Method<&CellResult<&CityGridManager::GetTargetGridAroundNoneGrid, int, int>>("GetTargetGridAroundNoneGrid")
      .Method<&GetRoadGrids>("GetRoadGrids")
      .Method<&GetATargetSideRoad>("GetATargetSideRoad")
      .Method<&FindNearValidAreaGrid>("FindNearValidAreaGrid")
      .Method<&CellResult<&CityGridManager::GetBuildableGrid, int, int>>("GetBuildableGrid")
      .Method<&CellResult<&CityGridManager::GetRandomBuildableGrid, int, int>>("GetRandomBuildableGrid")
      .Method<&CellResult<&CityGridManager::GetJumpRoadGrid, int, int>>("GetJumpRoadGrid")
      .Method<&CellResult<&CityGridManager::GetRandomLinkRoad, int, int, int, int, bool>>("GetRandomLinkRoad")
      .Method<&TryGetGridByScreenPoint>("TryGetGridByScreenPoint")
      .Method<&TryGetCursorGrid>("TryGetCursorGrid")
      .Method<&TryGetCenterViewGrid>("TryGetCenterViewGrid")
      .Method<&CellResult<&CityGridManager::GridPosToLocalGridPos, int, int>>("GridPosToLocalGridPos")
      .Method<&CellResult<&CityGridManager::LocalGridPosToGridPos, int, int>>("LocalGridPosToGridPos")
      .Method<&ShowDebugGrid>("ShowDebugGrid")
      .Method<&InitDebugGrid>("InitDebugGrid")
      .Method<&SetText>("SetText")
      .Property<&SquareSizeConst>("SquareSizeConst")
      .Property<&OneGridSizeConst>("OneGridSizeConst")
      .Property<&GridFiledIns>("GridFiledIns");
  // Scripts get a field through the grid's GridFiledIns, as no way to create one is bound.
  // GetFieldValue results can be compared with MAX_FIELD_VALUE to recognise blocked cells.
  BindSharedHandle<GridField>("GridField")
      .Constant("MAX_FIELD_VALUE", GridField::MAX_FIELD_VALUE)
      .Method<&FieldBuild>("Build")
      .Method<&FieldReset>("ResetField")
      .Method<&FieldUpdateBounds>("UpdateBounds")
      .Method<&FieldValue>("GetFieldValue")
      .Method<&FieldRoadGrids>("GetRoadGrids")
      .Method<&FieldJumpRoadGrid>("GetJumpRoadGrid")
      .Method<&FieldShowDebugGrid>("ShowDebugGrid");
  // Instance methods are bound on the handle type and the static ones on the class below, so
  // scripts reach a search through AStarPathFinding.Instance. MazeArray has a getter and a setter,
  // and both pass the whole list, so changing an entry in a fetched table does not change the
  // search's cells.
  BindSharedHandle<AStarHandle>("AStarPathFinding.Instance")
      .Method<&AStarInitialize>("Initialize")
      .Method<&AStarClear>("Clear")
      .Method<&GoToTargetPosAsync>("GoToTargetPosAsync")
      .Method<&GoToTargetPosSync>("GoToTargetPosSync")
      .Method<&CanToTargetPosSync>("CanToTargetPosSync")
      .Method<&GetSurrroundPoints>("GetSurrroundPoints")
      .Method<&CanArrive>("CanArrive")
      .Method<&IsObstacleGrid>("IsObstacleGrid")
      .Method<&PrintPathResult>("PrintPathResult")
      .Property<&MazeArray, &SetMazeArray>("MazeArray");
  // GetResult belongs to the class rather than the handle, so a script can collect a result by its
  // number without fetching Instance.
  BindClass<AStarPathFinding>("AStarPathFinding")
      .StaticProperty<&scripting::InstanceHandle<AStarPathFinding>>("Instance")
      .StaticProperty<&AStarInitialized>("initialized")
      .Static<&AStarUnInitialize>("UnInitialize")
      .Static<&GetResult>("GetResult")
      .Constant("STEP", AStarPathFinding::STEP);
  // Naming engine::Behaviour as the base ties the overlay to the component type it derives from.
  // The reference fields are not bound here.
  BindClass<DebugGrid, engine::Behaviour>("DebugGrid")
      .StaticProperty<&DebugGridInstance>("instance")
      .Method<&HideGridDebug>("HideGridDebug")
      .Method<&ShowGridDebug>("ShowGridDebug")
      .Method<&ToggleGridVisible>("ToggleGridVisible")
      .Method<&ClearGirdInfo>("ClearGirdInfo");
  BindClass<grid::OneAreaGrid, engine::Behaviour>("OneAreaGrid").Method<&SetRowsAndClos>("SetRowsAndClos");
}

}  // namespace vg::home
