/*
 * Steers a camera rig over a flat map from pointer, wheel and pinch input, script calls and
 * tweens, and reports gestures to Lua as messages carrying world points. Every route ends in a new
 * position of the virtual camera's node or a new lens size, which is then copied to the scene
 * camera. Awake must have taken that node, and OnEnable then derives the limits and the map plane
 * through Init, which opens the gate for dragging, pinching, tapping and LateUpdate. LateUpdate
 * settles each frame: it runs drag, follow or damping, then compares positions to detect the end
 * of movement.
 */
#include "island/camera/IslandInteractableController.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/math/MathJson.h"
#include "engine/math/Mathf.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/GestureSupport.h"
#include "scripting/lua/LuaManager.h"

namespace vg::island {

using engine::Vector2;
using engine::Vector3;
using scripting::LuaManager;

namespace {

// Neighbouring entries share an edge of the view, so the points from InitViewportCorners walk
// round the visible part of the map in this order.
constexpr Vector3 kViewportCorners[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
// Local to the node: a 100 x 100 square that ComputeLimitBounds takes when no bound points are
// set.
constexpr Vector3 kDefaultBoundPoints[] = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The ray's point at its distance to the plane; a miss gives the origin (parallel) or a point
// behind it.
Vector3 PlanePoint(const engine::Plane& plane, const engine::Ray& ray) {
  float distance = 0.0f;
  plane.Raycast(ray, distance);
  return ray.GetPoint(distance);
}

// Moves `intensity` and `direction` for a point inside the edge bands of a W x H screen.
void CheckEdgeIntensity(float px, float py, float w, float h, float tx, float ty, Vector3& direction,
                        float& intensity) {
  // Both axes divide by the smaller band. On a 1920 x 1080 screen with bands of 192 and 108, m is
  // 108, so px = 84 already gives (192 - 84) / 108 = 1, well before the left edge.
  const float m = std::min(tx, ty);
  if (px < tx) {
    // Added rather than assigned, because EdgeScroll runs several points through the same vector:
    // points at opposite edges cancel out, while the strongest intensity is kept.
    direction.x -= 1.0f;
    intensity = std::max(intensity, (tx - px) / m);
  } else if (px > w - tx) {
    direction.x += 1.0f;
    intensity = std::max(intensity, (px - (w - tx)) / m);
  }
  if (py < ty) {
    direction.z -= 1.0f;
    intensity = std::max(intensity, (ty - py) / m);
  } else if (py > h - ty) {
    direction.z += 1.0f;
    intensity = std::max(intensity, (py - (h - ty)) / m);
  }
  intensity = std::min(intensity, 1.0f);
}

}  // namespace

// The events exist from construction on, so OnDestroy can clear them without a null test. The
// plane is the ground y = 0 until Init replaces it.
IslandInteractableController::IslandInteractableController()
    : m_MapPlane(Vector3::up, Vector3::zero),
      m_OnMapClickEvent(std::make_shared<MapClickEvent>()),
      m_OnMapScaleEndEvent(std::make_shared<MapScaleEndEvent>()) {}

// ---- set-up ----

void IslandInteractableController::Awake() {
  engine::LensrigVirtualCamera* vcam = m_LensrigVirtualCamera.Get();
  if (vcam == nullptr) {
    engine::Debug::LogError(
        "IslandInteractableController: m_LensrigVirtualCamera is not assigned! Please assign it in the Inspector.");
    return;
  }
  // Taken once: assigning another virtual camera later changes whose lens is used, but does not by
  // itself change the node that is moved.
  m_CVCTransform = engine::Ref<engine::Scenode>(vcam->node());
}

void IslandInteractableController::OnEnable() {
  // Enabling selects orthographic mode, where zoom means lens size. The perspective branches
  // below, where zoom is the distance to the map, run only if this flag is switched off
  // afterwards.
  if (engine::LensrigVirtualCamera* vcam = m_LensrigVirtualCamera.Get()) vcam->m_Lens.Orthographic = true;
  SyncSceneCamera();
  // Must come before Init, which receives these limits and sizes the box collider from them.
  ComputeLimitBounds();
  if (const auto* box = node()->GetComponent<engine::BoxCollider>()) {
    Init(node()->TransformPoint(box->center()), node()->up(), m_LimitBounds);
  } else {
    Init(Vector3::zero, Vector3::up, m_LimitBounds);
  }
}

void IslandInteractableController::ComputeLimitBounds() {
  if (m_BoundPoints.empty()) m_BoundPoints.assign(std::begin(kDefaultBoundPoints), std::end(kDefaultBoundPoints));
  // Starts inverted so that the first point replaces both ends. The result is a world-aligned box:
  // with the default points, an unscaled and unrotated node at x = 100 gives x from 50 to 150 and
  // z from -50 to 50, while a turned node gives the larger box around its turned square.
  Vector3 lo(std::numeric_limits<float>::max(), 0, std::numeric_limits<float>::max());
  Vector3 hi(kLowest, 0, kLowest);
  for (const Vector3& local : m_BoundPoints) {
    const Vector3 p = node()->TransformPoint(local);
    lo = {std::min(lo.x, p.x), 0.0f, std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), 0.0f, std::max(hi.z, p.z)};
  }
  m_LimitBounds.SetMinMax(lo, hi);
}

void IslandInteractableController::Init(Vector3 position, Vector3 normal, const engine::Bounds& bounds) {
  m_MapPlane = engine::Plane(normal, position);
  m_LimitBounds = bounds;
  if (auto* box = node()->GetComponent<engine::BoxCollider>()) {
    // Extents are half sizes: limits with extents of 50 in x and z give a slab of 100 x 0.1 x 100
    // before the offset is added.
    const Vector3 size = bounds.extents * 2.0f;
    box->SetSize({size.x + _colliderSizeOffset.x, 0.1f, size.z + _colliderSizeOffset.y});
  }
  InitCompleted = true;
}

// Only the scene camera goes back to perspective; the virtual camera's lens keeps its flag.
void IslandInteractableController::OnDisable() {
  if (engine::Camera* camera = SceneCamera()) camera->SetOrthographic(false);
}

void IslandInteractableController::OnDestroy() {
  KillCameraTween();
  m_OnMapClickEvent->Clear();
  m_OnMapScaleEndEvent->Clear();
  m_OnZoomChg.Clear();
  m_OnMoveEnd.Clear();
  m_FollowTarget.Reset();
  // The virtual camera is a separate object, so its follow target is released here rather than
  // left to outlast this controller.
  if (engine::LensrigVirtualCamera* vcam = m_LensrigVirtualCamera.Get()) vcam->SetFollow(nullptr);
}

// The main camera is looked up again whenever the kept reference yields null. The result can still
// be null, so callers test it.
engine::Camera* IslandInteractableController::SceneCamera() {
  if (m_SceneCamera.Get() == nullptr) m_SceneCamera = engine::Ref<engine::Camera>(engine::Camera::main());
  return m_SceneCamera.Get();
}

// True also proves that the virtual camera exists, which is why callers dereference it right after
// this test.
bool IslandInteractableController::IsOrthographic() const {
  const engine::LensrigVirtualCamera* vcam = m_LensrigVirtualCamera.Get();
  return vcam != nullptr && vcam->m_Lens.Orthographic;
}

// The scene camera takes the virtual camera's place and lens at once, so conversions through it
// agree with the rig within the frame.
void IslandInteractableController::SyncSceneCamera() {
  engine::Camera* camera = SceneCamera();
  engine::LensrigVirtualCamera* vcam = m_LensrigVirtualCamera.Get();
  if (camera == nullptr || vcam == nullptr || Cvc() == nullptr) return;
  camera->node()->SetPosition(Cvc()->position());
  camera->node()->SetRotation(Cvc()->rotation());
  camera->SetOrthographic(vcam->m_Lens.Orthographic);
  camera->SetOrthographicSize(vcam->m_Lens.OrthographicSize);
}

void IslandInteractableController::PlaceCameras(Vector3 position) {
  if (Cvc() == nullptr) return;
  Cvc()->SetPosition(position);
  SyncSceneCamera();
}

// Neither clamps nor raises the zoom event. The orthographic zoom tween calls this on each step,
// so its listeners hear only the final value.
void IslandInteractableController::SetLensSize(float size) {
  if (engine::LensrigVirtualCamera* vcam = m_LensrigVirtualCamera.Get()) vcam->m_Lens.OrthographicSize = size;
  SyncSceneCamera();
}

// ---- zoom ----

float IslandInteractableController::ZoomAt(Vector3 position) const {
  // Measures along the view direction, not straight down: a camera 50 above a level map with a
  // pitch of 30 degrees is 50 / sin 30 = 100 away.
  if (Cvc() == nullptr) return 0.0f;
  float distance = 0.0f;
  m_MapPlane.Raycast(engine::Ray(position, Cvc()->forward()), distance);
  return distance;
}

// Reading also refreshes m_CurrentCameraZoom. Without a camera node the last stored value is
// returned.
float IslandInteractableController::GetCurrentCameraZoom() {
  if (Cvc() == nullptr) return m_CurrentCameraZoom;
  m_CurrentCameraZoom = IsOrthographic() ? m_LensrigVirtualCamera->m_Lens.OrthographicSize : ZoomAt(Cvc()->position());
  return m_CurrentCameraZoom;
}

Vector3 IslandInteractableController::SetCameraZoomInternal(float zoom) {
  if (Cvc() == nullptr) return Vector3::zero;
  if (IsOrthographic()) {
    SetLensSize(zoom);
  } else {
    // Positive when moving closer: going from 100 to 80 moves the camera 20 forward. Unlike
    // SetCameraPos, this changes the height too.
    const float d = GetCurrentCameraZoom() - zoom;
    PlaceCameras(Cvc()->position() + Cvc()->forward() * d);
  }
  m_CurrentCameraZoom = zoom;
  m_OnZoomChg.InvokeGuarded("IslandInteractableController.OnZoomChg", zoom);
  return Cvc()->position();
}

Vector3 IslandInteractableController::SetCameraZoom(float distance) {
  // Comparisons rather than std::clamp: a scene range with min above max still gives a value.
  const Vector2 range = CameraZoomRange();
  // With an inverted range the upper value wins: (10, 5) turns 7 into 10 and then into 5.
  if (distance < range.x) distance = range.x;
  if (distance > range.y) distance = range.y;
  return SetCameraZoomInternal(distance);
}

// A value outside the range lasts until the next clamped call, such as one from Zoom, pulls it
// back.
Vector3 IslandInteractableController::SetCameraZoomNoClamp(float zoom) { return SetCameraZoomInternal(zoom); }

// Also becomes the zoom that RestZoom returns to, replacing one remembered by SetZoomMax.
void IslandInteractableController::SetZoomDefault() {
  m_PreCameraZoom = IsOrthographic() ? m_DefaultOrthographicSize : m_DefaultCameraZoom;
  SetCameraZoom(m_PreCameraZoom);
}

void IslandInteractableController::SetZoomMax() {
  // Remembered before the change so that RestZoom can undo it. A second call in a row remembers
  // the maximum itself.
  m_PreCameraZoom = GetCurrentCameraZoom();
  SetCameraZoom(CameraZoomRange().y);
}

void IslandInteractableController::RestZoom() { SetCameraZoom(m_PreCameraZoom); }

// Ignored in perspective mode, where the number would be taken as a distance.
void IslandInteractableController::SetOrthographicSize(float size) {
  if (IsOrthographic()) SetCameraZoom(size);
}

// Sets the range of the current mode only, and leaves the present zoom as it is until the next
// clamped change.
void IslandInteractableController::SetZoomRange(Vector2 range) {
  (IsOrthographic() ? m_OrthographicSizeRange : m_CameraZoomRange) = range;
}

void IslandInteractableController::Zoom(float delta) {
  if (Cvc() == nullptr) return;
  if (IsOrthographic()) {
    SetCameraZoom(m_LensrigVirtualCamera->m_Lens.OrthographicSize + delta);
    return;
  }
  // Backing away by delta and measuring again gives the present distance plus delta, so 100 with a
  // delta of 5 becomes 105. A positive delta zooms out in both modes.
  m_scaleDistance = ZoomAt(Cvc()->position() - Cvc()->forward() * delta);
  SetCameraZoom(m_scaleDistance);
}

// ---- placement ----

Vector3 IslandInteractableController::GetCameraPosition() const {
  return Cvc() != nullptr ? Cvc()->position() : Vector3::zero;
}

// The limits apply to the point looked at, not to the camera. With a camera at (0, 50, 0) pitched
// 45 degrees towards +z, the look point is (0, 0, 50); a z limit of 40 moves that point back by 10
// and the camera with it, to (0, 50, -10).
Vector3 IslandInteractableController::CheckCameraPositionInMap(Vector3 position) {
  if (Cvc() == nullptr) return position;
  const float z0 = IsOrthographic() ? ZoomAt(position) : GetCurrentCameraZoom();
  const Vector3 forward = Cvc()->forward();
  const Vector3 look = position + forward * z0;
  const Vector3 lo = m_LimitBounds.min(), hi = m_LimitBounds.max();
  Vector3 clamped = look;
  if (clamped.x < lo.x) clamped.x = lo.x;
  if (clamped.x > hi.x) clamped.x = hi.x;
  if (clamped.z < lo.z) clamped.z = lo.z;
  if (clamped.z > hi.z) clamped.z = hi.z;
  if (clamped.x != look.x || clamped.z != look.z) m_Velocity = Vector3::zero;
  // Inside the limits the argument is returned unchanged, so repeated checks add no rounding
  // drift.
  if ((clamped - look).sqrMagnitude() < 1e-10f) return position;
  return clamped - forward * z0;
}

void IslandInteractableController::SetCameraPos(Vector3 position, bool isCheck) {
  if (Cvc() == nullptr) return;
  if (isCheck) position = CheckCameraPositionInMap(position);
  // Keeps the present height whatever y was passed, so panning on a level map does not alter a
  // perspective zoom.
  PlaceCameras({position.x, Cvc()->position().y, position.z});
}

void IslandInteractableController::Move(Vector3 position) { SetCameraPos(position, true); }

void IslandInteractableController::SetCameraMoveDelta(Vector3 delta) {
  if (Cvc() == nullptr) return;
  // The delta is in the camera's own axes. Dropping y after the rotation shortens a forward step
  // by the cosine of the pitch: at 60 degrees, a z of 1 moves the view 0.5 over the ground.
  const Vector3 rotated = Cvc()->rotation() * delta;
  Move(Cvc()->position() + Vector3(rotated.x, 0.0f, rotated.z));
}

// Finds the camera position that shows mapPoint at the chosen spot of the screen. With the camera
// at (0, 50, 0) and that spot now hitting (0, 0, 30), a mapPoint of (10, 0, 40) gives (10, 50,
// 10). Cvc() must not be null here; the callers test it.
Vector3 IslandInteractableController::MapTarget(Vector3 mapPoint, float offsetYPercent) {
  const Vector3 camera = Cvc()->position();
  engine::Camera* scene = SceneCamera();
  if (std::fabs(offsetYPercent) > 0.0001f && scene != nullptr) {
    // The ray comes from the scene camera but the position from the rig, so the two must agree
    // before they are combined.
    SyncSceneCamera();
    const Vector3 hit = PlanePoint(m_MapPlane, scene->ViewportPointToRay({0.5f, 0.5f - offsetYPercent, 0.0f}));
    return mapPoint + (camera - hit);
  }
  return mapPoint - Cvc()->forward() * ZoomAt(camera);
}

void IslandInteractableController::SetMapPosition(Vector3 position, bool isCheckCamPos, float offsetYPercent) {
  if (Cvc() == nullptr) return;
  const Vector3 target = MapTarget(position, offsetYPercent);
  SetCameraPos({target.x, Cvc()->position().y, target.z}, isCheckCamPos);
}

void IslandInteractableController::SetFollowTarget(engine::Scenode* target, float height) {
  m_FollowTarget = engine::Ref<engine::Scenode>(target);
  m_FollowHeight = height;
  // The height is a zoom value, clamped to the range. Zero or less leaves the zoom alone, here and
  // in UpdateFollowTarget.
  if (target != nullptr && height > 0.0f) SetCameraZoom(height);
  if (engine::LensrigVirtualCamera* vcam = m_LensrigVirtualCamera.Get()) vcam->SetFollow(target);
}

void IslandInteractableController::UpdateFollowTarget() {
  engine::Scenode* target = m_FollowTarget.Get();
  if (target == nullptr || Cvc() == nullptr) return;
  // Backs off from the target along the view direction by the present distance, which puts it at
  // the screen centre unless the limits shift the view.
  const Vector3 c = CheckCameraPositionInMap(target->position() - Cvc()->forward() * ZoomAt(Cvc()->position()));
  PlaceCameras({c.x, Cvc()->position().y, c.z});
  if (m_FollowHeight > 0.0f && std::fabs(m_CurrentCameraZoom - m_FollowHeight) > 0.01f) SetCameraZoom(m_FollowHeight);
}

// ---- tweens ----

void IslandInteractableController::TweenPosition(Vector3 position, float speed, Callback callback,
                                                 float offsetYPercent) {
  if (Cvc() == nullptr) return;
  // Clamped before the tween starts, so the duration covers the distance really travelled: 50
  // units at speed 25 give 2.
  const Vector3 c = CheckCameraPositionInMap(MapTarget(position, offsetYPercent));
  const Vector3 end(c.x, Cvc()->position().y, c.z);
  SyncSceneCamera();
  if (speed <= 0.0f) speed = m_TweenMoveSpeed;
  const float duration = (end - Cvc()->position()).magnitude() / speed;
  // The tween may outlive this controller, so its steps look the controller up through the
  // reference instead of holding a bare pointer.
  engine::Ref<IslandInteractableController> self(this);
  engine::Tweens::Move(Cvc(), end, duration)
      .OnUpdate([self] {
        if (IslandInteractableController* me = self.Get()) me->SyncSceneCamera();
      })
      .OnComplete([callback] {
        if (callback) callback();
      });
}

void IslandInteractableController::TweenZoom(float targetZoom, float speed, Callback callback) {
  if (Cvc() == nullptr) return;
  if (speed <= 0.0f) speed = m_TweenZoomSpeed;
  // The target is not clamped to the zoom range, unlike in SetCameraZoom.
  const float current = GetCurrentCameraZoom();
  const float duration = std::fabs(current - targetZoom) / speed;
  engine::Ref<IslandInteractableController> self(this);
  // Shared by both kinds of tween: the state and zoom event come first, then the caller's
  // callback, then the scale-end event. None of it runs if the controller is gone.
  auto finish = [self, targetZoom, callback] {
    IslandInteractableController* me = self.Get();
    if (me == nullptr) return;
    me->m_CurrentCameraZoom = targetZoom;
    me->SyncSceneCamera();
    me->m_OnZoomChg.InvokeGuarded("IslandInteractableController.OnZoomChg", targetZoom);
    if (callback) callback();
    me->m_OnMapScaleEndEvent->InvokeGuarded("IslandInteractableController.OnMapScaleEndEvent");
  };
  if (IsOrthographic()) {
    // Not bound to the transform: KillCameraTween leaves it running.
    engine::Tweens::Float(current, targetZoom, duration, [self](float size) {
      if (IslandInteractableController* me = self.Get()) me->SetLensSize(size);
    }).OnComplete(finish);
    return;
  }
  engine::Tweens::Move(Cvc(), Cvc()->position() + Cvc()->forward() * (current - targetZoom), duration)
      .OnUpdate([self] {
        if (IslandInteractableController* me = self.Get()) me->SyncSceneCamera();
      })
      .OnComplete(finish);
}

void IslandInteractableController::TweenPosAndCameraZoom(Vector3 position, float targetZoom, float moveSpeed,
                                                         float zoomSpeed, Callback callback, float offsetYPercent) {
  engine::Ref<IslandInteractableController> self(this);
  // Runs in sequence: the zoom starts once the move has completed, and the callback is handed on
  // so that it runs after both.
  TweenPosition(
      position, moveSpeed,
      [self, targetZoom, zoomSpeed, callback] {
        if (IslandInteractableController* me = self.Get()) me->TweenZoom(targetZoom, zoomSpeed, callback);
      },
      offsetYPercent);
}

// Reaches the tweens bound to the camera node: position moves and perspective zooms.
void IslandInteractableController::KillCameraTween() {
  if (Cvc() != nullptr) engine::Tweens::Kill(Cvc());
}

// ---- conversions ----

Vector3 IslandInteractableController::ScreenToWorldPoint(Vector3 screenPos) {
  engine::Camera* camera = SceneCamera();
  if (camera == nullptr || Cvc() == nullptr) return Vector3::zero;
  SyncSceneCamera();
  const Vector3 cameraPosition = Cvc()->position();
  const float h = cameraPosition.y;
  const float pitch = Cvc()->eulerAngles().x;
  const float half = static_cast<float>(engine::Screen::height()) / 2.0f;
  // The angle between the view axis and straight down: a pitch of 60 degrees gives 30.
  const float fromVertical = (90.0f - pitch) * engine::Mathf::Deg2Rad;
  // On the horizon the formula divides by zero: the point is the camera's, as for a ray miss.
  constexpr float kFlat = 1e-6f;
  if (std::fabs(std::cos(fromVertical)) < kFlat) return cameraPosition;
  const float d = h / std::cos(fromVertical);
  const float t = std::fabs((screenPos.y - half) / half);
  // The angle of the pixel's row off the view axis; t is 0 at mid-screen and 1 at the top or
  // bottom edge, and d cancels out.
  const float a = std::atan(t * d * std::tan(camera->fieldOfView() * engine::Mathf::Deg2Rad / 2.0f) / d);
  const float s = screenPos.y > half ? a : -a;
  const float c = std::cos(s + fromVertical);
  if (std::fabs(c) < kFlat) return cameraPosition;
  // The ray's length h / c, projected onto the view axis. With h = 50, a pitch of 60 and a field
  // of view of 60 degrees, the top edge has a = 30, so c = cos 60 = 0.5, the ray is 100 long and
  // the depth is 100 x cos 30 = 86.6.
  const float depth = std::cos(a) * h / c;
  if (!std::isfinite(depth)) return cameraPosition;
  const Vector3 point = camera->ScreenToWorldPoint({screenPos.x, screenPos.y, depth});
  return IsFinite(point) ? point : cameraPosition;
}

Vector3 IslandInteractableController::ScreenToMapPoint(Vector2 screenPos) {
  engine::Camera* camera = SceneCamera();
  if (camera == nullptr || Cvc() == nullptr) return Vector3::zero;
  SyncSceneCamera();
  return PlanePoint(m_MapPlane, camera->ScreenPointToRay({screenPos.x, screenPos.y, 0.0f}));
}

Vector3 IslandInteractableController::MapPosition2ScreenPoint(Vector3 world) {
  engine::Camera* camera = SceneCamera();
  return camera != nullptr ? camera->WorldToScreenPoint(world) : world;
}

void IslandInteractableController::InitViewportCorners(std::vector<Vector3>& corners) {
  engine::Camera* camera = SceneCamera();
  // Without a camera the caller's list keeps its old content; otherwise it is replaced by four
  // points.
  if (camera == nullptr) return;
  corners.clear();
  for (const Vector3& corner : kViewportCorners) corners.push_back(PlanePoint(m_MapPlane, camera->ViewportPointToRay(corner)));
}

// ---- gestures ----

void IslandInteractableController::Send(const char* message, Vector2 screenPos) {
  LuaManager::DispatchMessage(message, ScreenToWorldPoint({screenPos.x, screenPos.y, 0.0f}));
}

// The delay counts frames: a pinch ending in frame 100 with a delay of 5 blocks taps up to frame
// 105, so lifting the fingers does not register as a click.
bool IslandInteractableController::TapGate() const {
  return InitCompleted && !Dragging && !Pinching &&
         engine::Time::frameCount() > m_EndPinchCount + m_pinchEndClickDelay;
}

void IslandInteractableController::LongPress(const char* message) {
  // Reports where the press began, not where the pointer is now.
  if (TapGate()) Send(message, _longPressStartPos);
}

void IslandInteractableController::OnPointerDown(engine::PointerEventData& eventData) {
  _pressTime = 0.0f;
  _isPressing = true;
  _longPressTriggered = false;
  _longPressStartPos = eventData.position;
  Send("ZIRE_ISLAND_MAP_DOWN", eventData.position);
}

void IslandInteractableController::OnPointerUp(engine::PointerEventData& eventData) {
  Send("ZIRE_ISLAND_MAP_UP", eventData.position);
  if (!eventData.dragging) {
    // Must run before the flags are reset below. A long press is followed by the normal click as
    // well.
    if (_longPressTriggered) LongPress("ZIRE_ISLAND_MAP_LONG_PRESS_END");
    OnPointerClick(eventData);
  }
  _isPressing = false;
  _pressTime = 0.0f;
  _longPressTriggered = false;
}

void IslandInteractableController::OnPointerClick(engine::PointerEventData& eventData) {
  const std::int64_t frame = engine::Time::frameCount();
  // OnPointerUp calls this directly, so a second call within the frame is dropped. The frame is
  // used up even when the tap gate then refuses the click.
  if (frame == m_LastClickFrame) return;
  m_LastClickFrame = frame;
  if (!TapGate() || eventData.dragging) return;
  const Vector3 point = ScreenToWorldPoint({eventData.position.x, eventData.position.y, 0.0f});
  m_OnMapClickEvent->InvokeGuarded("IslandInteractableController.OnMapClickEvent", point);
  LuaManager::DispatchMessage("ZIRE_ISLAND_MAP_CLICK", point);
}

void IslandInteractableController::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
  if (m_CanDrag && InitCompleted && eventData.button == engine::InputButton::Left) m_Velocity = Vector3::zero;
}

