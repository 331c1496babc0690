// Script face of the zoom layers (the controller the map system makes on Init, and the units)
// and of the marching troops.
//
//   local zoom = MapSystem.Instance.InfiniteZoomController
//   zoom:Init("map_scale_info", "map_zoom_layer")       -- a Lua error on a bad table
//   zoom:AddLayerChgEventHandler(function(cur, prev) print(cur, prev) end)
//   zoom:AddZoomUnit(unit, scaleInfoId, uid)
//   InfiniteZoomUnit.OnUnitZoomLayerChgCallback = function(zoomObj, layer, uid) end
//   troop:SetMarchInfo({ details = { { from = 1, to = 2, time = 1000, leftTime = 500 } },
//                        beginTime = t0, reachTime = t1, targetPos = 2 }, 1, 1, 1, 0)
//   troop.OnMovementStop = function() end
#include <cstdint>
#include <memory>
#include <string>

#include <lua.hpp>

#include "engine/scene/Scenode.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/binding/SharedHandle.h"
#include "worldmap/WorldMapServices.h"
#include "worldmap/core/MapSystem.h"
#include "worldmap/march/MapTroopMovement.h"
#include "worldmap/zoom/InfiniteZoomController.h"
#include "worldmap/zoom/InfiniteZoomUnit.h"

