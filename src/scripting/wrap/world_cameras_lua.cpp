// Script-facing home-base camera: the controller in charge, its moves and zooms with their
// one-shot callbacks (Lua functions, run on the main Lua thread; a Lua error in one is logged
// by the controller as a failed callback), its tuning and its two camera events.
//
//   local home = CameraController2.Instance                -- nil without an enabled controller
//   home:MoveTo({x = 10, y = 0, z = 20}, true, function() print("arrived") end)
//   home:ZoomTo(50, false, function() print("zoomed") end)
//   home.onTranslationChanged:AddListener(function() print(home:GetZoom()) end)
//   local x, y, z = home:GetAxisRecenteringTime()
//   home:SetCameraBounds({{x = 0, y = 0}, {x = 0, y = 100}, {x = 100, y = 100}, {x = 100, y = 0}})
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigVirtualCameraBase.h"
#include "engine/log/Logger.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/binding/SharedHandle.h"
#include "scripting/wrap/LuaPointList.h"
#include "scripting/wrap/Wraps.h"
#include "worldrender/cameras/CameraController2.h"
#include "worldrender/cameras/LensrigRTSFreeLook.h"

namespace vg::scripting {

namespace {

using engine::Quaternion;
using engine::Vector3;
using worldrender::CameraController2;

// A completion callback from a script. The Lua error of a failing function comes back as an
// exception, which the controller logs with the slot's text.
CameraController2::Callback Completion(LuaFunction<void()> fn) {
  // A nil or omitted function becomes an empty callback. Wrapping it anyway would produce a
  // callback that looks set and then calls nothing valid when the move completes.
  if (!fn) return {};
  // The closure takes over the Lua function, so the callback can run long after the script call
  // that passed it has returned, even if the script kept no reference of its own.
  return [fn = std::move(fn)] { fn(); };
}

// A rotation from a script: a table {x, y, z, w} (w defaults to 1).
Quaternion RotationOf(const LuaTable& rotation) {
  // Missing components are filled in one by one: {} gives (0, 0, 0, 1), the identity rotation, and
  // {y = 1} gives (0, 1, 0, 1). Nothing is normalised here, so scripts should pass a complete unit
  // quaternion.
  return Quaternion(rotation.Get<float>("x").value_or(0.0f), rotation.Get<float>("y").value_or(0.0f),
                    rotation.Get<float>("z").value_or(0.0f), rotation.Get<float>("w").value_or(1.0f));
}

// ---- moves and zooms ----

void MoveToAnimated(CameraController2* self, Vector3 position, bool isAnim, LuaFunction<void()> callback) {
  // The bool picks this C++ overload of MoveTo. The three wrappers have different names so that
  // each has an unambiguous address, and are joined again under one script name in
  // BindWorldCameraTypes.
  self->MoveTo(position, isAnim, Completion(std::move(callback)));
}
void MoveToZoom(CameraController2* self, Vector3 position, float zoom, LuaFunction<void()> callback) {
  // A number in place of the bool leads here: home:MoveTo(p, 50, f) moves with zoom 50, whereas
  // home:MoveTo(p, true, f) goes to MoveToAnimated.
  self->MoveTo(position, zoom, Completion(std::move(callback)));
}
// The form with four numbers or vectors after self takes no callback; a script that needs to know
// when such a pose is reached can use TweenTo, which has the same values plus a function.
void MoveToPose(CameraController2* self, Vector3 position, float rollX, float rollY, float zoom) {
  self->MoveTo(position, rollX, rollY, zoom);
}
void MoveAndZoomTo(CameraController2* self, Vector3 position, float zoom, float blendTime, LuaFunction<void()> callback) {
  self->MoveAndZoomTo(position, zoom, blendTime, Completion(std::move(callback)));
}
void ZoomTo(CameraController2* self, float zoom, bool isAnim, LuaFunction<void()> callback) {
  self->ZoomTo(zoom, isAnim, Completion(std::move(callback)));
}
void TweenTo(CameraController2* self, Vector3 position, float rollX, float rollY, float zoom,
             LuaFunction<void()> callback) {
  self->TweenTo(position, rollX, rollY, zoom, Completion(std::move(callback)));
}
void ForceCameraPosition(CameraController2* self, Vector3 pos, LuaTable rot) {
  self->ForceCameraPosition(pos, RotationOf(rot));
}
Vector3 GetTargetPosition(CameraController2* self, Vector3 pos, LuaTable rot) {
  return self->GetTargetPosition(pos, RotationOf(rot));
}
// The three reference parameters turn into three Lua results, which is why the script call takes
// no arguments and assigns x, y, z.
void GetAxisRecenteringTime(CameraController2* self, float& x, float& y, float& z) {
  self->GetAxisRecenteringTime(x, y, z);
}

// SetCameraBounds({{x =, y =}, ...}): the points of the bounds polygon on the ground plane. A
// table longer than a polygon could sensibly be is refused whole, with a log line.
constexpr lua_Integer kMaxBoundsPoints = 4096;
// L is supplied by the binding and is not a script argument, so a script passes just the table.
void SetCameraBounds(CameraController2* self, lua_State* L, LuaTable bounds) {
  // The length is taken before any point is read, so an oversized table is turned away without
  // building a list from it.
  const lua_Integer count = PointListLength(L, bounds);
  // The limit itself is accepted: 4096 points pass and 4097 are refused.
  if (count > kMaxBoundsPoints) {
    engine::Debug::LogError("[CameraController2] SetCameraBounds: " + std::to_string(count) +
                                " points is more than a bounds polygon takes (" + std::to_string(kMaxBoundsPoints) +
                                "); the bounds are left as they were",
                            self);
    // Leaving before the controller is called is what keeps the previous bounds in force, as the
    // log line says.
    return;
  }
  self->SetCameraBounds(ReadPointList(L, bounds, "bounds"));
}

CameraController2* Instance() { return CameraController2::Instance(); }
bool IsPointerOverUIDraggable(bool force) { return CameraController2::IsPointerOverUIDraggable(force); }
// This and Vcam hand the camera out as its base type, so scripts see it as a virtual camera base
// whatever the concrete class is.
engine::LensrigVirtualCameraBase* HomeSceneFreeLook(CameraController2* self) { return self->GetHomeSceneCameraFreeLook(); }
engine::LensrigVirtualCameraBase* Vcam(CameraController2* self) { return self->vcam(); }
engine::Camera* MainCamera(CameraController2* self) { return self->mainCamera(); }
engine::LensrigBrain* Brain(const CameraController2* self) { return self->brain(); }

// ---- the two camera events ----

// One event of one controller, reached through a Ref on every call, so a script that keeps the
// event of a destroyed controller gets a clear error.
struct CameraEvent {
  engine::Ref<CameraController2> controller;
  // Selects the event: true for rotation, false for translation. LiveEvent, EventKey and the undo
  // closure in AddListener all have to read it the same way.
  bool rotation = false;
};
using CameraEventHandle = std::shared_ptr<CameraEvent>;
// Only the addresses of these two tags matter, not their equal values. They must stay two separate
// objects, or one function added to both events would get the same key for each.
const char kTranslationTag = 0;
const char kRotationTag = 0;

// The listener methods call this first, so a nil self or a destroyed controller raises a Lua error
// before anything is changed. The returned reference belongs to the controller and is meant for
// use within the current call.
engine::Event<>& LiveEvent(const CameraEventHandle& event) {
  if (!event) throw LuaArgumentError("self is nil (use ':' to call a method)");
  CameraController2* controller = event->controller.Get();
  if (controller == nullptr) {
    // The Ref still knows its instance id after the object is gone, which lets the message say
    // which controller the script was holding.
    throw LuaArgumentError("the camera controller has been destroyed, instance id " +
                           std::to_string(event->controller.GetInstanceID()));
  }
  return event->rotation ? controller->onRotationChanged() : controller->onTranslationChanged();
}

// Builds the identity of a subscription from the Lua function, the event and the controller.
// AddListener and RemoveListener must both get their key here, otherwise a removal would not match
// what was added.
engine::DelegateKey EventKey(lua_State* L, const CameraEventHandle& event) {
  // Stack index 2 is the listener, because self is at index 1 in a colon call.
  engine::DelegateKey key = LuaHandlerKey(L, 2, event->rotation ? &kRotationTag : &kTranslationTag);
  // Mixes the controller into the key, so one function listening to two controllers yields two
  // keys. The multiplier is odd, so different ids keep different 64-bit products while their bits
  // are spread over the word.
  key.words[2] ^= static_cast<std::uintptr_t>(event->controller.GetInstanceID()) * 0x9E3779B97F4A7C15ull;
  return key;
}

void AddListener(const CameraEventHandle& event, lua_State* L, LuaFunction<void()> listener) {
  engine::Event<>& target = LiveEvent(event);
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = EventKey(L, event);
  // The handler carries the key, so it can be found later without comparing the wrapped functions.
  // The listener is moved from here on and must not be used again.
  auto handler = MakeLuaHandler<>(std::move(listener), key);
  target.Add(handler);
  if (LuaState* state = LuaState::From(L)) {
    // Gives the Lua state a way to undo the subscription. The closure keeps a Ref instead of a raw
    // pointer, so if the controller was destroyed first, Get() returns null and nothing is
    // touched. Without a LuaState the listener is still added, just not tracked.
    state->TrackSubscription(key, [ref = event->controller, rotation = event->rotation, handler] {
      if (CameraController2* alive = ref.Get()) {
        (rotation ? alive->onRotationChanged() : alive->onTranslationChanged()).Remove(handler);
      }
    });
  }
}

void RemoveListener(const CameraEventHandle& event, lua_State* L, LuaFunction<void()> listener) {
  engine::Event<>& target = LiveEvent(event);
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = EventKey(L, event);
  // Removal goes by key, so a delegate with an empty body is enough to name the handler; that body
  // is never meant to run.
  target.Remove(engine::Delegate<void()>::WithKey([] {}, key));
  // Drops the matching undo entry too, so the state does not hold on to a handler that has already
  // been removed.
  if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
}

// Clears the controller's own event, so listeners that were not added through this handle are
// removed as well.
void RemoveAllListeners(const CameraEventHandle& event) { LiveEvent(event).Clear(); }

// Each read of the property makes a new handle, so two reads are not the same object. Adding
// through one and removing through another still works, because the key depends on the controller,
// event and function, not on the handle.
CameraEventHandle TranslationEvent(CameraController2* self) {
  return std::make_shared<CameraEvent>(CameraEvent{engine::Ref<CameraController2>(self), false});
}
CameraEventHandle RotationEvent(CameraController2* self) {
  return std::make_shared<CameraEvent>(CameraEvent{engine::Ref<CameraController2>(self), true});
}

}  // namespace

// Methods whose parameters the binding can convert are bound straight from the controller; the
// wrappers above are for Lua callbacks, rotation tables, point lists and overloads. The quoted
// names are what scripts call, so GetCameraPostion must keep its spelling.
void BindWorldCameraTypes() {
  BindSharedHandle<CameraEvent>("CameraController2.CameraEvent")
      .Method<&AddListener>("AddListener")
      .Method<&RemoveListener>("RemoveListener")
      .Method<&RemoveAllListeners>("RemoveAllListeners");
  BindClass<CameraController2, engine::Behaviour>("CameraController2")
      .StaticProperty<&Instance>("Instance")
      .StaticProperty<&CameraController2::ForceMovable, &CameraController2::SetForceMovable>("ForceMovable")
      .Static<&IsPointerOverUIDraggable>("IsPointerOverUIDraggable")
      .Property<&Vcam>("vcam")
      .Property<&MainCamera>("mainCamera")
      .Property<&Brain>("brain")
      .Property<&TranslationEvent>("onTranslationChanged")
      .Property<&RotationEvent>("onRotationChanged")
      .Method<&HomeSceneFreeLook>("GetHomeSceneCameraFreeLook")
      .Method<&MoveToAnimated, &MoveToZoom, &MoveToPose>("MoveTo")
      .Method<&MoveAndZoomTo>("MoveAndZoomTo")
      .Method<&ZoomTo>("ZoomTo")
      .Method<&TweenTo>("TweenTo")
      .Method<&CameraController2::SetInitPosition>("SetInitPosition")
      .Method<&CameraController2::ResetMovement>("ResetMovement")
      .Method<&ForceCameraPosition>("ForceCameraPosition")
      .Method<&GetTargetPosition>("GetTargetPosition")
      .Method<&CameraController2::GetCameraPostion>("GetCameraPostion")
      .Method<&CameraController2::FollowToTargetTrans>("FollowToTargetTrans")
      .Method<&CameraController2::CloseFollowToTargetTrans>("CloseFollowToTargetTrans")
      .Method<&CameraController2::GetZoom>("GetZoom")
      .Method<&CameraController2::SetZoomParams>("SetZoomParams")
      .Method<&CameraController2::SetZoomRange>("SetZoomRange")
      .Method<&CameraController2::SetZoomMinValue>("SetZoomMinValue")
      .Method<&CameraController2::SetZoomMaxValue>("SetZoomMaxValue")
      .Method<&CameraController2::GetZoomMinValue>("GetZoomMinValue")
      .Method<&CameraController2::GetZoomMaxValue>("GetZoomMaxValue")
      .Method<&CameraController2::EnableRotation>("EnableRotation")
      .Method<&CameraController2::SetTransposerSpeedToZero>("SetTransposerSpeedToZero")
      .Method<&CameraController2::SetTransposerSpeedToInitValue>("SetTransposerSpeedToInitValue")
      .Method<&CameraController2::SetTransposerZoomAxisSpeed>("SetTransposerZoomAxisSpeed")
      .Method<&CameraController2::SetTransposerBackZoomAxisSpeed>("SetTransposerBackZoomAxisSpeed")
      .Method<&CameraController2::SetTransposerZoomRecenteringTime>("SetTransposerZoomRecenteringTime")
      .Method<&CameraController2::GetTransposerZoomRecenteringTime>("GetTransposerZoomRecenteringTime")
      .Method<&CameraController2::SetAxisRecenteringTime>("SetAxisRecenteringTime")
      .Method<&GetAxisRecenteringTime>("GetAxisRecenteringTime")
      .Method<&CameraController2::SetTransposerZoomDecalTime>("SetTransposerZoomDecalTime")
      .Method<&CameraController2::SetTransposerMoveSpeed>("SetTransposerMoveSpeed")
      .Method<&CameraController2::SetTransposerMoveDecalTime>("SetTransposerMoveDecalTime")
      .Method<&CameraController2::GetCurrentRollY>("GetCurrentRollY")
      .Method<&CameraController2::GetInitRollX>("GetInitRollX")
      .Method<&CameraController2::GetInitRollY>("GetInitRollY")
      .Method<&CameraController2::StopCurrentZoomRecentering>("StopCurrentZoomRecentering")
      .Method<&CameraController2::SetLensrigIsEnable>("SetLensrigIsEnable")
      .Method<&SetCameraBounds>("SetCameraBounds")
      .Method<&CameraController2::SetMovable>("SetMovable")
      .Method<&CameraController2::IsDragging>("IsDragging")
      .Method<&CameraController2::IsReceiveInteraction>("IsReceiveInteraction");
}

}  // namespace vg::scripting