void IslandInteractableController::OnBeginDrag(engine::PointerEventData& eventData) {
  if (!m_CanDrag || !InitCompleted || eventData.button != engine::InputButton::Left) return;
  Dragging = true;
  m_FollowTarget.Reset();
  // Starts from the press rather than the current position, so the first direct move includes the
  // distance covered before the drag was recognised.
  m_PinchPosition = eventData.pressPosition;
  Send("ZIRE_ISLAND_MAP_BEGIN_DRAG", eventData.position);
}

void IslandInteractableController::OnDrag(engine::PointerEventData& eventData) {
  if (!Dragging) return;
  m_CurrentDragPosition = eventData.position;
  if (m_CurrentDragMode == IslandDragMode::Direct && IsOrthographic()) {
    // World units per pixel: the view is twice the lens size high, so size 10 on a 1000 pixel
    // screen gives 0.02.
    const float k = 2.0f * m_LensrigVirtualCamera->m_Lens.OrthographicSize /
                    static_cast<float>(std::max(1, engine::Screen::height()));
    const Vector2 d = eventData.position - m_PinchPosition;
    m_PinchPosition = eventData.position;
    // Negated so that the map follows the finger. SetCameraMoveDelta scales z by the cosine of the
    // pitch; at 45 degrees the factor 2 leaves 2 x cos 45 = 1.41, which equals 1 / sin 45, the
    // stretch of a screen row on the ground.
    SetCameraMoveDelta({-k * d.x, 0.0f, -2.0f * k * d.y});
  }
  m_TouchMapPosition = ScreenToWorldPoint({eventData.position.x, eventData.position.y, 0.0f});
  LuaManager::DispatchMessage("ZIRE_ISLAND_MAP_DRAG", m_TouchMapPosition);
  _longPressTriggered = false;
}

