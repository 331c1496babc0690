// Script-facing members of the island's fog of war:
//
//   local fog = Scenode.Find("IslandFog"):GetComponent("ZireIslandFog")
//   fog:UpdateUnlockArea(cells, 60, 60)      -- flat array, index y * w + x (Lua: [y * w + x + 1])
//   fog:UpdateUnlockArea(columns)            -- columns[x + 1][y + 1], every column as long
//   fog:UnlockAreaByIndex(4, 7)
//   fog:SetEnableDilation(false); fog:ClearAll(); fog:RebuildAndApply()
//
// The grid read from a script is bounded by the fog's largest grid (4096 cells a side); a
// longer array, or an entry that is not an integer, is an argument error.
#include "island/island_fog_lua.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/TypeRegistry.h"
#include "island/fog/ZireIslandFog.h"
#include "scripting/binding/Lua.h"

namespace vg::island {

namespace {

using scripting::BindClass;
using scripting::LuaArgumentError;

// 4096 * 4096 = 16777216 entries, multiplied in Lua's unsigned type. This only bounds what is read
// from the script; the fog itself checks each side with its border.
constexpr lua_Unsigned kMaxCells =
    static_cast<lua_Unsigned>(FogMaskBuilder::kMaxGridSide) * static_cast<lua_Unsigned>(FogMaskBuilder::kMaxGridSide);

// The integers of the array at `index`, at most `limit` of them.
void ReadIntegers(lua_State* L, int index, lua_Unsigned limit, std::vector<int>& out) {
  // The raw length ignores a __len metamethod, and for an array with nil holes it may stop at one
  // of them.
  const lua_Unsigned count = lua_rawlen(L, index);
  // Tested before the reserve below, so an oversized table costs no memory here.
  if (count > limit) {
    throw LuaArgumentError("UpdateUnlockArea: " + std::to_string(count) + " entries, at most " +
                           std::to_string(limit) + " are accepted");
  }
  // Adds to the present size because `out` may already hold earlier columns.
  out.reserve(out.size() + static_cast<std::size_t>(count));
  for (lua_Unsigned k = 1; k <= count; ++k) {
    lua_rawgeti(L, index, static_cast<lua_Integer>(k));
    int isInteger = 0;
    // Lua also converts a float with an integral value, so 3.0 is read as 3 while 1.5 clears the
    // flag. The value is taken before the pop, which keeps the stack level on each turn, also when
    // the entry is refused.
    const lua_Integer value = lua_tointegerx(L, -1, &isInteger);
    lua_pop(L, 1);
    // Lua integers are wider than int: 2147483648 is refused here instead of wrapping to a
    // negative cell.
    if (isInteger == 0 || value < INT32_MIN || value > INT32_MAX) {
      throw LuaArgumentError("UpdateUnlockArea: entry " + std::to_string(k) + " is not a 32-bit integer");
    }
    out.push_back(static_cast<int>(value));
  }
}

// fog:UpdateUnlockArea(cells, w, h) or fog:UpdateUnlockArea(columns).
void UpdateUnlockArea(ZireIslandFog* fog, lua_State* L) {
  // Argument 1 is the fog and 2 the data. Either size alone selects the flat form, so a call with
  // cells and 60 but no height fails the integer test below and is not read as columns.
  const bool flat = !lua_isnoneornil(L, 3) || !lua_isnoneornil(L, 4);
  if (flat) {
    int wIsInteger = 0;
    int hIsInteger = 0;
    const std::int64_t w = lua_tointegerx(L, 3, &wIsInteger);
    const std::int64_t h = lua_tointegerx(L, 4, &hIsInteger);
    if (wIsInteger == 0 || hIsInteger == 0) {
      throw LuaArgumentError("UpdateUnlockArea: the width and height must be integers");
    }
    std::vector<int> cells;
    // Anything but a table leaves `cells` empty; with 60 x 60 the fog then logs that it expected
    // 3600 and got 0.
    if (lua_istable(L, 2)) ReadIntegers(L, 2, kMaxCells, cells);
    fog->UpdateUnlockArea(cells, w, h);
    return;
  }
  if (!lua_istable(L, 2)) {
    // The null pointer selects the FogGrid overload, which logs the error and changes nothing.
    fog->UpdateUnlockArea(nullptr);
    return;
  }
  const lua_Unsigned columns = lua_rawlen(L, 2);
  // Bounds the count before it is narrowed to int for the grid's width.
  if (columns > static_cast<lua_Unsigned>(FogMaskBuilder::kMaxGridSide)) {
    throw LuaArgumentError("UpdateUnlockArea: " + std::to_string(columns) + " columns, at most " +
                           std::to_string(FogMaskBuilder::kMaxGridSide) + " are accepted");
  }
  FogGrid grid;
  grid.width = static_cast<int>(columns);
  for (lua_Unsigned x = 1; x <= columns; ++x) {
    lua_rawgeti(L, 2, static_cast<lua_Integer>(x));
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      throw LuaArgumentError("UpdateUnlockArea: column " + std::to_string(x) + " is not an array");
    }
    // Columns are appended one after another, so this marks where the present one starts. With a
    // height of 60, columns[5][8] lands at position 4 * 60 + 7 = 247.
    const std::size_t before = grid.cells.size();
    // The absolute index from lua_gettop keeps naming this column while ReadIntegers pushes and
    // pops entries.
    ReadIntegers(L, lua_gettop(L), static_cast<lua_Unsigned>(FogMaskBuilder::kMaxGridSide), grid.cells);
    lua_pop(L, 1);
    const auto length = static_cast<int>(grid.cells.size() - before);
    // The first column sets the height that the test below holds the later ones to.
    if (x == 1) grid.height = length;
    if (length != grid.height) {
      throw LuaArgumentError("UpdateUnlockArea: column " + std::to_string(x) + " holds " + std::to_string(length) +
                             " cells, the first " + std::to_string(grid.height));
    }
  }
  // The local grid has to last only for this call, as the fog copies the cells into its own.
  fog->UpdateUnlockArea(&grid);
}

// Indices here start at 0, unlike Lua arrays: (4, 7) is the cell that columns[5][8] fills.
void UnlockAreaByIndex(ZireIslandFog* fog, int x, int y) { fog->UnlockAreaByIndex(x, y); }
void SetEnableDilation(ZireIslandFog* fog, bool enable) { fog->SetEnableDilation(enable); }
void ClearAll(ZireIslandFog* fog) { fog->ClearAll(); }
void RebuildAndApply(ZireIslandFog* fog) { fog->RebuildAndApply(); }
// Computed from the fields at each read: the defaults give 60 + 2 * 10 = 80.
int InternalWidth(ZireIslandFog* fog) { return fog->InternalWidth(); }
int InternalHeight(ZireIslandFog* fog) { return fog->InternalHeight(); }

}  // namespace

