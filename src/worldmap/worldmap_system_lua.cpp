// Script face of the map system, its area events, the areas of interest and the pickable
// markers. The map system's events are objects the scripts may read, replace or make:
//
//   local map = MapSystem.Instance
//   map.OnMapClickEvent:AddListener(function(point, lineUid) print(#map.Hits) end)
//   map.OnViewportChanged = MapSystemViewportEvent()      -- a fresh, empty event
//   MapEvents.AOIDataChg = function(ids) print(#ids) end   -- nil clears it
//   map:Init(500, 500)
//
// Lists (AOIGridIds, Hits, the ids an AOIDataChg handler gets) are fresh Lua arrays, so a kept
// list never changes under a script.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/Scenode.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/binding/SharedHandle.h"
#include "worldmap/WorldMapServices.h"
#include "worldmap/core/AOIController.h"
#include "worldmap/core/AOIDataManager.h"
#include "worldmap/core/MapEvents.h"
#include "worldmap/core/MapRaycastReceiver.h"
#include "worldmap/core/MapRegionDataManager.h"
#include "worldmap/core/MapSimplifyFPSMonitor.h"
#include "worldmap/core/MapSystem.h"

namespace vg::worldmap {

namespace {

using engine::Vector2Int;
using engine::Vector3;
using scripting::LuaArgumentError;
using scripting::LuaFunction;
using scripting::LuaState;

// ---- event objects ----

template <class E, class... Args>
struct EventFunctions {
  using Fn = LuaFunction<void(typename scripting::OwnedArg<Args>::Type...)>;
  // Just the address matters, not the value. As a static member of the template it exists once per
  // combination of event class and arguments, so handler keys made for different event classes
  // start from different tags.
  static inline const char kTag = 0;

  // Shared gate for the functions below: it turns a null event into a script error that hints at
  // the usual cause, a call written with '.' where ':' is needed, before anything dereferences the
  // pointer.
  static E& Live(const std::shared_ptr<E>& event) {
    if (!event) throw LuaArgumentError("self is nil (use ':' to call a method)");
    return *event;
  }
  // Builds the identity of a listener from the Lua function at stack index 2, this class's tag and
  // the event object. AddListener and RemoveListener must both use it, or a removal would not find
  // what was added.
  static engine::DelegateKey Key(lua_State* L, const std::shared_ptr<E>& event) {
    engine::DelegateKey key = scripting::LuaHandlerKey(L, 2, &kTag);
    // Mixes in the event's address, so one function added to two events of the same class gets two
    // keys. OnMapScaleEndEvent and OnMoveEndEvent share a class and thus a tag; without this step,
    // untracking the function on one would use the key of the other. The multiplier is odd, so
    // different addresses give different products.
    key.words[2] ^= reinterpret_cast<std::uintptr_t>(event.get()) * 0x9E3779B97F4A7C15ull;
    return key;
  }
  // Checks the event and then the listener before changing anything, so a bad call leaves the
  // event as it was. The listener is argument 2 in the message because self counts as argument 1.
  static void AddListener(const std::shared_ptr<E>& event, lua_State* L, Fn listener) {
    E& target = Live(event);
    if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
    const engine::DelegateKey key = Key(L, event);
    // The key has to travel with the handler: the native event can't compare Lua functions, and
    // this key is what RemoveListener matches later.
    auto handler = scripting::MakeLuaHandler<Args...>(std::move(listener), key);
    target.Add(handler);
    if (LuaState* state = LuaState::From(L)) {
      // The state runs this cleanup when it closes, so the event isn't left with a handler into a
      // dead Lua state. The event is held weakly: a strong pointer would keep a replaced event
      // alive as long as the state, and an event that is already gone needs no removal.
      state->TrackSubscription(key, [weak = std::weak_ptr<E>(event), handler] {
        if (std::shared_ptr<E> alive = weak.lock()) alive->Remove(handler);
      });
    }
  }
  static void RemoveListener(const std::shared_ptr<E>& event, lua_State* L, Fn listener) {
    E& target = Live(event);
    if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
    const engine::DelegateKey key = Key(L, event);
    target.Remove(engine::Delegate<void(Args...)>::WithKey([](Args...) {}, key));
    // Drops the cleanup recorded by AddListener under the same key, so the state doesn't keep an
    // entry for a listener that is no longer there.
    if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
  }
  // Clears the event itself and not a list of Lua listeners, so handlers added from native code go
  // as well.
  static void RemoveAllListeners(const std::shared_ptr<E>& event) { Live(event).Clear(); }
  // Lets a script raise the event itself, with the same argument types the listeners receive; the
  // text is the label passed along with the guarded call.
  static void Invoke(const std::shared_ptr<E>& event, Args... args) { Live(event).InvokeGuarded("MapSystem event", args...); }
  static int ListenerCount(const std::shared_ptr<E>& event) { return static_cast<int>(Live(event).Count()); }
  static std::shared_ptr<E> Make() { return std::make_shared<E>(); }

