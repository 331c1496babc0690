// Script face of the map identifiers (MapHelper), the region byte map, the frame-rate watch and
// the map scene settings. The 64-bit packings travel as Lua integers with the same bits: a packed
// value with its top bit set reads as a negative integer in Lua and is taken back as the same
// word.
#include <cstdint>
#include <memory>
#include <vector>

#include "scripting/binding/Lua.h"
#include "worldmap/WorldMapServices.h"
#include "worldmap/core/MapHelper.h"
#include "worldmap/core/MapRegionDataManager.h"
#include "worldmap/core/MapSceneSettings.h"
#include "worldmap/core/MapSimplifyFPSMonitor.h"

namespace vg::scripting {

// A name view item as the table {LandId = 1, Address = "...", Offset = {x, y, z}}.
template <>
struct LuaType<worldmap::NameViewItem> {
  // Leaves exactly one new value on the stack, the table. Each field is pushed on top of it and
  // lua_setfield pops that value again, so the table is back on top before the next field.
  static void Push(lua_State* L, const worldmap::NameViewItem& item) {
    // Raw pushes don't grow the Lua stack by themselves. Room is reserved first, and a failure
    // becomes a LuaError before anything has been pushed.
    if (!lua_checkstack(L, 3)) throw LuaError("Lua stack overflow");
    lua_createtable(L, 0, 3);
    lua_pushinteger(L, item.LandId);
    lua_setfield(L, -2, "LandId");
    // The length is passed along, so the address is copied whole even if it holds zero bytes, and
    // an empty address becomes an empty Lua string, not nil.
    lua_pushlstring(L, item.Address.data(), item.Address.size());
    lua_setfield(L, -2, "Address");
    LuaType<engine::Vector3>::Push(L, item.Offset);
    lua_setfield(L, -2, "Offset");
  }
  // Looks at the type alone, not at the fields, so an empty table passes too. An index with no
  // value has the type LUA_TNONE and fails.
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  // Reads the three fields by name and ignores other keys. A field that is missing or nil keeps
  // the value a fresh NameViewItem has, so {LandId = 5} is accepted and sets nothing but the id.
  static worldmap::NameViewItem Check(lua_State* L, int i) {
    if (!Is(L, i)) ThrowArgumentError(L, i, "name view item table");
    if (!lua_checkstack(L, 2)) throw LuaError("Lua stack overflow");
    // The index may count from the top of the stack, and each lua_getfield below pushes a value
    // that would shift it. With three values on the stack, -1 becomes 3 and still means the table
    // after a push, when -1 would mean the field.
    const int table = lua_absindex(L, i);
    worldmap::NameViewItem item;
    lua_getfield(L, table, "LandId");
    // Nil means "keep the default"; any other value goes to the int converter, which decides
    // whether the type fits. The pop that follows runs in both cases, since lua_getfield pushes a
    // value even for a missing key.
    if (!lua_isnil(L, -1)) item.LandId = LuaType<int>::Check(L, -1);
    lua_pop(L, 1);
    lua_getfield(L, table, "Address");
    if (!lua_isnil(L, -1)) item.Address = LuaType<std::string>::Check(L, -1);
    lua_pop(L, 1);
    lua_getfield(L, table, "Offset");
    if (!lua_isnil(L, -1)) item.Offset = LuaType<engine::Vector3>::Check(L, -1);
    lua_pop(L, 1);
    return item;
  }
};

}  // namespace vg::scripting

