/*
 * Moves a virtual camera and the scene camera together over a flat map, in answer to gestures,
 * tweens and direct calls. Zoom is the distance from the virtual camera to the map plane along the
 * view direction, so zooming slides the camera along that line, while panning keeps its height.
 * Gesture handlers set flags and move the camera at once; LateUpdate then works out velocity, runs
 * the glide after a drag, times long presses and reports changes in movement and zoom. Init must
 * run first, since it sets the plane and bounds and raises the flag that drags, scrolls, pinches
 * and clicks check.
 */
#include "worldmap/core/MapInteractableController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/app/Screen.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Scenode.h"
#include "engine/tween/Tweens.h"
#include "scripting/lua/LuaManager.h"

namespace vg::worldmap {

using engine::Vector2;
using engine::Vector3;
using scripting::LuaManager;

namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The order walks round the edge of the viewport, and InitViewportCorners hands its points out in
// this same order.
constexpr Vector3 kViewportCorners[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};

}  // namespace

// Both shared events exist from construction, and their setters swap null for a fresh event, so
// the code can invoke them without a null check.
MapInteractableController::MapInteractableController()
    : m_OnMapClickEvent(std::make_shared<MapClickEvent>()),
      m_OnMapScaleEndEvent(std::make_shared<MapScaleEndEvent>()) {}

void MapInteractableController::Awake() {
  if (engine::LensrigVirtualCamera* vcam = m_LensrigVirtualCamera.Get()) {
    m_CVCTransform = engine::Ref<engine::Scenode>(vcam->node());
  }
}

// Looks the main camera up again whenever the held reference is empty, so a destroyed or reset
// camera is replaced on the next call. The result can still be null if there is no main camera.
engine::Camera* MapInteractableController::SceneCamera() {
  if (m_SceneCamera.Get() == nullptr) m_SceneCamera = engine::Ref<engine::Camera>(engine::Camera::main());
  return m_SceneCamera.Get();
}

void MapInteractableController::Init(Vector3 position, Vector3 normal, Vector2 mapSize) {
  // Covers a call to Init that comes before Awake has resolved the camera node.
  if (Cvc() == nullptr) Awake();
  // The bounds sit 0.05 inside the map edges: a 100 by 80 map gives x from 0.05 to 99.95 and z
  // from 0.05 to 79.95. The limit checks read x and z and ignore y.
  m_LimitBounds.SetMinMax({0.05f, 0.05f, 0.05f}, {mapSize.x - 0.05f, -0.05f, mapSize.y - 0.05f});
  m_MapPlane = engine::Plane(normal, position);
  // Dropping the cached camera forces a fresh lookup, so a second Init picks up the current main
  // camera. Its rotation is then matched to the virtual camera, because later moves copy position
  // alone.
  m_SceneCamera.Reset();
  if (engine::Camera* camera = SceneCamera(); camera != nullptr && Cvc() != nullptr) {
    camera->node()->SetRotation(Cvc()->rotation());
  }
  // The collider is centred on the full map but sized from the inset bounds plus the offset; for a
  // width of 100 that is 99.9 plus the offset. Its thickness is fixed at 0.1.
  if (auto* box = node()->GetComponent<engine::BoxCollider>()) {
    const Vector3 size = m_LimitBounds.extents * 2.0f;
    box->SetCenter({mapSize.x / 2.0f, 0.0f, mapSize.y / 2.0f});
    box->SetSize({std::fabs(size.x) + _colliderSizeOffset.x, 0.1f, std::fabs(size.z) + _colliderSizeOffset.y});
  }
  InitCompleted = true;
}

// ---- placement ----

void MapInteractableController::PlaceCameras(Vector3 position) {
  if (Cvc() == nullptr) return;
  Cvc()->SetPosition(position);
  if (engine::Camera* camera = SceneCamera()) camera->node()->SetPosition(position);
}