void IslandInteractableController::OnEndDrag(engine::PointerEventData& /*eventData*/) {
  if (Dragging) EndDrag();
}

void IslandInteractableController::EndDrag() {
  Dragging = false;
  m_HasDragObjectRect = false;
  LuaManager::DispatchMessage("ZIRE_ISLAND_MAP_END_DRAG");
  // Must be saved before m_Velocity is cleared, as LateUpdate fades out from this value. A
  // duration of 0 leaves the timer at 0 and skips the fade.
  m_DampingStartVelocity = m_Velocity;
  m_DampingTimer = m_LinearDampingDuration;
  m_Velocity = Vector3::zero;
}

void IslandInteractableController::OnScroll(engine::PointerEventData& eventData) {
  // Negated so that a positive scroll with a positive sensitivity zooms in.
  Zoom(-(eventData.scrollDelta.y * m_ScrollSensitivity));
  m_OnMapScaleEndEvent->InvokeGuarded("IslandInteractableController.OnMapScaleEndEvent");
  SetCameraPos(GetCameraPosition(), true);
}

void IslandInteractableController::OnInitializePotentialPinch(engine::TouchEventData& /*eventData*/) {}

void IslandInteractableController::OnBeginPinch(engine::PinchEventData& eventData) {
  if (!InitCompleted) return;
  m_FollowTarget.Reset();
  Pinching = true;
  m_PinchDistance = engine::PinchFingerDistance(eventData);
  _beginPinchPos = eventData.position();
  LuaManager::DispatchMessage(ZIRE_ISLAND_MAP_BEGIN_ZOOM);
}