// Registers the settings only; the unlocked cells are not among the fields and come from the
// scripts at run time.
void RegisterIslandFogTypes(engine::TypeRegistry& types) {
  types.Register<ZireIslandFog, engine::Behaviour>("ZireIslandFog")
      .Field("width", &ZireIslandFog::width)
      .Field("height", &ZireIslandFog::height)
      .Field("borderSize", &ZireIslandFog::borderSize)
      .Field("outputTextureSize", &ZireIslandFog::outputTextureSize)
      .Field("fadeRadiusCells", &ZireIslandFog::fadeRadiusCells)
      .Field("circularDilationRadiusCells", &ZireIslandFog::circularDilationRadiusCells)
      .Field("circularFadeRadiusCells", &ZireIslandFog::circularFadeRadiusCells)
      .Field("enableDilation", &ZireIslandFog::enableDilation)
      .Field("targetRenderer", &ZireIslandFog::targetRenderer)
      .Field("maskTextureProperty", &ZireIslandFog::maskTextureProperty);
}

// The sizes and radii registered above are not bound here; of the dimensions, scripts get the two
// bordered ones, without setters.
void BindIslandFogTypes() {
  BindClass<ZireIslandFog, engine::Behaviour>("ZireIslandFog")
      .Method<&UpdateUnlockArea>("UpdateUnlockArea")
      .Method<&UnlockAreaByIndex>("UnlockAreaByIndex")
      .Method<&SetEnableDilation>("SetEnableDilation")
      .Method<&ClearAll>("ClearAll")
      .Method<&RebuildAndApply>("RebuildAndApply")
      .Property<&InternalWidth>("InternalWidth")
      .Property<&InternalHeight>("InternalHeight");
}

}  // namespace vg::island