Vector3 MapInteractableController::GetCameraPosition() const {
  return Cvc() != nullptr ? Cvc()->position() : Vector3(0, 0, 0);
}

// Takes x and z from the argument and keeps the current height, so a pan cannot alter the height
// whatever y the caller passes. With isCheck the view centre is first held inside the map bounds.
void MapInteractableController::SetCameraPos(Vector3 position, bool isCheck) {
  if (Cvc() == nullptr) return;
  if (isCheck) position = CheckCameraPositionInMap(position);
  PlaceCameras({position.x, Cvc()->position().y, position.z});
}

void MapInteractableController::Move(Vector3 position) { SetCameraPos(position, true); }

void MapInteractableController::SetCameraMoveDelta(Vector3 delta) {
  if (Cvc() == nullptr) return;
  // The delta is in camera space. Dropping the rotated y keeps the move level, which also shortens
  // forward steps on a tilted camera: at a pitch of 60 degrees and no yaw, a local z of 10 moves
  // the camera 5 along z.
  const Vector3 world = Cvc()->rotation() * delta;
  Move(Cvc()->position() + Vector3(world.x, 0.0f, world.z));
}

// Centres the view on a map point by backing off from it along the view direction. With forward
// (0, -0.866, 0.5), zoom 100 and target (50, 0, 40), the camera goes to x 50, z -10 and keeps its
// height.
void MapInteractableController::SetMapPosition(Vector3 position, bool isCheckCamPos) {
  if (Cvc() == nullptr) return;
  const float zoom = GetCurrentCameraZoom();
  SetCameraPos(position - Cvc()->forward() * zoom, isCheckCamPos);
}

// ---- zoom ----

engine::Ray MapInteractableController::GetCameraForwardRay() const {
  if (Cvc() == nullptr) return engine::Ray({0, 0, 0}, {0, 0, 1});
  return engine::Ray(Cvc()->position(), Cvc()->forward());
}

// Measures the zoom afresh from the camera pose and also overwrites the cached
// m_CurrentCameraZoom, which LateUpdate compares to detect a zoom change. Calling it is therefore
// not a pure read.
float MapInteractableController::GetCurrentCameraZoom() {
  float distance = 0.0f;
  m_MapPlane.Raycast(GetCameraForwardRay(), distance);
  m_CurrentCameraZoom = distance;
  return distance;
}

Vector3 MapInteractableController::SetCameraZoomInternal(float zoom) {
  if (Cvc() == nullptr) return {0, 0, 0};
  const float measured = GetCurrentCameraZoom();
  // Moving forward by the difference brings the plane to the wanted distance: measured 50 and
  // wanted 30 moves the camera 20 towards the map.
  const Vector3 position = Cvc()->position() + Cvc()->forward() * (measured - zoom);
  PlaceCameras(position);
  m_CurrentCameraZoom = zoom;
  return position;
}

void MapInteractableController::SetCameraZoom(float distance) {
  // std::clamp needs a lower limit no greater than the upper one, so the inner max covers a
  // reversed range. A range of (40, 10) then pins the zoom at 40.
  SetCameraZoomInternal(std::clamp(distance, m_CameraZoomRange.x, std::max(m_CameraZoomRange.x, m_CameraZoomRange.y)));
}

void MapInteractableController::SetCameraZoomNoClamp(float zoom) { SetCameraZoomInternal(zoom); }

void MapInteractableController::SetZoomMax() {
  // Must be read before the camera moves, since RestZoom returns to this value. SetZoomDefault
  // stores the default instead, so a RestZoom after it stays at the default.
  m_PreCameraZoom = GetCurrentCameraZoom();
  SetCameraZoomInternal(std::max(m_CameraZoomRange.x, m_CameraZoomRange.y));
}

void MapInteractableController::SetZoomDefault() {
  m_PreCameraZoom = m_DefaultCameraZoom;
  SetCameraZoom(m_DefaultCameraZoom);
}

void MapInteractableController::RestZoom() { SetCameraZoom(m_PreCameraZoom); }

