// Script face of the map camera's gesture component, of the route-line registry and of the map
// system's camera members that forward to the gesture component.
//
//   local camera = map.InteractableController
//   camera:TweenPosition({x = 120, y = 0, z = 80}, 0.5, function() print("there") end)
//   local line = map.MapLineManager:CreateLine(7, 0.5, {x = 1, y = 1}, 1, 0.5)
//   local hit, uid = map.MapLineManager:TryHitLine(point)
#include <cstdint>
#include <memory>

#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/binding/SharedHandle.h"
#include "worldmap/WorldMapServices.h"
#include "worldmap/core/MapInteractableController.h"
#include "worldmap/core/MapSystem.h"
#include "worldmap/lines/MapLineManager.h"
#include "engine/ui/RectTransform.h"
#include "worldrender/lines/InstancingLine.h"

namespace vg::worldmap {

namespace {

using engine::Vector2;
using engine::Vector3;
using scripting::LuaFunction;
using Controller = MapInteractableController;
using LinesPtr = std::shared_ptr<MapLineManager>;

// The tween ends after this call has returned, so the Lua function can't stay a plain argument: it
// is moved into a StoredCallback, which the controller takes in place of a native callback. The
// other tween wrappers in this file hand over their callbacks in the same way.
void TweenPosition(Controller* self, Vector3 position, float duration, LuaFunction<void()> callback) {
  self->TweenPosition(position, duration, scripting::StoredCallback(std::move(callback)));
}
void TweenZoom(Controller* self, float targetZoom, float duration, LuaFunction<void()> callback) {
  self->TweenZoom(targetZoom, duration, scripting::StoredCallback(std::move(callback)));
}
// Position comes first, then zoom, then duration. Both numbers are floats, so swapping them still
// compiles and still runs from a script; keep this order the same as the controller's own.
void TweenPosAndCameraZoom(Controller* self, Vector3 position, float targetZoom, float duration,
                           LuaFunction<void()> callback) {
  self->TweenPosAndCameraZoom(position, targetZoom, duration, scripting::StoredCallback(std::move(callback)));
}
// Dragging is a data member of the controller, not an accessor, so this small function gives the
// binding something to call. It is bound without a setter, as are Pinching, Moving and
// InitCompleted, which makes the four flags read-only for scripts.
bool Dragging(const Controller* self) { return self->Dragging; }
bool Pinching(const Controller* self) { return self->Pinching; }
bool Moving(const Controller* self) { return self->Moving; }
bool InitCompleted(const Controller* self) { return self->InitCompleted; }
// Returns the range by value. A script that does local r = camera.CameraZoomRange and then changes
// r.x alters its own copy; to change the camera it must assign a whole range back, which goes
// through SetZoomRange.
Vector2 CameraZoomRange(const Controller* self) { return self->m_CameraZoomRange; }
float DefaultCameraZoom(const Controller* self) { return self->m_DefaultCameraZoom; }
// Stores the number as it comes, with no clamp to the zoom range here, and starts no zoom: the new
// default matters when something next reads it.
void SetDefaultCameraZoom(Controller* self, float zoom) { self->m_DefaultCameraZoom = zoom; }

// The form without a material index, which leaves that choice to the manager's own CreateLine. In
// CreateLine(7, 0.5, {x = 1, y = 1}, 1, 0.5) the uid is 7, the width 0.5, the uv scale (1, 1), the
// speed 1 and uvW 0.5.
MapLineManager::LinePtr CreateLine(const LinesPtr& self, std::int64_t uid, float width, Vector2 uvScale, float speed,
                                   float uvW) {
  return self->CreateLine(uid, width, uvScale, speed, uvW);
}
// Same arguments with a sixth one, the material index. It is passed on unchanged, so no shift is
// made here from Lua's habit of counting from 1. Both forms are bound under the one script name
// CreateLine.
MapLineManager::LinePtr CreateLineWithMaterial(const LinesPtr& self, std::int64_t uid, float width, Vector2 uvScale,
                                               float speed, float uvW, int materialIndex) {
  return self->CreateLine(uid, width, uvScale, speed, uvW, materialIndex);
}
void DeleteLine(const LinesPtr& self, std::int64_t uid) { self->DeleteLine(uid); }
void UpdateLineSpeed(const LinesPtr& self, std::int64_t uid, float speed) { self->UpdateLineSpeed(uid, speed); }
// The uid reference is an output: a script passes just the point and gets two results, the hit
// flag and the uid. Test the flag before using the uid.
bool TryHitLine(const LinesPtr& self, Vector3 point, std::int64_t& uid) { return self->TryHitLine(point, uid); }
// Bound to scripts as plain Update; the longer name here keeps it apart from the other free
// functions in this namespace. ReleaseLines is likewise bound as Release.
void UpdateLines(const LinesPtr& self) { self->Update(); }
void ReleaseLines(const LinesPtr& self) { self->Release(); }
float LineClickMultiple(const LinesPtr& self) { return self->LineClickMultiple(); }
void SetLineClickMultiple(const LinesPtr& self, float value) { self->SetLineClickMultiple(value); }

Controller* InteractableController(MapSystem* self) { return self->InteractableController(); }
// Hands out a shared pointer, so a script that keeps map.MapLineManager in a variable also keeps
// the manager object allocated, even if the map system lets go of its own pointer.
LinesPtr LineManager(MapSystem* self) { return self->GetMapLineManager(); }
// The tile size comes last here, after the callback, so a script that wants to give a size has to
// fill the callback's place first. The size is passed on unchanged.
void Tween2TilePos(MapSystem* self, int x, int y, float duration, LuaFunction<void()> callback, int size) {
  self->Tween2TilePos(x, y, duration, scripting::StoredCallback(std::move(callback)), size);
}
void Tween2WorldPos(MapSystem* self, Vector3 worldPos, float duration, LuaFunction<void()> callback) {
  self->Tween2WorldPos(worldPos, duration, scripting::StoredCallback(std::move(callback)));
}
void TweenPosAndZoom(MapSystem* self, Vector3 position, float targetZoom, float duration, LuaFunction<void()> callback) {
  self->TweenPosAndZoom(position, targetZoom, duration, scripting::StoredCallback(std::move(callback)));
}
// Here the size stands between the zoom and the duration, unlike Tween2TilePos, where it is last.
// In TweenCoordinationAndZoom(10, 20, 3, 1, 0.5, done) the tile is (10, 20), the zoom 3, the size
// 1 and the duration 0.5.
void TweenCoordinationAndZoom(MapSystem* self, int x, int y, float targetZoom, int size, float duration,
                              LuaFunction<void()> callback) {
  self->TweenCoordinationAndZoom(x, y, targetZoom, size, duration, scripting::StoredCallback(std::move(callback)));
}
void TweenCameraZoom(MapSystem* self, float targetZoom, float duration, LuaFunction<void()> callback) {
  self->TweenCameraZoom(targetZoom, duration, scripting::StoredCallback(std::move(callback)));
}

}  // namespace

// Has to run after BindMapSystemTypes, because its last part adds members to the MapSystem class
// bound there. BindWorldMapTypes keeps that order.
void BindMapGestureTypes() {
  using scripting::BindClass;
  // Properties given one function are read-only and those given two can be assigned. The free
  // functions above stand in where the controller has a plain data member or takes a stored
  // callback; the rest binds the controller's own methods directly.
  BindClass<Controller, engine::Behaviour>("MapInteractableController")
      .Property<&Dragging>("Dragging")
      .Property<&Pinching>("Pinching")
      .Property<&Moving>("Moving")
      .Property<&InitCompleted>("InitCompleted")
      .Property<&Controller::ScrollSensitivity, &Controller::SetScrollSensitivity>("ScrollSensitivity")
      .Property<&Controller::DragSensitivity, &Controller::SetDragSensitivity>("DragSensitivity")
      .Property<&Controller::PinchSensitivity, &Controller::SetPinchSensitivity>("PinchSensitivity")
      .Property<&CameraZoomRange, &Controller::SetZoomRange>("CameraZoomRange")
      .Property<&DefaultCameraZoom, &SetDefaultCameraZoom>("DefaultCameraZoom")
      .Property<&Controller::CurrentCameraZoom>("CurrentCameraZoom")
      .Property<&Controller::ScaleDistance>("ScaleDistance")
      .Property<&Controller::Velocity>("Velocity")
      .Property<&Controller::CurMoveDistance>("CurMoveDistance")
      .Method<&Controller::SetMapPosition>("SetMapPosition")
      .Method<&Controller::SetCameraPos>("SetCameraPos")
      .Method<&Controller::Move>("Move")
      .Method<&Controller::SetCameraMoveDelta>("SetCameraMoveDelta")
      .Method<&Controller::GetCameraPosition>("GetCameraPosition")
      .Method<&Controller::Zoom>("Zoom")
      .Method<&Controller::SetCameraZoom>("SetCameraZoom")
      .Method<&Controller::SetCameraZoomNoClamp>("SetCameraZoomNoClamp")
      .Method<&Controller::GetCurrentCameraZoom>("GetCurrentCameraZoom")
      .Method<&Controller::SetZoomMax>("SetZoomMax")
      .Method<&Controller::SetZoomDefault>("SetZoomDefault")
      .Method<&Controller::RestZoom>("RestZoom")
      .Method<&Controller::SetFarPlane>("SetFarPlane")
      .Method<&TweenPosition>("TweenPosition")
      .Method<&TweenZoom>("TweenZoom")
      .Method<&TweenPosAndCameraZoom>("TweenPosAndCameraZoom")
      .Method<&Controller::KillCameraTween>("KillCameraTween")
      .Method<&Controller::ScreenToMapPoint>("ScreenToMapPoint")
      .Method<&Controller::ScreenToWorldPoint>("ScreenToWorldPoint")
      .Method<&Controller::MapPosition2ScreenPoint>("MapPosition2ScreenPoint")
      .Method<&Controller::CheckCameraPositionInMap>("CheckCameraPositionInMap")
      .Method<&Controller::IsValidClickPoint>("IsValidClickPoint")
      .Static<&Controller::GetValue>("GetValue");
  // No constructor is bound, so a script gets its manager from map.MapLineManager. The two
  // functions under CreateLine are overloads that differ by the trailing material index.
  scripting::BindSharedHandle<MapLineManager>("MapLineManager")
      .Property<&LineClickMultiple, &SetLineClickMultiple>("LineClickMultiple")
      .Method<&CreateLine, &CreateLineWithMaterial>("CreateLine")
      .Method<&DeleteLine>("DeleteLine")
      .Method<&UpdateLineSpeed>("UpdateLineSpeed")
      .Method<&TryHitLine>("TryHitLine")
      .Method<&UpdateLines>("Update")
      .Method<&ReleaseLines>("Release");
  // Reopens the class instead of binding it a second time, so these members join those from
  // BindMapSystemTypes. A name added here must not clash with one bound there. Calls that take a
  // callback go through the wrappers above; the others bind MapSystem's methods as they are.
  scripting::ExtendClass<MapSystem>()
      .Property<&InteractableController>("InteractableController")
      .Property<&LineManager>("MapLineManager")
      .Method<&Tween2TilePos>("Tween2TilePos")
      .Method<&Tween2WorldPos>("Tween2WorldPos")
      .Method<&TweenPosAndZoom>("TweenPosAndZoom")
      .Method<&TweenCoordinationAndZoom>("TweenCoordinationAndZoom")
      .Method<&TweenCameraZoom>("TweenCameraZoom")
      .Method<&MapSystem::KillCameraTween>("KillCameraTween")
      .Method<&MapSystem::MapPosition2ScreenPoint>("MapPosition2ScreenPoint")
      .Method<&MapSystem::ClampUIInsideScreen>("ClampUIInsideScreen")
      .Method<&MapSystem::SetCameraZoomMax>("SetCameraZoomMax")
      .Method<&MapSystem::SetCameraZoomDefault>("SetCameraZoomDefault")
      .Method<&MapSystem::ResetCameraZoom>("ResetCameraZoom")
      .Method<&MapSystem::SetCameraZoomNoClamp>("SetCameraZoomNoClamp")
      .Method<&MapSystem::GetCurrentCameraZoom>("GetCurrentCameraZoom")
      .Method<&MapSystem::GetDefaultCameraZoom>("GetDefaultCameraZoom")
      .Method<&MapSystem::GetCameraZoomMax>("GetCameraZoomMax")
      .Method<&MapSystem::GetCameraZoomMin>("GetCameraZoomMin")
      .Method<&MapSystem::SetZoomRange>("SetZoomRange")
      .Method<&MapSystem::SetZoomMaxRange>("SetZoomMaxRange")
      .Method<&MapSystem::SetSensitivityParams>("SetSensitivityParams")
      .Method<&MapSystem::GetCameraVelocitySqr>("GetCameraVelocitySqr")
      .Method<&MapSystem::GetCurMoveDistance>("GetCurMoveDistance");
}

}  // namespace vg::worldmap