namespace vg::worldmap {

namespace {

using engine::Vector2Int;
using engine::Vector3;
using engine::Vector3Int;

// Lua integers are signed 64-bit, so the unsigned word is cast and not converted to a float, which
// would lose low bits. A word with all 64 bits set reads as -1 in a script, and the cast in
// UnpackLong2Float3 turns -1 back into the same word.
std::int64_t Pack3Float2Long(float x, float y, float z) {
  return static_cast<std::int64_t>(MapHelper::Pack3Float2Long(x, y, z));
}
// The three references are outputs: a script passes the packed integer and receives x, y and z as
// separate results.
void UnpackLong2Float3(std::int64_t packed, float& x, float& y, float& z) {
  MapHelper::UnpackLong2Float3(static_cast<std::uint64_t>(packed), x, y, z);
}
std::int64_t PackPositionAndScaleRate2Long(float x, float y, float z, float scaleRate) {
  return static_cast<std::int64_t>(MapHelper::PackPositionAndScaleRate2Long(x, y, z, scaleRate));
}
// Counterpart of PackPositionAndScaleRate2Long, with the scale rate as a fourth result. The two
// packings have their own unpack functions, so a word must go back to the one that matches it.
void UnpackPositionAndScaleRate2Float3(std::int64_t packed, float& x, float& y, float& z, float& scaleRate) {
  MapHelper::UnpackPositionAndScaleRate2Float3(static_cast<std::uint64_t>(packed), x, y, z, scaleRate);
}
bool IsTileInsideRegion(int x, int y, const std::vector<Vector2Int>& tiles) {
  return MapHelper::IsTileInsideRegion(x, y, tiles);
}

// Replaces the callback with a Lua function (nil drops it). The handler has the identity a
// `_onThresholdReached:Add` of the same function gives it, so either Remove undoes it, and it is
// dropped when the state closes.
void AddFPSModeChangeEventHandler(MapSimplifyFPSMonitor* monitor, lua_State* L, scripting::LuaFunction<void(bool)> handler) {
  using Event = MapSimplifyFPSMonitor::ThresholdEvent;
  // Dropping the handler needs neither a key nor a tracked subscription, so this case returns
  // before the state is looked up. The empty handler passed on is what clears the monitor's
  // callback.
  if (!handler) {
    monitor->AddFPSModeChangeEventHandler({});
    return;
  }
  // Fetched before anything is installed: without a LuaState there would be nobody to remove the
  // handler when the state closes, so the call fails while the monitor is still unchanged.
  scripting::LuaState* state = scripting::LuaState::From(L);
  if (state == nullptr) throw scripting::LuaError("events need a LuaState");
  // The address of the event's bound Add function serves as the tag. Sharing it is what makes the
  // key equal to the one `_onThresholdReached:Add` builds for the same Lua function; a tag of its
  // own would break removal across the two routes.
  const void* tag = reinterpret_cast<const void*>(
      &scripting::detail::EventArgs<Event>::Add<&MapSimplifyFPSMonitor::_onThresholdReached>);
  // Index 2 is the function's place on the Lua stack, after the monitor at index 1. If a script
  // argument is ever put before the handler, this number has to move with it.
  const engine::DelegateKey key = scripting::LuaHandlerKey(L, 2, tag);
  Event::Handler delegate = scripting::MakeLuaHandler<bool>(std::move(handler), key);
  monitor->AddFPSModeChangeEventHandler(delegate);
  // The cleanup captures a copy of the delegate and goes through the static event, not through the
  // monitor, so it doesn't depend on the monitor still being alive when the state closes.
  state->TrackSubscription(key, [delegate] { MapSimplifyFPSMonitor::_onThresholdReached().Remove(delegate); });
}

}  // namespace

void BindMapHelperTypes() {
  using scripting::BindClass;
  using H = MapHelper;
  // The static casts pick one overload each, since the bare name of an overloaded function is
  // ambiguous as a template argument. The four 64-bit pack and unpack functions go through the
  // wrappers above for the signed casts.
  BindClass<MapHelper>("MapHelper")
      .Constant("Mask18Bits", H::Mask18Bits)
      .Constant("Mask10Bits", H::Mask10Bits)
      .Static<static_cast<int (*)(int, int)>(&H::BuildTileId), static_cast<int (*)(Vector2Int)>(&H::BuildTileId)>(
          "BuildTileId")
      .Static<&H::ExplainTileId>("ExplainTileId")
      .Static<&H::ExplainTileId2Int>("ExplainTileId2Int")
      .Static<static_cast<Vector3 (*)(int)>(&H::GetTilePosition),
              static_cast<Vector3 (*)(Vector2Int)>(&H::GetTilePosition)>("GetTilePosition")
      .Static<&H::GetTileId>("GetTileId")
      .Static<&H::TilePosition2AOIGridPosition>("TilePosition2AOIGridPosition")
      .Static<static_cast<int (*)(int, int)>(&H::BuildAOIGridId), static_cast<int (*)(Vector3Int)>(&H::BuildAOIGridId),
              static_cast<int (*)(Vector2Int)>(&H::BuildAOIGridId)>("BuildAOIGridId")
      .Static<&H::ExplainAOIGridId>("ExplainAOIGridId")
      .Static<static_cast<int (*)(int, int, int, int)>(&H::BuildTileIdWithLBOffset),
              static_cast<int (*)(Vector2Int, Vector2Int)>(&H::BuildTileIdWithLBOffset)>("BuildTileIdWithLBOffset")
      .Static<&H::ExplainTileIdWithLBOffset>("ExplainTileIdWithLBOffset")
      .Static<&H::ExplainTileIdWithLBOffset2LBTilePosition>("ExplainTileIdWithLBOffset2LBTilePosition")
      .Static<&H::BuildTileIdWithSize>("BuildTileIdWithSize")
      .Static<&H::UnpackTileIdWithSize>("UnpackTileIdWithSize")
      .Static<&H::BuildTileParam>("BuildTileParam")
      .Static<&H::ExplainTileParam>("ExplainTileParam")
      .Static<&Pack3Float2Long>("Pack3Float2Long")
      .Static<&UnpackLong2Float3>("UnpackLong2Float3")
      .Static<&PackPositionAndScaleRate2Long>("PackPositionAndScaleRate2Long")
      .Static<&UnpackPositionAndScaleRate2Float3>("UnpackPositionAndScaleRate2Float3")
      .Static<&H::PackTilePosAndSubRegoinId>("PackTilePosAndSubRegoinId")
      .Static<&H::UnpackTilePosAndSubRegionId>("UnpackTilePosAndSubRegionId")
      .Static<&H::PackPositionSizeAssetId>("PackPositionSizeAssetId")
      .Static<&H::UnpackPositionSizeAssetId>("UnpackPositionSizeAssetId")
      .Static<&H::GetChunkPosByTilePos>("GetChunkPosByTilePos")
      .Static<&H::GetChunkIdByTilePos>("GetChunkIdByTilePos")
      .Static<static_cast<Vector3 (*)(int, int, int)>(&H::TilePos2WorldPos),
              static_cast<Vector3 (*)(int, int)>(&H::TilePos2WorldPos),
              static_cast<Vector3 (*)(float, float)>(&H::TilePos2WorldPos)>("TilePos2WorldPos")
      .Static<&H::IsEdgeTile>("IsEdgeTile")
      .Static<&IsTileInsideRegion>("IsTileInsideRegion");

  using scripting::BindSharedHandle;
  using M = MapSimplifyFPSMonitor;
  // Scripts can make their own monitors here, but `_onThresholdReached` is bound as a static
  // event, so it belongs to the class and is shared between monitors.
  BindSharedHandle<MapSimplifyFPSMonitor>("MapSimplifyFPSMonitor")
      .Constructor<&std::make_shared<MapSimplifyFPSMonitor>>()
      .Method<&M::Init>("Init")
      .Method<&M::SetFPSConfig>("SetFPSConfig")
      .Method<&AddFPSModeChangeEventHandler>("AddFPSModeChangeEventHandler")
      .Method<&M::SetActive>("SetActive")
      .Method<&M::OnPause>("OnPause")
      .Method<&M::Update>("Update")
      .Method<&M::ResetHighFPSTimer>("ResetHighFPSTimer")
      .Method<&M::Release>("Release")
      .StaticEvent<&M::_onThresholdReached>("_onThresholdReached");

  // Bound without a constructor; scripts reach a manager through the map system's
  // MapRegionDataManager property.
  BindSharedHandle<MapRegionDataManager>("MapRegionDataManager")
      .Method<&MapRegionDataManager::Init>("Init")
      .Method<&MapRegionDataManager::GetRegionId>("GetRegionId")
      .Method<&MapRegionDataManager::Release>("Release");

  using S = MapExportSettings;
  BindClass<MapExportSettings, engine::Behaviour>("MapExportSettings")
      .Field<&S::MapId>("MapId")
      .Field<&S::ContentRoot>("ContentRoot")
      .Field<&S::AOIGridSize>("AOIGridSize")
      .Field<&S::EdgeSize>("EdgeSize")
      .Field<&S::LBOffset>("LBOffset")
      .Field<&S::MapSize>("MapSize")
      .Field<&S::TerrainAOIOffset>("TerrainAOIOffset")
      .Field<&S::MapMeshHeight>("MapMeshHeight")
      .Field<&S::EdgeTileType>("EdgeTileType")
      .Field<&S::ChunkSize>("ChunkSize");
  // Nothing but the Behaviour base is bound, which gives scripts the class by name with the
  // members it inherits.
  BindClass<TileType, engine::Behaviour>("TileType");
  // The items pass through the NameViewItem converter above, which builds a new table for each
  // one. Changing a field in such a table therefore doesn't touch the native item.
  BindClass<CSTileNameViewCfg, engine::Object>("CSTileNameViewCfg").Field<&CSTileNameViewCfg::NameViewItems>("NameViewItems");
}

}  // namespace vg::worldmap