void MapInteractableController::SetFarPlane(float farPlane) {
  if (engine::LensrigVirtualCamera* vcam = m_LensrigVirtualCamera.Get()) vcam->m_Lens.FarClipPlane = farPlane;
}

// A positive delta zooms out. The ray starts delta behind the camera, so at zoom 50 a delta of 5
// measures 55, which SetCameraZoom then clamps to the allowed range.
void MapInteractableController::Zoom(float delta) {
  if (Cvc() == nullptr) return;
  const Vector3 forward = Cvc()->forward();
  float distance = 0.0f;
  m_MapPlane.Raycast(engine::Ray(Cvc()->position() - forward * delta, forward), distance);
  m_scaleDistance = distance;
  SetCameraZoom(distance);
}

// Keeps the map point under the pinch centre in place. The point is found before and after zooming
// and the camera is shifted by the difference: if x goes from 10 to 12, the camera moves by -2 in
// x. The bounds check in Move may cut that shift short.
void MapInteractableController::PinchZoom(float delta, float sensitivity, Vector2 pinchCenter) {
  const std::optional<Vector3> before = TryScreenToMapPoint(pinchCenter);
  Zoom(delta * sensitivity);
  const std::optional<Vector3> after = TryScreenToMapPoint(pinchCenter);
  // A centre whose ray misses the map gives no point to keep; the camera only zooms.
  if (!before || !after || Cvc() == nullptr) return;
  const Vector3 shift = *before - *after;
  Move(Cvc()->position() + Vector3(shift.x, 0.0f, shift.z));
}

// ---- tweens ----

void MapInteractableController::TweenPosition(Vector3 position, float duration, Callback callback) {
  if (Cvc() == nullptr) return;
  // The target is clamped once, before the tween starts, so the steps in between need no bounds
  // check. Height is left out of the move.
  const Vector3 target = CheckCameraPositionInMap(position - Cvc()->forward() * GetCurrentCameraZoom());
  if (engine::Camera* camera = SceneCamera()) camera->node()->SetPosition(Cvc()->position());
  // The lambdas hold a Ref rather than a raw this, because the controller may be gone by the time
  // the tween calls back.
  engine::Ref<MapInteractableController> self(this);
  engine::Tweens::Move(Cvc(), {target.x, Cvc()->position().y, target.z}, duration)
      .OnUpdate([self] {
        if (MapInteractableController* me = self.Get()) me->FollowWithMainCamera();
      })
      .OnComplete([callback] {
        if (callback) callback();
      });
}

void MapInteractableController::FollowWithMainCamera() {
  engine::Camera* camera = SceneCamera();
  if (camera != nullptr && Cvc() != nullptr) camera->node()->SetPosition(Cvc()->position());
}

// Slides along the view direction to targetZoom, which is not clamped to m_CameraZoomRange. The
// end point is fixed at the start, so moving the camera by other means during the tween does not
// shift it.
void MapInteractableController::TweenZoom(float targetZoom, float duration, Callback callback) {
  if (Cvc() == nullptr) return;
  const Vector3 target = Cvc()->position() + Cvc()->forward() * (GetCurrentCameraZoom() - targetZoom);
  engine::Ref<MapInteractableController> self(this);
  engine::Tweens::Move(Cvc(), target, duration)
      .OnUpdate([self] {
        if (MapInteractableController* me = self.Get()) {
          // Called for its side effect: it refreshes the cached zoom, so LateUpdate reports the
          // change while the tween runs.
          me->GetCurrentCameraZoom();
          me->FollowWithMainCamera();
        }
      })
      .OnComplete([self, target, targetZoom, callback] {
        MapInteractableController* me = self.Get();
        if (me == nullptr) return;
        // Stores the exact requested zoom in place of the last measured one. The caller's callback
        // runs before the scale-end event, and neither runs if the controller no longer exists.
        me->m_CurrentCameraZoom = targetZoom;
        if (engine::Camera* camera = me->SceneCamera()) camera->node()->SetPosition(target);
        if (callback) callback();
        me->m_OnMapScaleEndEvent->InvokeGuarded("MapInteractableController.OnMapScaleEndEvent");
      });
}