void IslandInteractableController::OnPinch(engine::PinchEventData& eventData) {
  if (!Pinching || Cvc() == nullptr) return;
  const float distance = engine::PinchFingerDistance(eventData);
  // Negative when the fingers spread: going from 300 to 320 gives -20, which zooms in.
  const float delta = m_PinchDistance - distance;
  m_PinchDistance = distance;
  // Keeps the map point under the pinch's starting position in place. If it reads (10, 0, 5)
  // before the zoom and (8, 0, 4) after, the camera moves by (2, 0, 1).
  const Vector3 before = ScreenToMapPoint(_beginPinchPos);
  Zoom(delta * m_PinchSensityvity);
  const Vector3 after = ScreenToMapPoint(_beginPinchPos);
  SetCameraPos(Cvc()->position() + Vector3(before.x - after.x, 0.0f, before.z - after.z), true);
}

void IslandInteractableController::OnEndPinch(engine::PinchEventData& /*eventData*/) {
  if (Pinching) EndPinch();
}

void IslandInteractableController::EndPinch() {
  Pinching = false;
  m_EndPinchCount = engine::Time::frameCount();
  m_OnMapScaleEndEvent->InvokeGuarded("IslandInteractableController.OnMapScaleEndEvent");
}

void IslandInteractableController::EdgeScroll() {
  Vector3 direction = Vector3::zero;
  float intensity = 0.0f;
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const float tx = m_EdgeThreshold * w, ty = m_EdgeThreshold * h;
  CheckEdgeIntensity(m_CurrentDragPosition.x, m_CurrentDragPosition.y, w, h, tx, ty, direction, intensity);
  // Two opposite corners cover all four sides, so a dragged object reaching an edge scrolls the
  // map even when the pointer has not got there.
  if (m_HasDragObjectRect) {
    const engine::Rect& r = m_DragObjectScreenRect;
    CheckEdgeIntensity(r.xMin(), r.yMin(), w, h, tx, ty, direction, intensity);
    CheckEdgeIntensity(r.xMax(), r.yMax(), w, h, tx, ty, direction, intensity);
  }
  if (direction.sqrMagnitude() < 1e-10f) return;
  // Scrolling starts at a fifth of the full speed at the inner border of the band; an intensity of
  // 0.5 gives 0.6.
  const float factor = 0.2f + 0.8f * std::clamp(intensity, 0.0f, 1.0f);
  const float speed = m_EdgeMoveSpeed * factor;
  const float c = std::cos(Cvc()->eulerAngles().x * engine::Mathf::Deg2Rad);
  // Undoes the shortening in SetCameraMoveDelta: at a pitch of 60 degrees z is doubled. Looking
  // almost straight down, the cosine nears zero and the scale stays 1.
  const float zScale = c > 0.01f ? 1.0f / c : 1.0f;
  const float length = direction.magnitude();
  // Normalised so that a corner scrolls no faster than a side before z is scaled.
  const Vector3 n = length > 1e-5f ? direction / length : Vector3::zero;
  Vector3 delta = n * (speed * engine::Time::deltaTime());
  delta.z *= zScale;
  SetCameraMoveDelta(delta);
  // The map has moved under a pointer that may be at rest, so its world point is worked out and
  // sent again.
  m_TouchMapPosition = ScreenToWorldPoint({m_CurrentDragPosition.x, m_CurrentDragPosition.y, 0.0f});
  LuaManager::DispatchMessage("ZIRE_ISLAND_MAP_DRAG", m_TouchMapPosition);
}

