// Script face of the island camera controller:
//
//   local camera = ZireIslandSystem.Instance._interactController
//   camera:SetMapPosition(pos, true, 0.2)                   -- the point at 30 % of the height
//   camera:TweenZoom(20, 0, function() print("zoomed") end) -- 0 or less: the default speed
//
// Missing trailing arguments take the controller's defaults.
#include <utility>

#include "engine/scene/Scenode.h"
#include "island/camera/IslandInteractableController.h"
#include "island/island_lua.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"
#include "scripting/binding/LuaEventBinding.h"

namespace vg::island {

namespace {

using engine::Vector2;
using engine::Vector3;
using scripting::LuaFunction;
using scripting::Opt;
using Controller = IslandInteractableController;

// These four are bound below without a setter, so the script face offers them for reading only.
bool Dragging(const Controller* self) { return self->Dragging; }
bool Pinching(const Controller* self) { return self->Pinching; }
bool Moving(const Controller* self) { return self->Moving; }
bool InitCompleted(const Controller* self) { return self->InitCompleted; }
// Scripts see the mode as the enum's integer value.
int DragMode(const Controller* self) { return static_cast<int>(self->CurrentDragMode()); }
void SetDragMode(Controller* self, int mode) {
  // Only 1 selects EdgeTrigger; 0, 2 or -1 all give Direct, so no integer outside the enum reaches
  // the controller.
  self->SetCurrentDragMode(mode == 1 ? IslandDragMode::EdgeTrigger : IslandDragMode::Direct);
}

void SetMapPosition(Controller* self, Vector3 position, Opt<bool> isCheckCamPos, Opt<float> offsetYPercent) {
  self->SetMapPosition(position, isCheckCamPos.get(), offsetYPercent.get());
}
void SetFollowTarget(Controller* self, Opt<engine::Ref<engine::Scenode>> target, Opt<float> height) {
  // A height left out is passed as -1, which keeps it apart from an explicit 0. The target is
  // handed on as a raw pointer.
  self->SetFollowTarget(target.get().Get(), height.value.value_or(-1.0f));
}
// The script function goes through StoredCallback because a tween can end long after this call and
// its arguments are gone. A speed left out becomes -1.
void TweenPosition(Controller* self, Vector3 position, Opt<float> speed, Opt<LuaFunction<void()>> callback,
                   Opt<float> offsetYPercent) {
  self->TweenPosition(position, speed.value.value_or(-1.0f), scripting::StoredCallback(callback.get()),
                      offsetYPercent.get());
}
// TweenZoom(20) from a script arrives as target 20 and speed -1, and TweenZoom(20, 0, f) as speed
// 0; both are 0 or less and so mean the default speed.
void TweenZoom(Controller* self, float targetZoom, Opt<float> speed, Opt<LuaFunction<void()>> callback) {
  self->TweenZoom(targetZoom, speed.value.value_or(-1.0f), scripting::StoredCallback(callback.get()));
}
// Unlike the speed of TweenPosition, moveSpeed is a plain float that the script has to give;
// arguments are optional only from zoomSpeed on.
void TweenPosAndCameraZoom(Controller* self, Vector3 position, float targetZoom, float moveSpeed, Opt<float> zoomSpeed,
                           Opt<LuaFunction<void()>> callback, Opt<float> offsetYPercent) {
  self->TweenPosAndCameraZoom(position, targetZoom, moveSpeed, zoomSpeed.value.value_or(-1.0f),
                              scripting::StoredCallback(callback.get()), offsetYPercent.get());
}
// These three forward their arguments unchanged. Their signatures fix the types the binding sees:
// a Vector3 screen point for the world lookup, a Vector2 for the map lookup.
Vector3 SetCameraZoom(Controller* self, float distance) { return self->SetCameraZoom(distance); }
Vector3 ScreenToWorldPoint(Controller* self, Vector3 screen) { return self->ScreenToWorldPoint(screen); }
Vector3 ScreenToMapPoint(Controller* self, Vector2 screen) { return self->ScreenToMapPoint(screen); }

}  // namespace

// Each entry pairs a C++ function, fixed at compile time, with the name scripts use. Scripts find
// members by that text, so changing a string breaks their calls while the C++ still compiles.
// BindIslandTypes calls this along with the other island bindings.
void BindIslandCameraTypes() {
  using scripting::BindClass;
  // An unqualified name such as &TweenZoom picks the wrapper above; &Controller::TweenZoom would
  // bypass its handling of missing arguments. CanDrag and CameraZoomRange can be written both as
  // properties and through SetCanDrag and SetZoomRange, and both ways run the same controller
  // function, so a change to that function affects both.
  BindClass<Controller, engine::Behaviour>("IslandInteractableController")
      .Property<&Dragging>("Dragging")
      .Property<&Pinching>("Pinching")
      .Property<&Moving>("Moving")
      .Property<&InitCompleted>("InitCompleted")
      .Property<&DragMode, &SetDragMode>("CurrentDragMode")
      .Property<&Controller::CurrentCameraZoom>("CurrentCameraZoom")
      .Property<&Controller::ScaleDistance>("ScaleDistance")
      .Property<&Controller::DefaultCameraZoom>("DefaultCameraZoom")
      .Property<&Controller::TouchMapPosition>("TouchMapPosition")
      .Property<&Controller::Velocity>("Velocity")
      .Property<&Controller::CurMoveDistance>("CurMoveDistance")
      .Property<&Controller::CanDrag, &Controller::SetCanDrag>("CanDrag")
      .Property<&Controller::CameraZoomRange, &Controller::SetZoomRange>("CameraZoomRange")
      .Method<&SetCameraZoom>("SetCameraZoom")
      .Method<&Controller::SetCameraZoomNoClamp>("SetCameraZoomNoClamp")
      .Method<&Controller::SetZoomDefault>("SetZoomDefault")
      .Method<&Controller::SetZoomMax>("SetZoomMax")
      .Method<&Controller::RestZoom>("RestZoom")
      .Method<&Controller::SetOrthographicSize>("SetOrthographicSize")
      .Method<&Controller::SetZoomRange>("SetZoomRange")
      .Method<&Controller::ClearOnZoomChg>("ClearOnZoomChg")
      .Method<&Controller::ClearMoveEndEvent>("ClearMoveEndEvent")
      .Method<&Controller::Move>("Move")
      .Method<&SetMapPosition>("SetMapPosition")
      .Method<&Controller::GetCameraPosition>("GetCameraPosition")
      .Method<&SetFollowTarget>("SetFollowTarget")
      .Method<&Controller::StopFollowTarget>("StopFollowTarget")
      .Method<&Controller::SetCanDrag>("SetCanDrag")
      .Method<&TweenPosition>("TweenPosition")
      .Method<&TweenZoom>("TweenZoom")
      .Method<&TweenPosAndCameraZoom>("TweenPosAndCameraZoom")
      .Method<&Controller::KillCameraTween>("KillCameraTween")
      .Method<&Controller::MapPosition2ScreenPoint>("MapPosition2ScreenPoint")
      .Method<&ScreenToWorldPoint>("ScreenToWorldPoint")
      .Method<&ScreenToMapPoint>("ScreenToMapPoint")
      .Method<&Controller::ClearDragObjectScreenRect>("ClearDragObjectScreenRect");
}

}  // namespace vg::island