// Runs the two tweens one after the other, as both move the same node. Each takes the full
// duration, so a duration of 0.5 lasts about 1 second in total.
void MapInteractableController::TweenPosAndCameraZoom(Vector3 position, float targetZoom, float duration,
                                                      Callback callback) {
  engine::Ref<MapInteractableController> self(this);
  TweenPosition(position, duration, [self, targetZoom, duration, callback] {
    if (MapInteractableController* me = self.Get()) me->TweenZoom(targetZoom, duration, callback);
  });
}

void MapInteractableController::KillCameraTween() {
  if (Cvc() != nullptr) engine::Tweens::Kill(Cvc());
}

// ---- conversions ----

std::optional<Vector3> MapInteractableController::TryScreenToMapPoint(Vector2 screenPos) {
  engine::Camera* camera = SceneCamera();
  if (camera == nullptr) return std::nullopt;
  const engine::Ray ray = camera->ScreenPointToRay({screenPos.x, screenPos.y, 0.0f});
  float distance = 0.0f;
  if (!m_MapPlane.Raycast(ray, distance)) return std::nullopt;
  return ray.GetPoint(distance);
}

Vector3 MapInteractableController::ScreenToMapPoint(Vector2 screenPos) {
  engine::Camera* camera = SceneCamera();
  if (camera == nullptr) return {0, 0, 0};
  const engine::Ray ray = camera->ScreenPointToRay({screenPos.x, screenPos.y, 0.0f});
  float distance = 0.0f;
  m_MapPlane.Raycast(ray, distance);
  return ray.GetPoint(distance);
}

// Finds the ground point at y = 0 by trigonometry on the camera's height and pitch, without using
// m_MapPlane. Failure is reported as NaN in all three components, so callers must test the result,
// as the click and long-press code does with IsFinite.
Vector3 MapInteractableController::ScreenToWorldPoint(Vector2 screenPos) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  engine::Camera* camera = SceneCamera();
  if (camera == nullptr || Cvc() == nullptr) return {kNaN, kNaN, kNaN};
  const float height = Cvc()->position().y;
  float pitch = Cvc()->eulerAngles().x;
  // Maps angles to the range around zero, so 350 becomes -10, a camera tilted slightly upwards.
  if (pitch > 180.0f) pitch -= 360.0f;
  const float half = static_cast<float>(engine::Screen::height()) / 2.0f;
  const float fov = camera->fieldOfView() * engine::Mathf::Deg2Rad;
  // This is the angle between the view centre and the touched row: 0 at mid-screen, and half the
  // field of view at the top or bottom edge.
  const float a = std::atan(std::fabs((screenPos.y - half) / half) * std::tan(fov / 2.0f));
  const float fromVertical = (90.0f - pitch) * engine::Mathf::Deg2Rad;
  const float beta = screenPos.y > half ? fromVertical + a : fromVertical - a;
  const float cosBeta = std::cos(beta);
  // A ray at or above the horizon never reaches the ground.
  if (!(cosBeta > 1e-6f)) return {kNaN, kNaN, kNaN};
  // The ray length is height / cosBeta, and cos(a) projects it onto the view direction to give
  // depth. At height 10, pitch 60 and a 60 degree field of view, mid-screen gives 10 / cos 30 =
  // 11.55 and the top edge gives cos 30 * 10 / cos 60 = 17.32.
  const float depth = std::cos(a) * height / cosBeta;
  if (!std::isfinite(depth) || depth <= 0.0f) return {kNaN, kNaN, kNaN};
  return camera->ScreenToWorldPoint({screenPos.x, screenPos.y, depth});
}

