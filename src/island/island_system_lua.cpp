// Script face of the island system, its chunk and viewport events and the island grid data:
//
//   local island = ZireIslandSystem.Instance                  -- nil without a live one
//   island.OnLuaChunkEnter:AddListener(function(area, chunk) ... end)
//   island.OnLuaMapClick = function(pos) print(island:GetHits()[1].Uid) end
//   local keys = island:GetActiveChunks()                     -- a fresh array, nil without areas
//   island:TweenCameraToMapPos(pos, 0, function() ... end)    -- 0 or less: the default speed
//
// Lists (GetHits, GetActiveChunks) are fresh Lua arrays. The event properties take an event
// object (ZireIslandChunkEvent(), ZireIslandViewportEvent()) or nil, after which nothing is raised.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <lua.hpp>

#include "engine/scene/Scenode.h"
#include "island/aoi/IslandAOIController.h"
#include "island/grid/ZireIslandGridGizmos.h"
#include "island/island_lua.h"
#include "island/system/ZireIslandSystem.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/binding/LuaEventObject.h"
#include "worldmap/core/MapRaycastReceiver.h"

namespace vg::island {

namespace {

using engine::Vector3;
using scripting::LuaFunction;
using scripting::Opt;
using System = ZireIslandSystem;

using ChunkEventFns = scripting::LuaEventObject<IslandChunkEvent, int, int>;
using ViewportEventFns = scripting::LuaEventObject<IslandViewportEvent, Vector3>;

System* Instance() { return System::Instance(); }

// ---- events and callbacks ----

void SetChunkEnter(System* self, Opt<std::shared_ptr<IslandChunkEvent>> event) { self->SetOnLuaChunkEnter(event.get()); }
// The script class binds this setter under two names, OnLuaChunkExit and _onLuaChunkExit, so a
// write through either one replaces the same event object.
void SetChunkExit(System* self, Opt<std::shared_ptr<IslandChunkEvent>> event) { self->SetOnLuaChunkExit(event.get()); }
// The viewport event has its own object type because its listeners take a Vector3, where the chunk
// events pass two ints.
void SetViewportChg(System* self, Opt<std::shared_ptr<IslandViewportEvent>> event) { self->SetOnViewportChg(event.get()); }

// A Lua function as a map callback; a Lua error is logged and the caller goes on.
System::MapCallback MapCallbackOf(LuaFunction<void(Vector3)> fn) {
  // An empty function gives an empty MapCallback, not a lambda wrapped around nothing. HasCallback
  // tests just that emptiness and would otherwise report a callback after it was cleared.
  if (!fn) return nullptr;
  // The function is moved into the closure, so the stored callback owns it and no outside variable
  // has to outlive the assignment.
  return [fn = std::move(fn)](Vector3 position) {
    try {
      fn(position);
    } catch (const std::exception& error) {
      // The catch covers std::exception and what derives from it; the error ends here, so a
      // failing script handler does not unwind into the map input code that called it.
      scripting::LogHandlerFailure(error);
    }
  };
}

// The field is a template argument, so every map callback gets its own getter from this one body.
// Lua reads a bool, not the function it stored: after island.OnLuaMapClick = f, reading the
// property gives true.
template <System::MapCallback System::*Field>
bool HasCallback(const System* self) {
  return static_cast<bool>(self->*Field);
}
// A write replaces the whole callback, so each map field holds one handler: assigning f and then g
// leaves g alone. Several listeners need the event objects instead. The getter and setter of one
// Property line must name the same field.
template <System::MapCallback System::*Field>
void SetCallback(System* self, Opt<LuaFunction<void(Vector3)>> fn) {
  self->*Field = MapCallbackOf(fn.get());
}

// ---- references ----

IslandAOIController* AreasOf(const System* self) { return self->aoiController.Get(); }
void SetAreas(System* self, Opt<engine::Ref<IslandAOIController>> areas) { self->aoiController = areas.get(); }
// The reference getters hand out the raw pointer held at the moment of the read, while their
// setters take a Ref, as the field keeps one.
engine::Scenode* GridVisualsOf(const System* self) { return self->gridVisuals.Get(); }
void SetGridVisuals(System* self, Opt<engine::Ref<engine::Scenode>> node) { self->gridVisuals = node.get(); }
IslandInteractableController* ControllerOf(const System* self) { return self->_interactController.Get(); }
void SetController(System* self, Opt<engine::Ref<IslandInteractableController>> controller) {
  self->_interactController = controller.get();
}
// This reference is exchanged as a plain Behaviour, so the signature accepts any behaviour, unlike
// the area and camera controllers, which have their own types.
engine::Behaviour* CullingOf(const System* self) { return self->_cullingLODController.Get(); }
void SetCulling(System* self, Opt<engine::Ref<engine::Behaviour>> culling) { self->_cullingLODController = culling.get(); }

// ---- calls with defaults ----

std::vector<engine::Ref<worldmap::MapRaycastReceiver>> Hits(const System* self) { return self->GetHits(); }
// An omitted height reaches the system as -1, so leaving it out and passing -1 are the same call:
// SetCameraFollowTarget(node) becomes (node, -1).
void SetCameraFollowTarget(System* self, Opt<engine::Ref<engine::Scenode>> target, Opt<float> height) {
  self->SetCameraFollowTarget(target.get().Get(), height.value.value_or(-1.0f));
}
void SetCameraZoom(System* self, Opt<float> height) { self->SetCameraZoom(height.value.value_or(-1.0f)); }
// An omitted speed becomes -1, which falls in the range of 0 or less that selects the default
// speed. The offset comes after the callback, so a script that wants an offset without a callback
// has to pass nil in between.
void TweenCameraToMapPos(System* self, Vector3 mapPos, Opt<float> speed, Opt<LuaFunction<void()>> callback,
                         Opt<float> offsetYPercent) {
  self->TweenCameraToMapPos(mapPos, speed.value.value_or(-1.0f), scripting::StoredCallback(callback.get()),
                            offsetYPercent.get());
}
// The offset goes through get() and not through value_or(-1), so an omitted offset is Opt's own
// fallback and does not follow the -1 convention of the heights and speeds.
void SetCameraToMapPos(System* self, Vector3 mapPos, Opt<float> offsetYPercent) {
  self->SetCameraToMapPos(mapPos, offsetYPercent.get());
}
// targetZoom and moveSpeed are plain floats and have to be given; the arguments after them may be
// left out. TweenCameraPosAndZoom(pos, 10, 5) reaches the system with a zoomSpeed of -1.
void TweenCameraPosAndZoom(System* self, Vector3 mapPos, float targetZoom, float moveSpeed, Opt<float> zoomSpeed,
                           Opt<LuaFunction<void()>> callback, Opt<float> offsetYPercent) {
  self->TweenCameraPosAndZoom(mapPos, targetZoom, moveSpeed, zoomSpeed.value.value_or(-1.0f),
                              scripting::StoredCallback(callback.get()), offsetYPercent.get());
}
void AddRenderUnit(System* self, std::uint32_t instId, int configId, Vector3 pos, float rotation) {
  self->AddRenderUnit(instId, configId, pos, rotation);
}
// The trailing LuaVarArgs takes whatever else a script passes and drops it: SyncUnitState(7,
// state) comes down to SyncUnitState(7).
void SyncUnitState(System* self, std::uint32_t instId, scripting::LuaVarArgs) { self->SyncUnitState(instId); }
// No script argument is read here or in RenderDecorations; extra ones are accepted and ignored.
void UpdateTerrainShader(System* self, scripting::LuaVarArgs) { self->UpdateTerrainShader(); }
void RenderDecorations(System* self, scripting::LuaVarArgs) { self->RenderDecorations(); }

}  // namespace

// Registers the event objects first, then the classes. The type behind _interactController is not
// registered here but by BindIslandCameraTypes, so both functions have to run before scripts can
// use that property fully.
void BindIslandSystemTypes() {
  using scripting::BindClass;
  // The listener arguments come from the aliases above: two ints for a chunk event, one Vector3
  // for a viewport event. A change there changes what the script handlers receive.
  ChunkEventFns::Bind("ZireIslandChunkEvent");
  ViewportEventFns::Bind("ZireIslandViewportEvent");

  // No members are added, so on top of what Behaviour offers scripts can just hold the controller,
  // compare it or assign it back to aoiController.
  BindClass<IslandAOIController, engine::Behaviour>("IslandAOIController");

  // A Property with a getter alone, such as MaxVisibleEffects, gives scripts no setter; the Set
  // and Reset methods are bound separately. Methods given as &System:: take their arguments as the
  // member declares them, while free functions such as TweenCameraToMapPos stand where a default
  // or ignored extras are needed. The strings are what scripts use, so renaming a C++ member is
  // harmless but renaming a string breaks callers.
  BindClass<System, engine::Behaviour>("ZireIslandSystem")
      .StaticProperty<&Instance>("Instance")
      .Property<&AreasOf, &SetAreas>("aoiController")
      .Property<&GridVisualsOf, &SetGridVisuals>("gridVisuals")
      .Property<&ControllerOf, &SetController>("_interactController")
      .Property<&CullingOf, &SetCulling>("_cullingLODController")
      .Property<&System::OnLuaChunkEnter, &SetChunkEnter>("OnLuaChunkEnter")
      .Property<&System::OnLuaChunkExit, &SetChunkExit>("OnLuaChunkExit")
      .Property<&System::OnLuaChunkExit, &SetChunkExit>("_onLuaChunkExit")
      .Property<&System::OnViewportChg, &SetViewportChg>("OnViewportChg")
      .Property<&HasCallback<&System::OnLuaMapClick>, &SetCallback<&System::OnLuaMapClick>>("OnLuaMapClick")
      .Property<&HasCallback<&System::OnLuaMapDown>, &SetCallback<&System::OnLuaMapDown>>("OnLuaMapDown")
      .Property<&HasCallback<&System::OnLuaMapUp>, &SetCallback<&System::OnLuaMapUp>>("OnLuaMapUp")
      .Property<&HasCallback<&System::OnLuaMapBeginDrag>, &SetCallback<&System::OnLuaMapBeginDrag>>("OnLuaMapBeginDrag")
      .Property<&HasCallback<&System::OnLuaMapDrag>, &SetCallback<&System::OnLuaMapDrag>>("OnLuaMapDrag")
      .Property<&HasCallback<&System::OnLuaMapEndDrag>, &SetCallback<&System::OnLuaMapEndDrag>>("OnLuaMapEndDrag")
      .Property<&System::MaxVisibleEffects>("MaxVisibleEffects")
      .Property<&System::EffectInterval>("EffectInterval")
      .Property<&System::CurrentWorldPosition>("CurrentWorldPosition")
      .Method<&System::OnMapClick>("OnMapClick")
      .Method<&Hits>("GetHits")
      .Method<&System::GetTouchMapPosition>("GetTouchMapPosition")
      .Method<&System::GetViewportCenterMapPosition>("GetViewportCenterMapPosition")
      .Method<&System::GetActiveChunks>("GetActiveChunks")
      .Method<&System::SetDragMode>("SetDragMode")
      .Method<&System::SetZoomDefault>("SetZoomDefault")
      .Method<&SetCameraFollowTarget>("SetCameraFollowTarget")
      .Method<&SetCameraZoom>("SetCameraZoom")
      .Method<&System::StopCameraFollow>("StopCameraFollow")
      .Method<&TweenCameraToMapPos>("TweenCameraToMapPos")
      .Method<&SetCameraToMapPos>("SetCameraToMapPos")
      .Method<&TweenCameraPosAndZoom>("TweenCameraPosAndZoom")
      .Method<&System::SetCameraCanDrag>("SetCameraCanDrag")
      .Method<&System::SetGridVisible>("SetGridVisible")
      .Method<&System::SetDragObjectScreenRect>("SetDragObjectScreenRect")
      .Method<&System::ClearDragObjectScreenRect>("ClearDragObjectScreenRect")
      .Method<&System::SetMaxVisibleEffectsConfig>("SetMaxVisibleEffectsConfig")
      .Method<&System::SetMaxVisibleEffects>("SetMaxVisibleEffects")
      .Method<&System::ResetMaxVisibleEffects>("ResetMaxVisibleEffects")
      .Method<&System::SetEffectInterval>("SetEffectInterval")
      .Method<&System::ResetEffectInterval>("ResetEffectInterval")
      .Method<&AddRenderUnit>("AddRenderUnit")
      .Method<&SyncUnitState>("SyncUnitState")
      .Method<&System::RemoveRenderUnit>("RemoveRenderUnit")
      .Method<&UpdateTerrainShader>("UpdateTerrainShader")
      .Method<&RenderDecorations>("RenderDecorations");

  // Field exposes the data member itself, so a script write changes it with no setter of this
  // class in between.
  BindClass<ZireIslandGridGizmos, engine::Behaviour>("ZireIslandGridGizmos")
      .Field<&ZireIslandGridGizmos::showGizmos>("showGizmos")
      .Field<&ZireIslandGridGizmos::showIndex>("showIndex")
      .Field<&ZireIslandGridGizmos::fontSize>("fontSize")
      .Method<&ZireIslandGridGizmos::SetGridData>("SetGridData")
      .Method<&ZireIslandGridGizmos::SetSingleGrid>("SetSingleGrid");
}

}  // namespace vg::island