void IslandInteractableController::LateUpdate() {
  if (!InitCompleted || Cvc() == nullptr) return;
  const float dt = engine::Time::deltaTime();
  // Ends gestures whose end event did not arrive. This comes first so that the rest of the frame
  // no longer treats them as running.
  if ((Dragging || Pinching) && !engine::PrimaryPointerHeld()) {
    if (Dragging) EndDrag();
    if (Pinching) EndPinch();
    _isPressing = false;
  }
  if (Dragging) {
    // A displacement per frame, not per second, which is why the damping below adds it without
    // multiplying by dt.
    m_Velocity = Cvc()->position() - m_PrePosition;
    if (m_CurrentDragMode == IslandDragMode::EdgeTrigger) EdgeScroll();
  } else if (m_FollowTarget.Get() != nullptr) {
    UpdateFollowTarget();
  } else if (m_DampingTimer > 0.0f) {
    // Runs from 0 to 1 as the timer runs down, smoothed by s. Halfway through, t and s are both
    // 0.5 and half the starting velocity is left.
    const float t = std::clamp(1.0f - m_DampingTimer / m_LinearDampingDuration, 0.0f, 1.0f);
    const float s = t * t * (3.0f - 2.0f * t);
    m_Velocity = m_DampingStartVelocity * (1.0f - s);
    Move(Cvc()->position() + Vector3(m_Velocity.x, 0.0f, m_Velocity.z));
    m_DampingTimer -= dt;
    if (m_DampingTimer <= 0.0f) m_DampingStartVelocity = Vector3::zero;
  }
  if (_isPressing) {
    _pressTime += dt;
    if (_pressTime >= _longPressThreshold && !_longPressTriggered) {
      // Set before sending, so the start message is tried once when the threshold is passed, even
      // if the tap gate blocks it.
      _longPressTriggered = true;
      LongPress("ZIRE_ISLAND_MAP_LONG_PRESS_START");
    }
  }
  const Vector3 position = Cvc()->position();
  const bool moved = (position - m_PrePosition).sqrMagnitude() >= 1e-10f;
  // Fires in the first still frame after movement, not on each still frame, because Moving is
  // updated just below.
  if (Moving && !moved) {
    m_OnMoveEnd.InvokeGuarded("IslandInteractableController.OnMoveEnd");
    m_Velocity = Vector3::zero;
  }
  Moving = moved;
  _CurMoveDistance = (position - m_PrePosition).magnitude();
  // Must stay last: the velocity, the movement test and the distance above all compare with the
  // previous frame's position.
  m_PrePosition = position;
}