Vector3 MapInteractableController::MapPosition2ScreenPoint(Vector3 world) {
  engine::Camera* camera = SceneCamera();
  return camera != nullptr ? camera->WorldToScreenPoint(world) : world;
}

// Refills the vector with four plane points. Without a camera it returns before the clear, so the
// caller's old contents stay.
void MapInteractableController::InitViewportCorners(std::vector<Vector3>& corners) {
  engine::Camera* camera = SceneCamera();
  if (camera == nullptr) return;
  corners.clear();
  for (const Vector3& corner : kViewportCorners) {
    const engine::Ray ray = camera->ViewportPointToRay(corner);
    float distance = 0.0f;
    m_MapPlane.Raycast(ray, distance);
    corners.push_back(ray.GetPoint(distance));
  }
}

// ---- bounds ----

Vector3 MapInteractableController::CheckCameraPositionInMap(Vector3 position) {
  if (Cvc() == nullptr) return position;
  const float zoom = GetCurrentCameraZoom();
  const Vector3 forward = Cvc()->forward();
  const Vector3 focus = position + forward * zoom;
  const Vector3 lo = m_LimitBounds.min(), hi = m_LimitBounds.max();
  Vector3 clamped = focus;
  // Taking the min and max of both ends keeps std::clamp valid even when a tiny map makes the
  // inset bounds cross over.
  clamped.x = std::clamp(focus.x, std::min(lo.x, hi.x), std::max(lo.x, hi.x));
  clamped.z = std::clamp(focus.z, std::min(lo.z, hi.z), std::max(lo.z, hi.z));
  if (clamped.x != focus.x || clamped.z != focus.z) {
    m_Velocity = Vector3(0, 0, 0);
    return clamped - forward * zoom;
  }
  return position;
}

Vector3 MapInteractableController::CheckCameraPosition(Vector3 position) {
  engine::Camera* camera = SceneCamera();
  if (camera == nullptr || Cvc() == nullptr) return position;
  // The corner rays below are cast from the scene camera, so it has to stand at the candidate
  // position first. It is left there on return.
  camera->node()->SetPosition(position);
  // The allowed overshoot grows with zoom, from 1 at zoom 0 to 30 at zoom 1500; zoom 750 gives
  // 15.5. The z limits use 1.5 times that margin.
  m_CameraBorderOffset = GetValue(0.0f, 1.0f, 1500.0f, 30.0f, GetCurrentCameraZoom());
  const float m = m_CameraBorderOffset;
  const Vector3 lo = m_LimitBounds.min(), hi = m_LimitBounds.max();
  Vector3 correction(0, 0, 0);
  for (const Vector3& corner : kViewportCorners) {
    const engine::Ray ray = camera->ViewportPointToRay(corner);
    float distance = 0.0f;
    m_MapPlane.Raycast(ray, distance);
    const Vector3 p = ray.GetPoint(distance);
    if (p.x > hi.x + m) correction.x = std::min(correction.x, hi.x + m - p.x);
    if (p.x < lo.x - m) correction.x = std::max(correction.x, lo.x - m - p.x);
    if (p.z > hi.z + 1.5f * m) correction.z = std::min(correction.z, hi.z + 1.5f * m - p.z);
    if (p.z < lo.z - 1.5f * m) correction.z = std::max(correction.z, lo.z - 1.5f * m - p.z);
  }
  if (correction.x == 0.0f && correction.z == 0.0f) return position;
  return position + Cvc()->rotation() * correction;
}

bool MapInteractableController::IsValidClickPoint(Vector3 position) const {
  const Vector3 lo = m_LimitBounds.min(), hi = m_LimitBounds.max();
  return position.x >= lo.x && position.x <= hi.x && position.z >= lo.z && position.z <= hi.z;
}

bool MapInteractableController::IsValidDrag(const engine::PointerEventData* eventData) const {
  return eventData != nullptr && InitCompleted && eventData->button == engine::InputButton::Left;
}