namespace vg::worldmap {

namespace {

using scripting::LuaArgumentError;
using scripting::LuaFunction;

// The limit counts bytes, not characters, and is inclusive: a name of 256 bytes passes and one of
// 257 raises the Lua error in Init.
constexpr std::size_t kMaxConfigNameLength = 256;
// AddHandler passes the address of this object, not its value, as the tag for its handler keys. It
// therefore has to stay one static object; a copy would have another address and give another tag.
const char kLayerChgTag = 0;

// Hands out a shared_ptr, so a script that stores the result holds its own share of the controller
// and can keep it past the map system. The controller's methods allow for that by testing their
// Ref to the map for null.
std::shared_ptr<InfiniteZoomController> ZoomOf(const MapSystem* self) { return self->GetInfiniteZoomController(); }

// Turns an empty handle into a Lua argument error, which is what a call such as zoom.CheckLayer()
// with a dot would otherwise run into as a null dereference. The controller wrappers go through
// here before they touch the object. The returned reference borrows from the caller's handle and
// must not be kept after the call.
InfiniteZoomController& Live(const std::shared_ptr<InfiniteZoomController>& self) {
  if (!self) throw LuaArgumentError("self is nil (use ':' to call a method)");
  return *self;
}

// The lengths are tested before self, so an overlong name is reported even when self is nil.
// Errors thrown by the controller's own Init, such as a missing table, pass straight through.
void Init(const std::shared_ptr<InfiniteZoomController>& self, const std::string& scaleInfo, const std::string& layers) {
  if (scaleInfo.size() > kMaxConfigNameLength || layers.size() > kMaxConfigNameLength) {
    throw LuaArgumentError("bad argument (a config name longer than 256 bytes)");
  }
  Live(self).Init(scaleInfo, layers);
}
void CheckLayer(const std::shared_ptr<InfiniteZoomController>& self) { Live(self).CheckLayer(); }
int CurLayer(const std::shared_ptr<InfiniteZoomController>& self) { return Live(self).CurLayer(); }
int PrevLayer(const std::shared_ptr<InfiniteZoomController>& self) { return Live(self).PrevLayer(); }
bool Enabled(const std::shared_ptr<InfiniteZoomController>& self) { return Live(self).Enabled(); }
void SetEnabled(const std::shared_ptr<InfiniteZoomController>& self, bool value) { Live(self).SetEnabled(value); }
int HighLayer(const std::shared_ptr<InfiniteZoomController>& self) { return Live(self).HighLayer(); }
void SetHighLayer(const std::shared_ptr<InfiniteZoomController>& self, int value) { Live(self).SetHighLayer(value); }
// Stack index 1 is self, so the function is argument 2 both in the message and in the key lookup.
// A lambda has no equality of its own; the handler therefore carries a key made from the Lua value
// at that index and the tag. The key is read from the stack, so moving fn into the lambda
// afterwards does not affect it.
void AddHandler(const std::shared_ptr<InfiniteZoomController>& self, lua_State* L, LuaFunction<void(int, int)> fn) {
  InfiniteZoomController& zoom = Live(self);
  if (!fn) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = scripting::LuaHandlerKey(L, 2, &kLayerChgTag);
  zoom.AddLayerChgEventHandler(
      MapLayerChgEvent::Handler::WithKey([fn = std::move(fn)](int cur, int prev) { fn(cur, prev); }, key));
}
// The event belongs to the runtime and not to this controller, so handlers added through another
// controller or from C++ go as well.
void ClearHandlers(const std::shared_ptr<InfiniteZoomController>& self) { Live(self).ClearLayerChgEventHandler(); }
void Release(const std::shared_ptr<InfiniteZoomController>& self) { Live(self).Release(); }
void AddUnit(const std::shared_ptr<InfiniteZoomController>& self, InfiniteZoomUnit* unit, int scaleInfoId,
             std::int64_t uid) {
  // The controller ignores a null unit without a word; raising here lets the script see the
  // mistake at the call.
  if (unit == nullptr) throw LuaArgumentError("bad argument #2 (InfiniteZoomUnit expected)");
  Live(self).AddZoomUnit(unit, scaleInfoId, uid);
}
// Unlike AddUnit, a nil unit is accepted: the controller returns at once, so a script may remove a
// unit it no longer has.
void RemoveUnit(const std::shared_ptr<InfiniteZoomController>& self, InfiniteZoomUnit* unit) {
  Live(self).RemoveZoomUnit(unit);
}
void ClearUnits(const std::shared_ptr<InfiniteZoomController>& self) { Live(self).ClearZoomUnits(); }
float Progress(const std::shared_ptr<InfiniteZoomController>& self) { return Live(self).GetZoomProgressInCurLayer(); }
// A layer or distance the controller refuses is logged there and not raised, so the script carries
// on with the old height.
void SetLayerHeight(const std::shared_ptr<InfiniteZoomController>& self, int layer, int distance) {
  Live(self).SetLayerHeight(layer, distance);
}
void SetScroll(const std::shared_ptr<InfiniteZoomController>& self, int layer, int value) {
  Live(self).SetScrollSensitivity(layer, value);
}
void SetPinch(const std::shared_ptr<InfiniteZoomController>& self, int layer, int value) {
  Live(self).SetPinchSensitivity(layer, value);
}

// Reading the property from Lua gives true or false, not the function that was assigned, so a
// script cannot fetch the old callback to chain or restore it.
bool HasUnitCallback() { return static_cast<bool>(InfiniteZoomUnit::OnUnitZoomLayerChgCallback()); }
// There is a single slot for all units, so an assignment replaces the previous function instead of
// adding to it. Assigning nil stores an empty callback, which the units test for before they call.
void SetUnitCallback(lua_State*, LuaFunction<void(engine::Scenode*, int, std::int64_t)> fn) {
  if (!fn) {
    InfiniteZoomUnit::SetOnUnitZoomLayerChgCallback({});
    return;
  }
  InfiniteZoomUnit::SetOnUnitZoomLayerChgCallback(
      [fn = std::move(fn)](engine::Scenode* zoomObj, int layer, std::int64_t uid) { fn(zoomObj, layer, uid); });
}
std::int64_t Uid(const InfiniteZoomUnit* self) { return self->Uid(); }
void SetUid(InfiniteZoomUnit* self, std::int64_t uid) { self->SetUid(uid); }
// Switches this one unit at once, outside the controller's queue and its limit per frame.
void OnZoomLayerChg(InfiniteZoomUnit* self, int cur, int prev) { self->OnZoomLayerChg(cur, prev); }
void Reset(InfiniteZoomUnit* self) { self->Reset(); }
void SetLooks(InfiniteZoomUnit* self, engine::Scenode* defaultGo, engine::Scenode* zoomObj) {
  self->SetLooks(defaultGo, zoomObj);
}
bool ZoomObjVisible(const InfiniteZoomUnit* self) { return self->ZoomObjVisible(); }

// ---- marches ----

void SetMarchInfo(MapTroopMovement* self, scripting::LuaTable info, int version, int startLandSize, int reachLandSize,
                  float attackDis) {
  if (!info) throw LuaArgumentError("bad argument #2 (table expected)");
  self->SetMarchInfo(info, version, startLandSize, reachLandSize, attackDis);
}
void UpdateSegment(MapTroopMovement* self, int index, engine::Vector3 from, engine::Vector3 to, std::int64_t start,
                   std::int64_t duration) {
  self->UpdateSegment(index, from, to, start, duration);
}
void SetHoldingPos(MapTroopMovement* self, int begin, int end, int cur, int startSize, int endSize) {
  self->SetHoldingPos(begin, end, cur, startSize, endSize);
}
void Move2TargetPos(MapTroopMovement* self, engine::Vector3 pos, float speed) { self->Move2TargetPos(pos, speed); }
void StopTroop(MapTroopMovement* self) { self->Stop(); }
void ClearTroop(MapTroopMovement* self) { self->Clear(); }
void ClearCallbacks(MapTroopMovement* self) { self->ClearCallbacks(); }
void SetLookAtTarget(MapTroopMovement* self, engine::Scenode* target, engine::Scenode* rotate) {
  self->SetLookAtTarget(target, rotate);
}
engine::Vector3 CurrentPos(const MapTroopMovement* self) { return self->CurrentPos(); }
int Version(const MapTroopMovement* self) { return self->Version(); }
bool IsMoving(const MapTroopMovement* self) { return self->IsMoving(); }
// As with the unit callback, reading OnMovementStop tells whether a function is set and does not
// return it.
bool HasStop(const MapTroopMovement* self) { return static_cast<bool>(self->OnMovementStop()); }
// Assigning nil takes the same path as troop:ClearCallbacks(), while a function is wrapped and
// stored by the setter.
void SetStop(MapTroopMovement* self, LuaFunction<void()> fn) {
  if (!fn) {
    self->ClearCallbacks();
    return;
  }
  self->SetOnMovementStop([fn = std::move(fn)] { fn(); });
}

}  // namespace

// Registers the Lua names for the wrappers above. A property given one function is read-only, and
// one given two is read and written through them.
void BindMapZoomTypes() {
  // Bound as a shared handle because the controller is held by shared_ptr; this is why its
  // wrappers take a shared_ptr and check it with Live, while those of the two Behaviour classes
  // take a plain pointer.
  scripting::BindSharedHandle<InfiniteZoomController>("InfiniteZoomController")
      .Method<&Init>("Init")
      .Method<&CheckLayer>("CheckLayer")
      .Property<&CurLayer>("CurLayer")
      .Property<&PrevLayer>("PrevLayer")
      .Property<&Enabled, &SetEnabled>("Enabled")
      .Property<&HighLayer, &SetHighLayer>("HighLayer")
      .Method<&AddHandler>("AddLayerChgEventHandler")
      .Method<&ClearHandlers>("ClearLayerChgEventHandler")
      .Method<&Release>("Release")
      .Method<&AddUnit>("AddZoomUnit")
      .Method<&RemoveUnit>("RemoveZoomUnit")
      .Method<&ClearUnits>("ClearZoomUnits")
      .Method<&Progress>("GetZoomProgressInCurLayer")
      .Method<&SetLayerHeight>("SetLayerHeight")
      .Method<&SetScroll>("SetScrollSensitivity")
      .Method<&SetPinch>("SetPinchSensitivity");

  // The callback is a static property since it serves all units. ScaleInfoId is bound as a bare
  // field: writing it changes no looks until the next OnZoomLayerChg looks the row up.
  scripting::BindClass<InfiniteZoomUnit, engine::Behaviour>("InfiniteZoomUnit")
      .StaticProperty<&HasUnitCallback, &SetUnitCallback>("OnUnitZoomLayerChgCallback")
      .Field<&InfiniteZoomUnit::ScaleInfoId>("ScaleInfoId")
      .Property<&Uid, &SetUid>("Uid")
      .Property<&ZoomObjVisible>("ZoomObjVisible")
      .Method<&OnZoomLayerChg>("OnZoomLayerChg")
      .Method<&Reset>("Reset")
      .Method<&SetLooks>("SetLooks");

  // Adds to the MapSystem binding and does not declare that class here. With no setter, scripts
  // can use the controller but not replace it.
  scripting::ExtendClass<MapSystem>().Property<&ZoomOf>("InfiniteZoomController");

  scripting::BindClass<MapTroopMovement, engine::Behaviour>("MapTroopMovement")
      .Method<&SetMarchInfo>("SetMarchInfo")
      .Method<&UpdateSegment>("UpdateSegment")
      .Method<&SetHoldingPos>("SetHoldingPos")
      .Method<&Move2TargetPos>("Move2TargetPos")
      .Method<&StopTroop>("Stop")
      .Method<&ClearTroop>("Clear")
      .Method<&ClearCallbacks>("ClearCallbacks")
      .Method<&SetLookAtTarget>("SetLookAtTarget")
      .Property<&CurrentPos>("CurrentPos")
      .Property<&Version>("Version")
      .Property<&IsMoving>("IsMoving")
      .Property<&HasStop, &SetStop>("OnMovementStop")
      .Field<&MapTroopMovement::RenderInterval>("RenderInterval")
      .Field<&MapTroopMovement::useLeftTimeCurPos>("useLeftTimeCurPos");
}

}  // namespace vg::worldmap
