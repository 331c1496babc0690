// Script-facing classes of the home base's buoyancy areas and building nodes: the area manager
// (its Instance, offsets, units with their two Lua callbacks, priority overrides, Clear and
// Reload), the building node collector with its records, and the roof hider.
#include <map>
#include <optional>
#include <vector>

#include "home/buoyancy/BuildingNodeCollector.h"
#include "home/buoyancy/BuildingRoofLinkedHider.h"
#include "home/buoyancy/HomeBuoyancyFootprint.h"
#include "home/buoyancy/HomeBuoyancyManager.h"
#include "home/buoyancy/HomeBuoyancyNavMeshManager.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"
#include "scripting/binding/LuaFunction.h"
#include "scripting/binding/LuaRef.h"
#include "scripting/binding/LuaStack.h"

namespace vg::home {

void BindBuoyancyTypes();

namespace {

using scripting::LuaFunction;
using scripting::Opt;
using Manager = HomeBuoyancyManager;
using AreaFunction = LuaFunction<void(int, int)>;

Manager* Instance() { return Manager::Instance(); }

// A missing function becomes an empty callback, not a lambda around nothing. Otherwise the lambda
// takes over the function object, which lives as long as the callback does.
Manager::AreaCallback Callback(std::optional<AreaFunction> fn) {
  if (!fn || !*fn) return {};
  return [fn = std::move(*fn)](int a, int b) { fn(a, b); };
}

void RegisterNpc(Manager* self, engine::Scenode* npc, Opt<AreaFunction> onAreaChanged,
                 Opt<AreaFunction> onAreaTypeChanged) {
  self->RegisterNpc(npc, Callback(std::move(onAreaChanged.value)), Callback(std::move(onAreaTypeChanged.value)));
}

// The two callback lists may hold holes (nil); a shorter or absent list gives no callback.
std::optional<std::vector<Manager::AreaCallback>> Callbacks(const Opt<scripting::LuaTable>& table) {
  // An absent table gives nullopt, which RegisterNpcs passes on as a null list; an empty table
  // gives an empty list.
  if (!table.value || !*table.value) return std::nullopt;
  std::vector<Manager::AreaCallback> list;
  table.value->ForEach([&](lua_State* L, int key, int value) {
    // Returning true carries on with the next pair, so keys that are not integers are skipped
    // without ending the walk.
    if (!lua_isinteger(L, key)) return true;
    const lua_Integer index = lua_tointeger(L, key);
    // Zero and negative keys have to go before the index - 1 below, and the upper cap stops a
    // single huge key from growing the list to that size.
    if (index < 1 || index > static_cast<lua_Integer>(scripting::kMaxLuaListLength)) return true;
    // Pairs can arrive in any order, so the list grows to the largest index seen. A table with a
    // function only at key 2 gives two slots, the first empty.
    if (list.size() < static_cast<std::size_t>(index)) list.resize(static_cast<std::size_t>(index));
    if (lua_isfunction(L, value)) {
      list[static_cast<std::size_t>(index - 1)] = Callback(AreaFunction(scripting::LuaRef(L, value)));
    }
    return true;
  });
  return list;
}

void RegisterNpcs(Manager* self, Opt<std::vector<engine::Scenode*>> npcs, Opt<scripting::LuaTable> onAreaChanged,
                  Opt<scripting::LuaTable> onAreaTypeChanged) {
  if (!npcs.value) return;
  const auto changed = Callbacks(onAreaChanged);
  const auto typeChanged = Callbacks(onAreaTypeChanged);
  // The two locals own the lists whose addresses are passed, so they must stay in scope until the
  // call returns.
  self->RegisterNpcs(&*npcs.value, changed ? &*changed : nullptr, typeChanged ? &*typeChanged : nullptr);
}

void SetPriorityOverrides(Manager* self, Opt<scripting::LuaTable> overrides) {
  // No table hands over nullopt, while an empty table hands over an empty map; the two stay
  // distinct for the manager.
  if (!overrides.value || !*overrides.value) {
    self->SetPriorityOverrides(std::nullopt);
    return;
  }
  std::map<int, int> map;
  overrides.value->ForEach([&](lua_State* L, int key, int value) {
    // Both sides must be Lua integers. {[3] = 10} maps 3 to 10, while a float such as 10.0 or a
    // numeric string is dropped with its pair.
    if (lua_isinteger(L, key) && lua_isinteger(L, value)) {
      map[static_cast<int>(lua_tointeger(L, key))] = static_cast<int>(lua_tointeger(L, value));
    }
    return true;
  });
  self->SetPriorityOverrides(std::move(map));
}

using NavManager = HomeBuoyancyNavMeshManager;
using WaterFunction = LuaFunction<void(bool)>;

// Reading Instance from a script creates the manager if there is none; HasInstance only looks, so
// it suits scripts that must not bring one to life.
NavManager* NavInstance() { return NavManager::Instance(); }
bool NavHasInstance() { return NavManager::HasInstance(); }

// An empty result has a meaning for HomeBuoyancyNavMeshManager::RegisterNpc: for a unit already
// known it keeps the present callback, so registering again without a function does not remove the
// old one.
NavManager::WaterCallback WaterCallback(std::optional<WaterFunction> fn) {
  if (!fn || !*fn) return {};
  return [fn = std::move(*fn)](bool inWater) { fn(inWater); };
}

// Has a C++ name of its own because the binding takes &RegisterNpc as a template argument, which
// could not choose between overloads. Scripts still see it as RegisterNpc.
void RegisterWaterNpc(NavManager* self, engine::Scenode* npc, Opt<WaterFunction> onWaterStateChanged) {
  self->RegisterNpc(npc, WaterCallback(std::move(onWaterStateChanged.value)));
}

void RegisterWaterNpcs(NavManager* self, Opt<std::vector<engine::Scenode*>> npcs, Opt<scripting::LuaTable> callbacks) {
  if (!npcs.value) return;
  std::optional<std::vector<NavManager::WaterCallback>> list;
  if (callbacks.value && *callbacks.value) {
    // Created even for an empty table; the list then has no entries and each unit gets an empty
    // callback, just as with no list.
    list.emplace();
    callbacks.value->ForEach([&](lua_State* L, int key, int value) {
      if (!lua_isinteger(L, key)) return true;
      const lua_Integer index = lua_tointeger(L, key);
      // The unit count is the limit here, since a callback past the last unit would never be read:
      // with two units, key 3 is skipped.
      if (index < 1 || index > static_cast<lua_Integer>(npcs.value->size())) return true;
      if (list->size() < static_cast<std::size_t>(index)) list->resize(static_cast<std::size_t>(index));
      if (lua_isfunction(L, value)) {
        (*list)[static_cast<std::size_t>(index - 1)] = WaterCallback(WaterFunction(scripting::LuaRef(L, value)));
      }
      return true;
    });
  }
  // The manager pairs by position, so holes in the table had to stay as empty slots and not be
  // closed up.
  self->RegisterNpcs(&*npcs.value, list ? &*list : nullptr);
}

// A miss comes back as nullopt and not as a reference to nothing, so the two cases are told apart
// by type.
std::optional<engine::Ref<HomeBuoyancyFootprint>> QueryFootprint(NavManager* self, engine::Vector2 xz) {
  HomeBuoyancyFootprint* found = self->QueryFootprint(xz);
  if (found == nullptr) return std::nullopt;
  return engine::Ref<HomeBuoyancyFootprint>(found);
}

// The returned id is what UnregisterFootprint expects later, so the script has to keep it; a null
// footprint gives -1.
std::int32_t RegisterFootprint(NavManager* self, HomeBuoyancyFootprint* footprint) {
  return self->RegisterFootprint(footprint);
}

using Collector = BuildingNodeCollector;

}  // namespace

// Free functions are bound where arguments need converting from Lua tables or functions, and
// member functions where they can be passed straight through.
void BindBuoyancyTypes() {
  using scripting::BindClass;

  BindClass<Manager, engine::Behaviour>("HomeBuoyancyManager")
      .StaticProperty<&Instance>("Instance")
      .Method<&Manager::SetHeightOffset>("SetHeightOffset")
      .Method<&RegisterNpc>("RegisterNpc")
      .Method<&RegisterNpcs>("RegisterNpcs")
      .Method<&Manager::UnregisterNpc>("UnregisterNpc")
      .Method<&Manager::SetSpecificFollowHeightOffset>("SetSpecificFollowHeightOffset")
      .Method<&SetPriorityOverrides>("SetPriorityOverrides")
      .Method<&Manager::Clear>("Clear")
      .Method<&Manager::Reload>("Reload");

  // Bound without members of its own, so that scripts can hold a footprint and pass it to the
  // manager's methods.
  BindClass<HomeBuoyancyFootprint, engine::Behaviour>("HomeBuoyancyFootprint");
  // FindState, SampleIsInWater and the sample counter are left out of the binding and stay
  // reachable from C++ only.
  BindClass<NavManager, engine::Behaviour>("HomeBuoyancyNavMeshManager")
      .StaticProperty<&NavInstance>("Instance")
      .StaticProperty<&NavHasInstance>("HasInstance")
      .Method<&NavManager::SetHeightOffset>("SetHeightOffset")
      .Method<&NavManager::ConfigureGrid>("ConfigureGrid")
      .Method<&RegisterFootprint>("RegisterFootprint")
      .Method<&NavManager::UnregisterFootprint>("UnregisterFootprint")
      .Method<&QueryFootprint>("QueryFootprint")
      .Method<&NavManager::SetPollFrameStep>("SetPollFrameStep")
      .Method<&NavManager::SetBuoyancyEnabled>("SetBuoyancyEnabled")
      .Method<&RegisterWaterNpc>("RegisterNpc")
      .Method<&RegisterWaterNpcs>("RegisterNpcs")
      .Method<&NavManager::UnregisterNpc>("UnregisterNpc")
      .Method<&NavManager::SetSpecificFollowHeightOffset>("SetSpecificFollowHeightOffset")
      .Method<&NavManager::Clear>("Clear")
      .Method<&NavManager::Reload>("Reload");

  BindClass<Collector, engine::Behaviour>("BuildingNodeCollector")
      .Method<&Collector::CollectNodes>("CollectNodes")
      .Method<&Collector::InitMappingDic>("InitMappingDic")
      .Method<&Collector::GetBuildingWidgetByPos>("GetBuildingWidgetByPos")
      .Method<&Collector::GetFurnitureRootByPos>("GetFurnitureRootByPos")
      .Method<&Collector::GetDecorationRootByPos>("GetDecorationRootByPos")
      .Field<&Collector::buildingCount>("buildingCount");

  // Registered last, with the single method that scripts use to switch the interior view.
  BindClass<BuildingRoofLinkedHider, engine::Behaviour>("BuildingRoofLinkedHider")
      .Method<&BuildingRoofLinkedHider::SetInteriorVisible>("SetInteriorVisible");
}

}  // namespace vg::home