void RegisterIslandInteractableControllerType() {
  using C = IslandInteractableController;
  // Each field is registered under its own string, so renaming a member does not change the
  // registered name. The pinch click delay and the collider offset are not registered here.
  engine::TypeRegistry::Instance()
      .Register<C, engine::Behaviour>("IslandInteractableController")
      .Field("m_LensrigVirtualCamera", &C::m_LensrigVirtualCamera)
      .Field("m_SceneCamera", &C::m_SceneCamera)
      .Field("m_TweenMoveSpeed", &C::m_TweenMoveSpeed)
      .Field("m_TweenZoomSpeed", &C::m_TweenZoomSpeed)
      .Field("m_EdgeThreshold", &C::m_EdgeThreshold)
      .Field("m_EdgeMoveSpeed", &C::m_EdgeMoveSpeed)
      .Field("_longPressThreshold", &C::_longPressThreshold)
      .Field("m_ScrollSensitivity", &C::m_ScrollSensitivity)
      .Field("m_PinchSensityvity", &C::m_PinchSensityvity)
      .Field("m_CameraZoomRange", &C::m_CameraZoomRange)
      .Field("m_OrthographicSizeRange", &C::m_OrthographicSizeRange)
      .Field("m_DefaultCameraZoom", &C::m_DefaultCameraZoom)
      .Field("m_DefaultOrthographicSize", &C::m_DefaultOrthographicSize)
      .Field("m_LinearDampingDuration", &C::m_LinearDampingDuration)
      .Field("m_BoundPoints", &C::m_BoundPoints);
}

}  // namespace vg::island