// Evaluates the straight line through (x1, y1) and (x2, y2). The result is not clamped, so an x
// outside the two points extrapolates.
float MapInteractableController::GetValue(float x1, float y1, float x2, float y2, float x) {
  if (x1 == x2) throw std::invalid_argument("x1 and x2 cannot be equal (vertical line is not a function)");
  return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

void MapInteractableController::SetOnMapClickEvent(std::shared_ptr<MapClickEvent> event) {
  m_OnMapClickEvent = event ? std::move(event) : std::make_shared<MapClickEvent>();
}

void MapInteractableController::SetOnMapScaleEndEvent(std::shared_ptr<MapScaleEndEvent> event) {
  m_OnMapScaleEndEvent = event ? std::move(event) : std::make_shared<MapScaleEndEvent>();
}

// ---- gestures ----

void MapInteractableController::OnScroll(engine::PointerEventData& eventData) {
  if (!InitCompleted) return;
  // The sign is flipped because Zoom treats a positive delta as zooming out, so a positive scroll
  // moves the camera closer.
  Zoom(-(eventData.scrollDelta.y * m_ScrollSensitivity));
  m_OnMapScaleEndEvent->InvokeGuarded("MapInteractableController.OnMapScaleEndEvent");
  SetCameraPos(GetCameraPosition(), true);
}

void MapInteractableController::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
  if (IsValidDrag(&eventData)) m_Velocity = Vector3(0, 0, 0);
}

void MapInteractableController::OnBeginDrag(engine::PointerEventData& eventData) {
  if (!IsValidDrag(&eventData)) return;
  Dragging = true;
  // Despite its name, this field holds the last pointer position during a drag. Starting from the
  // press position means the first OnDrag also covers the distance moved before the drag was
  // recognised.
  m_PinchPosition = eventData.pressPosition;
  LuaManager::DispatchMessage("MAP_BEGIN_DRAG");
}

void MapInteractableController::OnDrag(engine::PointerEventData& eventData) {
  if (!Dragging || Cvc() == nullptr) return;
  const Vector2 d = eventData.position - m_PinchPosition;
  m_PinchPosition = eventData.position;
  const float height = static_cast<float>(std::max(1, engine::Screen::height()));
  const float ratio = static_cast<float>(engine::Screen::width()) / height;
  // Both axes are negated so the map follows the pointer: dragging right moves the camera left.
  const Vector3 local(-ratio * d.x * m_DragSensitivity, 0.0f, -d.y * m_DragSensitivity);
  const Vector3 world = Cvc()->rotation() * local;
  Move(Cvc()->position() + Vector3(world.x, 0.0f, world.z));
  _longPressTriggered = false;
}

void MapInteractableController::OnEndDrag(engine::PointerEventData& /*eventData*/) {
  if (Dragging) EndDrag();
}

// Reached from OnEndDrag or from LateUpdate when the press has ended; both test Dragging first, so
// a drag ends once. The velocity must be copied before it is cleared, since the glide starts from
// it.
void MapInteractableController::EndDrag() {
  Dragging = false;
  LuaManager::DispatchMessage("MAP_END_DRAG");
  m_DampingStartVelocity = m_Velocity;
  m_DampingTimer = m_LinearDampingDuration;
  m_Velocity = Vector3(0, 0, 0);
}

void MapInteractableController::OnInitializePotentialPinch(engine::TouchEventData& /*eventData*/) {}

float MapInteractableController::PinchDistanceOf(const engine::PinchEventData& eventData) {
  if (eventData.pinchStart == nullptr || eventData.pinchEnd == nullptr) return 0.0f;
  return (eventData.pinchStart->position - eventData.pinchEnd->position).magnitude();
}

void MapInteractableController::OnBeginPinch(engine::PinchEventData& eventData) {
  if (!InitCompleted) return;
  Pinching = true;
  m_PinchDistance = PinchDistanceOf(eventData);
  // The centre is fixed when the pinch begins, and later OnPinch calls zoom around it even if the
  // fingers drift.
  _beginPinchPos = eventData.position();
  LuaManager::DispatchMessage(MAP_BEGIN_ZOOM);
}