  // Registers one event class under its script name. The constructor is what lets a script write
  // MapSystemViewportEvent() and assign the new object to the map.
  static void Bind(const char* name) {
    scripting::BindSharedHandle<E>(name)
        .template Constructor<&Make>()
        .template Method<&AddListener>("AddListener")
        .template Method<&RemoveListener>("RemoveListener")
        .template Method<&RemoveAllListeners>("RemoveAllListeners")
        .template Method<&Invoke>("Invoke")
        .template Property<&ListenerCount>("ListenerCount");
  }
};

using ViewportFns = EventFunctions<MapViewportEvent, int, int>;
using ClickFns = EventFunctions<MapClickEvent, Vector3, std::int64_t>;
using CameraMoveFns = EventFunctions<MapCameraMoveEvent, bool>;
using PlainFns = EventFunctions<MapPlainEvent>;

// ---- the map events ----

const char kAOIDataChgTag = 0;
// A separate object from the tag above, though both hold 0: their addresses differ, so the same
// Lua function set on both events gets two different keys.
const char kCenterPieceIdChgTag = 0;

// This is the getter of the AOIDataChg property, so reading MapEvents.AOIDataChg in a script
// yields true or false, not the function that was assigned.
bool HasAOIDataChg() { return !MapEvents::AOIDataChg().Empty(); }
void SetAOIDataChg(lua_State* L, LuaFunction<void(std::vector<int>)> fn) {
  if (!fn) {
    MapEvents::AOIDataChg().Clear();
    return;
  }
  // Index 1 here, not 2 as for the listeners: this is a static property, so no self comes before
  // the assigned function.
  const engine::DelegateKey key = scripting::LuaHandlerKey(L, 1, &kAOIDataChgTag);
  // Set is used where the event objects use Add, because the script face is an assignment: the new
  // function takes the place of the earlier handler. The Lua function is moved into the delegate,
  // which then owns it.
  MapEvents::AOIDataChg().Set(engine::Delegate<void(const std::vector<int>&)>::WithKey(
      [fn = std::move(fn)](const std::vector<int>& ids) { fn(ids); }, key));
}
bool HasCenterPieceIdChg() { return !MapEvents::CenterPieceIdChg().Empty(); }
void SetCenterPieceIdChg(lua_State* L, LuaFunction<void(int)> fn) {
  if (!fn) {
    MapEvents::CenterPieceIdChg().Clear();
    return;
  }
  const engine::DelegateKey key = scripting::LuaHandlerKey(L, 1, &kCenterPieceIdChgTag);
  MapEvents::CenterPieceIdChg().Set(engine::Delegate<void(int)>::WithKey([fn = std::move(fn)](int id) { fn(id); }, key));
}

// ---- the map system ----

MapSystem* Instance() { return MapSystem::Instance(); }

// The scripts replace an event object with another of its class, never with nil.
template <class E, void (MapSystem::*Setter)(std::shared_ptr<E>)>
void SetEvent(MapSystem* self, std::shared_ptr<E> event) {
  // Rejecting nil here keeps a script from leaving the map system with a null event pointer. The
  // message takes the class name from the script registry, so it names the class as scripts know
  // it.
  if (!event) throw LuaArgumentError("bad argument #2 (" + scripting::ScriptClassName(typeid(E)) + " expected)");
  (self->*Setter)(std::move(event));
}

// The return type is a vector by value, so the list is copied before it is turned into a Lua
// array. LineMaterials and AOIGridIds work the same way.
std::vector<engine::Ref<MapRaycastReceiver>> Hits(const MapSystem* self) { return self->Hits(); }
std::vector<engine::Ref<engine::Material>> LineMaterials(const MapSystem* self) { return self->LineMaterials(); }
std::vector<int> AOIGridIds(const MapSystem* self) { return self->AOIGridIds(); }
std::shared_ptr<AOIController> AreasOf(const MapSystem* self) { return self->GetAOIController(); }
std::shared_ptr<MapRegionDataManager> RegionsOf(const MapSystem* self) { return self->GetMapRegionDataManager(); }
std::shared_ptr<MapSimplifyFPSMonitor> FpsOf(const MapSystem* self) { return self->GetSimplifyFPSMonitor(); }
// The two wrappers give each overload its own name; they are bound together as
// IsLineGridRelativeTileNPG, one taking begin and end as x, y pairs and the other as two tile ids.
bool IsLineGridRelative4(const MapSystem* self, int bx, int by, int ex, int ey) {
  return self->IsLineGridRelativeTileNPG(bx, by, ex, ey);
}
bool IsLineGridRelative2(const MapSystem* self, int beginTileId, int endTileId) {
  return self->IsLineGridRelativeTileNPG(beginTileId, endTileId);
}
// The native function is static, so the map argument goes unused; it is there to let scripts call
// it as a method with ':'. The two float references come back as results, giving cx and cz for the
// given x, y and size.
void GetMapCenterPositionByLand(const MapSystem*, int x, int y, int size, float& cx, float& cz) {
  MapSystem::GetMapCenterPositionByLand(x, y, size, cx, cz);
}
void InitMapRegionDataManager(MapSystem* self, const std::string& address) {
  // The limit counts bytes, not characters: 1024 bytes still pass and 1025 raise the error, before
  // the map system sees the address.
  if (address.size() > 1024) throw LuaArgumentError("bad argument #2 (an address longer than 1024 bytes)");
  self->InitMapRegionDataManager(address);
}

// ---- the areas ----

std::shared_ptr<AOIDataManager> DataManagerOf(const std::shared_ptr<AOIController>& controller) {
  if (!controller) throw LuaArgumentError("self is nil (use ':' to call a method)");
  // Aliasing shared pointer: it points at the manager but shares ownership of the controller. The
  // manager is reached by reference through the controller, so a script that keeps just the
  // manager must keep the controller alive too.
  return std::shared_ptr<AOIDataManager>(controller, &controller->DataManager());
}
void ControllerInit(AOIController* self) { self->Init(); }
void ControllerRelease(AOIController* self) { self->Release(); }
std::vector<int> CurrentIds(const AOIDataManager* self) { return self->CurrentAOIGridIds(); }
// Named apart from GridIdOfTile so that each native overload can be bound by its address; scripts
// see one TilePosition2GridId that takes either x and y or a tile vector.
int GridIdOfXY(const AOIDataManager* self, int x, int y) { return self->TilePosition2GridId(x, y); }
int GridIdOfTile(const AOIDataManager* self, Vector2Int tile) { return self->TilePosition2GridId(tile); }
Vector2Int GridPositionOfXY(const AOIDataManager* self, int x, int y) { return self->TilePosition2GridPosition(x, y); }
Vector2Int GridPositionOfTile(const AOIDataManager* self, Vector2Int tile) { return self->TilePosition2GridPosition(tile); }
void ManagerInit(AOIDataManager* self) { self->Init(); }

}  // namespace

// Runs before the gesture and zoom bindings, which extend the MapSystem class created here.
void BindMapSystemTypes() {
  using scripting::BindClass;
  ViewportFns::Bind("MapSystemViewportEvent");
  ClickFns::Bind("MapSystemClickEvent");
  CameraMoveFns::Bind("MapSystemCameraMoveEvent");
  // One class serves both OnMapScaleEndEvent and OnMoveEndEvent, whose listeners take no
  // arguments, so a script may assign an object of it to either.
  PlainFns::Bind("MapSystemEvent");

  // Static properties, used on the class itself without an instance: assigning a function installs
  // it, assigning nil clears it, and reading tells whether a handler is set.
  BindClass<MapEvents>("MapEvents")
      .StaticProperty<&HasAOIDataChg, &SetAOIDataChg>("AOIDataChg")
      .StaticProperty<&HasCenterPieceIdChg, &SetCenterPieceIdChg>("CenterPieceIdChg")
      .Static<&MapEvents::Clear>("Clear");

  BindClass<MapRaycastReceiver, engine::Behaviour>("MapRaycastReceiver")
      .Field<&MapRaycastReceiver::Uid>("Uid")
      .Field<&MapRaycastReceiver::Type>("Type")
      .Method<&MapRaycastReceiver::SetUidAndType>("SetUidAndType");

  // No constructor is bound; a script gets its manager from a controller's AOIDataManager
  // property, through the pointer that also holds the controller.
  scripting::BindSharedHandle<AOIDataManager>("AOIDataManager")
      .Method<&ManagerInit>("Init")
      .Method<&GridIdOfXY, &GridIdOfTile>("TilePosition2GridId")
      .Method<&GridPositionOfXY, &GridPositionOfTile>("TilePosition2GridPosition")
      .Method<&AOIDataManager::GridPosition2TilePosition>("GridPosition2TilePosition")
      .Method<&AOIDataManager::GridId2TilePosition>("GridId2TilePosition")
      .Method<&AOIDataManager::UpdateCurrentAOIGrid>("UpdateCurrentAOIGrid")
      .Method<&AOIDataManager::GetAOIGridHash>("GetAOIGridHash")
      .Method<&AOIDataManager::GetAOIGridIdByHash>("GetAOIGridIdByHash")
      .Property<&CurrentIds>("CurrentAOIGridIds")
      .Property<&AOIDataManager::CurrentCenterAOIGridId>("CurrentCenterAOIGridId")
      .Property<&AOIDataManager::ViewSize, &AOIDataManager::SetViewSize>("ViewSize");
  scripting::BindSharedHandle<AOIController>("AOIController")
      .Method<&ControllerInit>("Init")
      .Method<&ControllerRelease>("Release")
      .Method<&AOIController::OnViewportCellChanged>("OnViewportCellChanged")
      .Method<&AOIController::UpdateCurrentAOIGridIdByTilePos>("UpdateCurrentAOIGridIdByTilePos")
      .Method<&AOIController::GetAOIGridId>("GetAOIGridId")
      .Method<&AOIController::GridId2TilePosition>("GridId2TilePosition")
      .Method<&AOIController::GetAOIGridHash>("GetAOIGridHash")
      .Method<&AOIController::GetAOIGridIdByHash>("GetAOIGridIdByHash")
      .Property<&DataManagerOf>("AOIDataManager");

  // Event properties go through SetEvent, which refuses nil, while reading one returns the event
  // object so listeners can be added to it. Entries bound with Field reach the data member
  // directly, with no setter in between that could check a value.
  BindClass<MapSystem, engine::Behaviour>("MapSystem")
      .StaticProperty<&Instance>("Instance")
      .Method<&MapSystem::Init>("Init")
      .Method<&MapSystem::Release>("Release")
      .Property<&MapSystem::Inited>("Inited")
      .Property<&MapSystem::OnViewportChanged, &SetEvent<MapViewportEvent, &MapSystem::SetOnViewportChanged>>(
          "OnViewportChanged")
      .Property<&MapSystem::OnMapClickEvent, &SetEvent<MapClickEvent, &MapSystem::SetOnMapClickEvent>>(
          "OnMapClickEvent")
      .Property<&MapSystem::OnMapCameraMoveEvent, &SetEvent<MapCameraMoveEvent, &MapSystem::SetOnMapCameraMoveEvent>>(
          "OnMapCameraMoveEvent")
      .Property<&MapSystem::OnMapScaleEndEvent, &SetEvent<MapPlainEvent, &MapSystem::SetOnMapScaleEndEvent>>(
          "OnMapScaleEndEvent")
      .Property<&MapSystem::OnMoveEndEvent, &SetEvent<MapPlainEvent, &MapSystem::SetOnMoveEndEvent>>("OnMoveEndEvent")
      .Property<&MapSystem::SetCanInvokeCameraMoveEvent, &MapSystem::SetSetCanInvokeCameraMoveEvent>(
          "SetCanInvokeCameraMoveEvent")
      .Property<&MapSystem::ServerTimeOffset, &MapSystem::SetServerTimeOffset>("ServerTimeOffset")
      .Property<&AreasOf>("AOIController")
      .Property<&RegionsOf>("MapRegionDataManager")
      .Property<&FpsOf>("SimplifyFPSMonitor")
      .Property<&MapSystem::MapTilePosition>("MapTilePosition")
      .Property<&MapSystem::ViewportCheckRect>("ViewportCheckRect")
      .Property<&MapSystem::Camera>("Camera")
      .Property<&Hits>("Hits")
      .Property<&LineMaterials>("LineMaterials")
      .Property<&MapSystem::CamFollowGo, &MapSystem::SetCamFollowGo>("CamFollowGo")
      .Property<&MapSystem::MapSize>("MapSize")
      .Property<&MapSystem::AOIGridSize>("AOIGridSize")
      .Property<&MapSystem::AOICenterGridId>("AOICenterGridId")
      .Property<&AOIGridIds>("AOIGridIds")
      .Field<&MapSystem::MapTileRange>("MapTileRange")
      .Field<&MapSystem::CamFollowOffset>("CamFollowOffset")
      .Field<&MapSystem::CamFollowTime>("CamFollowTime")
      .Field<&MapSystem::IsTweenToCamFollow>("IsTweenToCamFollow")
      .Field<&MapSystem::CamFollowTweenThreshold>("CamFollowTweenThreshold")
      .Field<&MapSystem::RenderInterval>("RenderInterval")
      .Field<&MapSystem::IsZoomIconTweenSwitch>("IsZoomIconTweenSwitch")
      .Method<&MapSystem::Move2Position>("Move2Position")
      .Method<&MapSystem::Move2TilePosition>("Move2TilePosition")
      .Method<&MapSystem::Move2WorldPos>("Move2WorldPos")
      .Method<&MapSystem::Move2Scenode>("Move2Scenode")
      .Method<&MapSystem::GetMapCoord>("GetMapCoord")
      .Method<&MapSystem::GetMapCoordXY>("GetMapCoordXY")
      .Method<&MapSystem::IsInViewport>("IsInViewport")
      .Method<&MapSystem::IsPointInViewport>("IsPointInViewport")
      .Method<&MapSystem::isScenodeInViewport>("isScenodeInViewport")
      .Method<&MapSystem::CheckRectInViewport>("CheckRectInViewport")
      .Method<&MapSystem::IsLineInViewport>("IsLineInViewport")
      .Method<&MapSystem::IsLineIntersectAOIGrid>("IsLineIntersectAOIGrid")
      .Method<&IsLineGridRelative4, &IsLineGridRelative2>("IsLineGridRelativeTileNPG")
      .Method<&MapSystem::GetAOIGridId>("GetAOIGridId")
      .Method<&MapSystem::GetAOIGridHash>("GetAOIGridHash")
      .Method<&MapSystem::GetAOIGridIdByHash>("GetAOIGridIdByHash")
      .Method<&InitMapRegionDataManager>("InitMapRegionDataManager")
      .Method<&MapSystem::GetRegionId>("GetRegionId")
      .Method<&GetMapCenterPositionByLand>("GetMapCenterPositionByLand")
      .Method<&MapSystem::SimulateClickTile>("SimulateClickTile")
      .Method<&MapSystem::OnViewportCellChanged>("OnViewportCellChanged")
      .Method<&MapSystem::SetDragSensitivity>("SetDragSensitivity");
}

}  // namespace vg::worldmap
