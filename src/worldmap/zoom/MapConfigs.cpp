/*
 * Turns Lua rows into typed map configuration items and keeps the finished tables in a registry
 * that belongs to the current runtime. The reading helpers leave the Lua stack as they found it,
 * also when they throw, and the ReadTable overrides build items from them, which
 * BaseMapConfigs::AddConfig then stores by id. The layer table widens its lowest and highest id
 * while rows are read, so CheckLayerIds gives its answer only after the last row has been added.
 */
#include "worldmap/zoom/MapConfigs.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "engine/loop/Runtime.h"
#include "scripting/binding/LuaStack.h"

namespace vg::worldmap {

namespace {

class MapConfigState final : public engine::RuntimeExtension {
 public:
  explicit MapConfigState(engine::Runtime&) {}
  std::unordered_map<std::type_index, std::shared_ptr<IMapConfig>> configs;
};

// Null when no runtime is current or it has shut down; AddConfig then drops the table and Find
// reports nothing.
MapConfigState* State() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  if (runtime == nullptr || runtime->IsShutDown()) return nullptr;
  return &runtime->Extension<MapConfigState>();
}

// Pushes row[key] (raw); returns the state, or nullptr for an invalid row.
lua_State* PushField(const scripting::LuaTable& row, std::string_view key) {
  lua_State* L = row.Ref().State();
  if (L == nullptr) return nullptr;
  // Lua's push functions do not grow the stack, so room is reserved first: the row and key here,
  // and later a list with one element on top.
  if (!lua_checkstack(L, 3)) throw scripting::LuaError("Lua stack overflow");
  row.Push(L);
  lua_pushlstring(L, key.data(), key.size());
  // Raw access runs no metamethod, so a key supplied only through __index reads as nil.
  lua_rawget(L, -2);
  // Takes the row out from under the value, which leaves callers exactly one slot to pop.
  lua_remove(L, -2);
  return L;
}

long long IntegerAt(lua_State* L, int index, std::string_view what) {
  int isInteger = 0;
  const lua_Integer value = lua_tointegerx(L, index, &isInteger);
  // lua_tointegerx also converts strings such as "12", so the type is tested too. The float 3.0
  // passes as 3, while 3.5 throws.
  if (!isInteger || lua_type(L, index) != LUA_TNUMBER) {
    throw scripting::LuaError("map config: \"" + std::string(what) + "\" is not an integer");
  }
  return value;
}

// Lua integers have 64 bits: 2147483648 throws here instead of wrapping to a negative int.
int ToInt(long long value, std::string_view key) {
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    throw scripting::LuaError("map config: \"" + std::string(key) + "\" is out of range");
  }
  return static_cast<int>(value);
}

}  // namespace

namespace mapconfig {

bool HasKey(const scripting::LuaTable& row, std::string_view key) {
  lua_State* L = PushField(row, key);
  if (L == nullptr) return false;
  const bool present = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return present;
}

long long ReadInteger(const scripting::LuaTable& row, std::string_view key) {
  lua_State* L = PushField(row, key);
  if (L == nullptr || lua_isnil(L, -1)) {
    if (L != nullptr) lua_pop(L, 1);
    throw scripting::LuaError("map config: missing key \"" + std::string(key) + "\"");
  }
  try {
    const long long value = IntegerAt(L, -1, key);
    lua_pop(L, 1);
    return value;
  } catch (...) {
    lua_pop(L, 1);
    throw;
  }
}

std::vector<long long> ReadIntegerList(const scripting::LuaTable& row, std::string_view key) {
  lua_State* L = PushField(row, key);
  // Stack position of the list; cutting the stack to one below it drops the list and any element
  // on top when reading throws.
  const int listIndex = L != nullptr ? lua_gettop(L) : 0;
  if (L == nullptr || !lua_istable(L, -1)) {
    if (L != nullptr) lua_pop(L, 1);
    throw scripting::LuaError("map config: missing list \"" + std::string(key) + "\"");
  }
  const lua_Unsigned length = lua_rawlen(L, -1);
  // Tested before the reserve below, so an oversized list throws before memory is requested for
  // it.
  if (length > scripting::kMaxLuaListLength) {
    lua_pop(L, 1);
    throw scripting::LuaError("map config: list \"" + std::string(key) + "\" is too long");
  }
  std::vector<long long> values;
  values.reserve(static_cast<std::size_t>(length));
  try {
    // Lua lists start at 1. A hole inside the measured length reads as nil and throws, so it
    // cannot shorten the list unnoticed.
    for (lua_Unsigned k = 1; k <= length; ++k) {
      lua_rawgeti(L, -1, static_cast<lua_Integer>(k));
      values.push_back(IntegerAt(L, -1, key));
      lua_pop(L, 1);
    }
  } catch (...) {
    lua_settop(L, listIndex - 1);
    throw;
  }
  lua_pop(L, 1);
  return values;
}

void VisitRows(const scripting::LuaTable& table, const std::function<void(const scripting::LuaTable&)>& add) {
  // Lua traverses a table in no defined order, so the rows are collected and sorted first: keys 3,
  // 1, 2 are visited as 1, 2, 3. As add runs after the traversal, it may change the table.
  std::vector<std::pair<lua_Integer, scripting::LuaTable>> rows;
  table.ForEach([&](lua_State* L, int key, int value) {
    if (lua_isinteger(L, key) && lua_istable(L, value)) {
      rows.emplace_back(lua_tointeger(L, key), scripting::LuaTable(scripting::LuaRef(L, value)));
    }
    return true;
  });
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : rows) add(entry.second);
}

}  // namespace mapconfig