void MapInteractableController::OnPinch(engine::PinchEventData& eventData) {
  if (!Pinching) return;
  const float distance = PinchDistanceOf(eventData);
  // Spreading the fingers makes this negative and zooms in: going from 200 to 220 gives -20 before
  // sensitivity is applied.
  const float delta = m_PinchDistance - distance;
  m_PinchDistance = distance;
  PinchZoom(delta, m_PinchSensityvity, _beginPinchPos);
}

void MapInteractableController::OnEndPinch(engine::PinchEventData& /*eventData*/) {
  if (Pinching) EndPinch();
}

void MapInteractableController::EndPinch() {
  Pinching = false;
  // Starts the frame window that WithinPinchDelay tests, so lifting the fingers after a pinch does
  // not count as a click. With an end at frame 100 and a delay of 5, clicks are ignored up to and
  // including frame 105.
  m_EndPinchCount = engine::Time::frameCount();
  m_OnMapScaleEndEvent->InvokeGuarded("MapInteractableController.OnMapScaleEndEvent");
}

void MapInteractableController::OnPointerDown(engine::PointerEventData& eventData) {
  _pressTime = 0.0f;
  _isPressing = true;
  _longPressTriggered = false;
  _longPressStartPos = eventData.position;
}

// A release without dragging ends either as a long press or as a click, never both. The flags are
// cleared last because the choice depends on _longPressTriggered.
void MapInteractableController::OnPointerUp(engine::PointerEventData& eventData) {
  if (!eventData.dragging) {
    if (_longPressTriggered) {
      LongPress("MAP_LONG_PRESS_END");
    } else {
      OnPointerClick(eventData);
    }
  }
  _isPressing = false;
  _pressTime = 0.0f;
  _longPressTriggered = false;
}

bool MapInteractableController::WithinPinchDelay() const {
  return engine::Time::frameCount() <= m_EndPinchCount + m_pinchEndClickDelay;
}

void MapInteractableController::OnPointerClick(engine::PointerEventData& eventData) {
  if (!InitCompleted || Dragging || Pinching || WithinPinchDelay() || eventData.dragging) return;
  engine::Scenode* receiver = eventData.pointerClick.Get();
  // Accepts a click with no recorded receiver, but drops one meant for another node. The object
  // under the pointer must also be on the Map layer.
  if (receiver != nullptr && receiver != node()) return;
  engine::Scenode* under = eventData.pointerCurrentRaycast.node.Get();
  if (under == nullptr || under->layer() != engine::LayerMask::NameToLayer("Map")) return;
  const Vector3 point = ScreenToWorldPoint(eventData.position);
  if (!IsFinite(point)) return;
  m_OnMapClickEvent->InvokeGuarded("MapInteractableController.OnMapClickEvent", point);
}

void MapInteractableController::LongPress(const char* message) {
  if (!InitCompleted || Dragging || Pinching || WithinPinchDelay()) return;
  // Uses the press position for the start and end messages alike, so both report the same screen
  // spot even if the pointer moved slightly.
  const Vector3 point = ScreenToWorldPoint(_longPressStartPos);
  if (!IsFinite(point)) return;
  LuaManager::DispatchMessage(message, point);
}

bool MapInteractableController::PrimaryHeld() {
  if (engine::Input::GetMouseButton(0)) return true;
  if (engine::Input::touchCount() == 0) return false;
  const engine::TouchPhase phase = engine::Input::GetTouch(0).phase;
  return phase != engine::TouchPhase::Ended && phase != engine::TouchPhase::Canceled;
}