void MapConfigCollection::AddConfig(std::shared_ptr<IMapConfig> config) {
  if (!config) return;
  if (MapConfigState* state = State()) {
    // typeid needs a reference to the object to see its dynamic type, the same type that GetConfig
    // asks for.
    IMapConfig& table = *config;
    state->configs[std::type_index(typeid(table))] = std::move(config);
  }
}

// The pointer is borrowed: a later AddConfig of the same kind drops the registry's share, so don't
// keep it across a reload.
IMapConfig* MapConfigCollection::Find(std::type_index type) {
  MapConfigState* state = State();
  if (state == nullptr) return nullptr;
  const auto found = state->configs.find(type);
  return found == state->configs.end() ? nullptr : found->second.get();
}

void MapScaleInfoItem::CheckLayer(int layerId) {
  if (layerId < 0 || layerId >= kLayerSlots) {
    throw scripting::LuaError("invalid support layer id: " + std::to_string(layerId));
  }
}

void MapScaleInfoItem::AddSupportLayer(int layerId) {
  CheckLayer(layerId);
  _supportLayers[static_cast<std::size_t>(layerId)] = 1;
}

bool MapScaleInfoItem::IsLayerSupport(int layerId) const {
  CheckLayer(layerId);
  return _supportLayers[static_cast<std::size_t>(layerId)] == 1;
}

MapScaleInfoItem MapScaleInfoConfigs::ReadTable(const scripting::LuaTable& row) {
  MapScaleInfoItem item;
  item.SetId(ToInt(mapconfig::ReadInteger(row, "id"), "id"));
  for (long long layer : mapconfig::ReadIntegerList(row, "supportLayer")) {
    // Clamped before narrowing, since 4294967299 would become 3 as an int and pass. It becomes 10
    // instead, which AddSupportLayer rejects; the error text then names the clamped value.
    item.AddSupportLayer(static_cast<int>(std::clamp<long long>(layer, -1, MapScaleInfoItem::kLayerSlots)));
  }
  return item;
}

MapLayerConfigItem MapZoomLayerConfigs::ReadTable(const scripting::LuaTable& row) {
  constexpr float kSensitivityScale = 10000.0f;
  MapLayerConfigItem item;
  item.layerId = ToInt(mapconfig::ReadInteger(row, "id"), "id");
  item.maxDistance = ToInt(mapconfig::ReadInteger(row, "maxDistance"), "maxDistance");
  item.scrollSensitivity = static_cast<float>(mapconfig::ReadInteger(row, "scrollSensitivity"));
  // The row holds scaled integers: 2500 reads as 0.25.
  item.dragSensitivity = static_cast<float>(mapconfig::ReadInteger(row, "dragSensitivity")) / kSensitivityScale;
  item.pinchSensitivity = static_cast<float>(mapconfig::ReadInteger(row, "pinchSensitivity")) / kSensitivityScale;
  item.viewSize = ToInt(mapconfig::ReadInteger(row, "viewSize"), "viewSize");
  // The one optional key; without it the field keeps its default of 0.
  if (mapconfig::HasKey(row, "max_dragSensitivity")) {
    item.max_dragSensitivity =
        static_cast<float>(mapconfig::ReadInteger(row, "max_dragSensitivity")) / kSensitivityScale;
  }
  // Runs before AddConfig stores the row. A row then refused as a duplicate cannot widen the
  // range, because its id is already counted.
  _maxLayerId = std::max(_maxLayerId, item.layerId);
  _minLayerId = std::min(_minLayerId, item.layerId);
  return item;
}

void MapZoomLayerConfigs::CheckLayerIds() const {
  if (_configs.empty()) throw scripting::LuaError("map layer config: no layers");
  if (_minLayerId < 0 || _maxLayerId >= MapScaleInfoItem::kLayerSlots) {
    throw scripting::LuaError("invalid support layer id: " +
                              std::to_string(_minLayerId < 0 ? _minLayerId : _maxLayerId));
  }
  // The range check above keeps this loop to ten ids at most. Ids 0, 1 and 3 fail with layer 2
  // missing.
  for (int id = _minLayerId; id <= _maxLayerId; ++id) {
    if (_configs.find(id) == _configs.end()) {
      throw scripting::LuaError("map layer config: layer " + std::to_string(id) + " is missing");
    }
  }
}

}  // namespace vg::worldmap