void MapInteractableController::LateUpdate() {
  if (!InitCompleted || Cvc() == nullptr) return;
  const float dt = engine::Time::deltaTime();
  // Closes a gesture whose button or first touch is no longer held, even if no end event has
  // arrived. Otherwise Dragging or Pinching would stay set and keep blocking clicks.
  if ((Dragging || Pinching) && !PrimaryHeld()) {
    if (Dragging) EndDrag();
    if (Pinching) EndPinch();
    _isPressing = false;
  }
  if (Dragging) {
    // This is the displacement since the previous LateUpdate, not a speed per second, so the glide
    // adds it to the position directly.
    m_Velocity = Cvc()->position() - m_PrePosition;
  } else if (m_DampingTimer > 0.0f) {
    // Eases the glide out with 3t² - 2t³: a quarter of the way through, s is 0.156 and about 84%
    // of the starting velocity remains; halfway, 50% remains. A damping duration of 0 leaves the
    // timer at 0, so this branch and its division are skipped.
    const float t = std::clamp(1.0f - m_DampingTimer / m_LinearDampingDuration, 0.0f, 1.0f);
    const float s = 3.0f * t * t - 2.0f * t * t * t;
    const Vector3 v = m_DampingStartVelocity * (1.0f - s);
    m_Velocity = v;
    Move(Cvc()->position() + Vector3(v.x, 0.0f, v.z));
    m_DampingTimer -= dt;
    if (m_DampingTimer <= 0.0f) m_DampingStartVelocity = Vector3(0, 0, 0);
  }
  if (_isPressing) {
    _pressTime += dt;
    if (_pressTime >= _longPressThreshold && !_longPressTriggered) {
      // Set before the message goes out so that a press triggers once, even when LongPress
      // declines to send.
      _longPressTriggered = true;
      LongPress("MAP_LONG_PRESS_START");
    }
  }
  const Vector3 position = Cvc()->position();
  const bool wasMoving = Moving;
  // The squared threshold equals a move of 0.00001 units, which filters out rounding noise.
  // m_OnMoveEnd fires on the change from moving to still, not on every idle frame.
  Moving = (position - m_PrePosition).sqrMagnitude() >= 1e-10f;
  if (wasMoving && !Moving) {
    m_OnMoveEnd.InvokeGuarded("MapInteractableController.OnMoveEnd");
    m_Velocity = Vector3(0, 0, 0);
  }
  _CurMoveDistance = (position - m_PrePosition).magnitude();
  // Has to come after the velocity, Moving and distance calculations, which need the previous
  // frame's position.
  m_PrePosition = position;
  if (m_CurrentCameraZoom != m_LastFrameZoom) {
    // Updated before the event fires, so if a listener changes the zoom again, the next frame sees
    // a difference and reports it.
    m_LastFrameZoom = m_CurrentCameraZoom;
    m_OnZoomChg.InvokeGuarded("MapInteractableController.OnZoomChg", m_CurrentCameraZoom);
  }
}

// Registers tuning values and the virtual camera reference; runtime state such as the drag flags
// is left out. The strings are separate from the C++ identifiers, so renaming a member does not
// change its registered name.
void RegisterMapInteractableControllerType() {
  engine::TypeRegistry::Instance()
      .Register<MapInteractableController, engine::Behaviour>("MapInteractableController")
      .Field("m_LensrigVirtualCamera", &MapInteractableController::m_LensrigVirtualCamera)
      .Field("m_ScrollSensitivity", &MapInteractableController::m_ScrollSensitivity)
      .Field("m_DragSensitivity", &MapInteractableController::m_DragSensitivity)
      .Field("m_PinchSensityvity", &MapInteractableController::m_PinchSensityvity)
      .Field("m_CameraZoomRange", &MapInteractableController::m_CameraZoomRange)
      .Field("m_DefaultCameraZoom", &MapInteractableController::m_DefaultCameraZoom)
      .Field("m_LinearDampingDuration", &MapInteractableController::m_LinearDampingDuration)
      .Field("_longPressThreshold", &MapInteractableController::_longPressThreshold);
}

}  // namespace vg::worldmap
