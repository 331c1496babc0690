/*
 * Moves a camera over a flat ground plane. Each frame Update lets the current mode (pointer input,
 * edge drag or follow) move it, then LimitCheck pulls the viewed ground point back inside the
 * limit polygon. Distances run along the forward ray to m_Land, and stepwise moves go through
 * setTransPosition, which reports position changes. A setting must be loaded first, as it supplies
 * plane, polygon and zoom range. m_Speed links the steps: dragging sets it, Inertia spends it, and
 * a press, a move to a target or a limit correction clears it.
 */
#include "worldrender/cameras/CameraController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/messaging/Messenger.h"
#include "core/runtime/PerRuntime.h"
#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/log/Logger.h"
#include "engine/log/ProcessReset.h"
#include "engine/loop/Time.h"
#include "engine/math/MathJson.h"
#include "engine/math/Mathf.h"
#include "engine/object/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scenode.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IPointerTargetQueries.h"
#include "engine/ui/RectTransform.h"
#include "worldrender/cameras/CameraHFovAdaptor.h"
#include "worldrender/cameras/LensrigSwirlPath.h"
#include "worldrender/cameras/PolygonWinding.h"

namespace vg::worldrender {

using engine::Input;
using engine::Mathf;
using engine::Quaternion;
using engine::Ray;
using engine::Vector2;
using engine::Vector3;

namespace {

// The plane cameras of one runtime: the first one created and the switch that stops them all.
class PlaneCameraState final : public core::PerRuntime<PlaneCameraState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() { *this = PlaneCameraState(); }

  engine::Ref<CameraController> instance;
  bool enabled = true;
};

// A limit correction below this (squared) is no correction.
constexpr float kLimitMovedSqr = 9.9999994e-11f;
// A pan faster than this (units per second) counts as a move.
constexpr float kMovedSpeed = 1.0f;
// Longer names of a follow mode's exit message are refused.
constexpr std::size_t kMaxExitEventName = 256;

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

// The signed angle of a finger vector against (-1, 0), in degrees.
float TwistAngle(Vector2 v) {
  // Vector2::Angle is unsigned (0 to 180), so y supplies the sign: (0, 1) gives 90, (0, -1) gives
  // -90 and (-1, 0) gives 0.
  const float angle = Vector2::Angle(v, Vector2(-1.0f, 0.0f));
  return v.y < 0.0f ? -angle : angle;
}

}  // namespace

// ---- runtime state ----

CameraController* CameraController::Instance() {
  const PlaneCameraState* state = PlaneCameraState::TryGet();
  return state != nullptr ? state->instance.Get() : nullptr;
}

bool CameraController::Enabled() {
  const PlaneCameraState* state = PlaneCameraState::TryGet();
  // Without any state the switch reads as on.
  return state == nullptr || state->enabled;
}

void CameraController::SetEnabled(bool value) { PlaneCameraState::Get().enabled = value; }

void CameraController::ClearStateWithoutRuntime() { PlaneCameraState::ClearDetached(); }

void CameraController::Awake() {
  PlaneCameraState& state = PlaneCameraState::Get();
  // A controller created while the first one lives leaves it in place; once that one is gone, the
  // next Awake takes over.
  if (state.instance.Get() == nullptr) state.instance = engine::Ref<CameraController>(this);
}

void CameraController::OnDestroy() {
  m_MoveTween.Kill();
  m_RotateTween.Kill();
  m_LengthTween.Kill();
}

void CameraController::Start() {
  m_IsMoveView = false;
  Camera();
  m_CurSettingIndex = 0;
  // Options filled in before Start take precedence over the paths. A path that fails to load is
  // skipped, so later settings move down: with the second of three missing, the third gets index
  // 1.
  if (SettingOptions.empty()) {
    for (const std::string& path : m_SettingOptionPaths) {
      engine::Ref<CameraSettingData> asset = engine::Resources::Load<CameraSettingData>(path);
      if (asset == nullptr) {
        engine::Debug::LogWarning("[CameraController] no CameraSettingData at resources path \"" + path + "\"", this);
        continue;
      }
      SettingOptions.push_back(asset);
    }
  }
  if (SettingOptions.empty()) {
    engine::Debug::LogError("[CameraController] no camera settings; the camera stays where it is", this);
    m_WarnedNoSettings = true;
    return;
  }
  if (SettingOptions.size() < 2) {
    engine::Debug::LogWarning("[CameraController] only one camera setting; starting with it instead of the second", this);
    TryRefreshSetting(0);
    return;
  }
  TryRefreshSetting(1);
}

// ---- settings ----

const CameraSettingFields& CameraController::Settings() const {
  // Default fields stand in while nothing is loaded, so callers need no null check; HasSettings
  // tells the two cases apart. Being static, they outlive the returned reference.
  static const CameraSettingFields kNone;
  const CameraSettingData* data = m_SettingData.Get();
  return data != nullptr ? *data : kNone;
}

void CameraController::TryRefreshSetting(int index) {
  // The index alone is not enough: Start presets it to 0 before anything is loaded, and
  // TryRefreshSetting(0) must still get through.
  if (index == m_CurSettingIndex && HasSettings()) return;
  if (index < 0 || index >= static_cast<int>(SettingOptions.size()) || SettingOptions[index].Get() == nullptr) {
    engine::Debug::LogWarning("[CameraController] no camera setting at index " + std::to_string(index) + " (of " +
                            std::to_string(SettingOptions.size()) + ")",
                        this);
    return;
  }
  m_CurSettingIndex = index;
  m_SettingData = SettingOptions[index];
  // The order matters: ApplySetting supplies the plane that distances are measured against, then
  // the camera goes to its starting distance, and RotateCamera(-1) measures that distance to find
  // the tilt. Only the pose that results is recorded as the initial one.
  ApplySetting();
  CheckAndMoveToTargetDistance(Settings().cameraBeginLength, false, false);
  RotateCamera(-1.0f);
  m_RegistInitPos = node()->position();
  registInitRotation = node()->eulerAngles();
  SetInitPosition(true, kAnimTime);
}

void CameraController::ApplySetting() {
  const CameraSettingFields& settings = Settings();
  // A working copy: UpdateRay may reverse it, while the setting itself changes only in
  // UpdateAndSaveLimitData.
  m_LimitPosition = settings.limitPosition;
  m_Land = engine::Plane(Vector3::up, settings.planePosition);
  UpdateRay();
}

void CameraController::UpdateRay() {
  if (m_LimitPosition.size() >= 3 && TwiceSignedArea(m_LimitPosition) > 0.0f) {
    // The check keeps the inside on the right of every edge; the other winding would push every
    // view point onto the edges.
    engine::Debug::LogWarning("[CameraController] the limit polygon of " + std::to_string(m_LimitPosition.size()) +
                            " points is wound with its inside on the left; using it reversed",
                        this);
    std::reverse(m_LimitPosition.begin(), m_LimitPosition.end());
  }
  m_LimitRay.clear();
  const std::size_t n = m_LimitPosition.size();
  // Points (x, y) become ground positions (x, 0, y). The modulo closes the polygon: with four
  // points, edge 3 runs from point 3 back to point 0. Directions have unit length because
  // LimitCheck uses a dot product with them as a distance along the edge.
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 a = m_LimitPosition[i];
    const Vector2 b = m_LimitPosition[(i + 1) % n];
    m_LimitRay.emplace_back(Vector3(a.x, 0.0f, a.y), Vector3(b.x - a.x, 0.0f, b.y - a.y).normalized());
  }
}

void CameraController::UpdateAndSaveLimitData() {
  // Stored before UpdateRay, so the setting keeps the points in their edited order even if the
  // working copy is reversed next.
  if (CameraSettingData* data = m_SettingData.Get()) data->limitPosition = m_LimitPosition;
  UpdateRay();
  engine::Debug::Log("保存边界信息成功", this);
}

// ---- the ground ----

bool CameraController::RaycastLand(const Ray& ray, float& enter) const { return m_Land.Raycast(ray, enter); }

Vector3 CameraController::GetLandIntersectionByRay(const Ray& ray) const {
  float enter = 0.0f;
  // The hit result is ignored and the distance left in enter is used as it is; if that is 0, the
  // ray's origin comes back. Code that must notice a miss calls RaycastLand itself.
  RaycastLand(ray, enter);
  return ray.GetPoint(enter);
}

engine::Camera* CameraController::Camera() {
  if (engine::Camera* cached = m_Cam.Get()) return cached;
  m_Cam = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
  return m_Cam.Get();
}

Ray CameraController::ScreenRay(Vector2 screen) {
  engine::Camera* camera = Camera();
  // Without a camera every screen point maps to the forward ray, so pointer position has no
  // effect.
  if (camera == nullptr) return Ray(node()->position(), node()->forward());
  return camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
}

Ray CameraController::GetCameraForwardRay() { return Ray(node()->position(), node()->forward()); }

float CameraController::GetCameraForwardToLandDistance() {
  float enter = 0.0f;
  RaycastLand(GetCameraForwardRay(), enter);
  return enter;
}

Vector3 CameraController::ScreenPositionToPlanePosition(Vector2 pos) { return GetLandIntersectionByRay(ScreenRay(pos)); }

Vector3 CameraController::GetMouseInputPoistion() { return ScreenPositionToPlanePosition(Input::mousePosition()); }

std::vector<Ray> CameraController::GetCameraFourHornRay() {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // The corners come in rows, not around the border; to draw an outline, swap the last two.
  return {ScreenRay({0, 0}), ScreenRay({w, 0}), ScreenRay({0, h}), ScreenRay({w, h})};
}

float CameraController::GetMarginLengthByIndex(int i) const {
  const int n = static_cast<int>(m_LimitPosition.size());
  if (n == 0 || i < 0 || i >= n) return 0.0f;
  return Vector2::Distance(m_LimitPosition[i], m_LimitPosition[(i + 1) % n]);
}

int CameraController::CheckCameraZoomDistance(float distance) const {
  // Both limits count as inside: -1 means too near, 1 too far and 0 within range.
  if (distance < Settings().cameraMinLength) return -1;
  if (distance > Settings().cameraMaxLength) return 1;
  return 0;
}

float CameraController::GetCurrLandAngle(float distance) const {
  const CameraSettingFields& s = Settings();
  const float span = s.CameraBeginRotationDistance - s.cameraMinLength;
  // The tilt grows with distance. With cameraMinLength 10 and CameraBeginRotationDistance 30, a
  // distance of 20 gives t = 0.5, halfway between the two angles, and from 30 on the angle stays
  // at maxAnglar. A zero span would divide by zero, so it takes maxAnglar at once.
  const float t = span != 0.0f ? Mathf::Clamp01((distance - s.cameraMinLength) / span) : 1.0f;
  return s.minAnglar + (s.maxAnglar - s.minAnglar) * t;
}

engine::IPointerTargetQueries* CameraController::InputModule() {
  engine::EventSystem* system = engine::EventSystem::current();
  if (system == nullptr) return nullptr;
  // Null when the current module does not offer these queries; PointerOverDraggable then answers
  // false.
  return dynamic_cast<engine::IPointerTargetQueries*>(system->currentInputModule());
}

// ---- movement requests ----

void CameraController::setTransPosition(Vector3 pos, bool isAnim, Callback callback) {
  // While switched off, the request is dropped whole: no move and no callback.
  if (!Enabled()) return;
  if (isAnim) {
    // No handle is kept, so StopTween and BeforeMove act only on the tweens that SetInitPosition
    // starts.
    engine::Tweens::Move(node(), pos, kAnimTime).SetTarget(this).OnComplete(std::move(callback));
  } else {
    node()->SetPosition(pos);
  }
  // Positions are compared by whole units, so small moves stay quiet: x from 3.2 to 3.9 reports
  // nothing, 3.9 to 4.1 does. The cast cuts toward zero, so -0.5 and 0.5 share a cell. An animated
  // move reports its target's cell at once, as it starts.
  const int x = static_cast<int>(pos.x);
  const int y = static_cast<int>(pos.y);
  const int z = static_cast<int>(pos.z);
  if (x != m_currGridPointX || y != m_currGridPointY || z != m_currGridPointZ) {
    // Stored before the callbacks run, so a callback that moves the camera again is compared with
    // the new cell.
    m_currGridPointX = x;
    m_currGridPointY = y;
    m_currGridPointZ = z;
    m_cameraPosChangeFunc.InvokeGuarded("CameraController.CameraPosChangeFunc");
  }
  if (!isAnim && callback) {
    try {
      callback();
    } catch (const std::exception& error) {
      engine::Debug::LogError(std::string("[CameraController] move callback failed: ") + error.what(), this);
    }
  }
}

void CameraController::SetInitPosition(bool isAnim, float animTime) {
  if (!Enabled()) return;
  // Stops an earlier return to the initial pose, so that two tweens do not pull on the same node.
  m_MoveTween.Kill();
  m_RotateTween.Kill();
  if (!isAnim) {
    node()->SetPositionAndRotation(m_RegistInitPos, getRegistInitQuaternion());
    NotifyRotation();
    return;
  }
  m_MoveTween = engine::Tweens::Move(node(), m_RegistInitPos, animTime).SetTarget(this);
  m_RotateTween = engine::Tweens::RotateQuaternion(node(), getRegistInitQuaternion(), animTime).SetTarget(this);
}

void CameraController::BeforeMove() {
  // If the return to the initial pose is still running, it is finished at once. MoveToTargetPos
  // calls this before it reads the forward direction, which would otherwise belong to a
  // half-turned camera.
  if (!m_MoveTween.IsPlaying()) return;
  m_MoveTween.Kill();
  m_RotateTween.Kill();
  node()->SetPositionAndRotation(m_RegistInitPos, getRegistInitQuaternion());
}

bool CameraController::StopTween() {
  // Unlike BeforeMove, this leaves the camera where the tween had brought it. The result speaks
  // for the position tween alone.
  const bool wasMoving = m_MoveTween.IsPlaying();
  if (wasMoving) m_MoveTween.Kill();
  if (m_RotateTween.IsPlaying()) m_RotateTween.Kill();
  return wasMoving;
}

void CameraController::ResetCameraSpeed() { m_Speed = Vector3::zero; }

void CameraController::MoveToTargetPos(Vector3 targetPos, bool isAnim, Callback callback) {
  BeforeMove();
  m_Speed = Vector3::zero;
  const Vector3 forward = node()->forward();
  // A level view never reaches the camera's height from the target.
  if (std::fabs(forward.y) < 1e-6f) return;
  // Keeps the camera's height and shifts it so that the view axis runs through the target. At
  // height 10 with forward (0, -0.8, 0.6) and a target at the origin, s is -10 / -0.8 = 12.5 and
  // the new position is (0, 10, -7.5).
  const float s = (targetPos.y - node()->position().y) / forward.y;
  setTransPosition(targetPos - forward * s, isAnim, std::move(callback));
}

void CameraController::MoveCameraToTargetLength(float length, bool isAnim) {
  float enter = 0.0f;
  const Ray axis = GetCameraForwardRay();
  if (!RaycastLand(axis, enter)) return;
  // Slides along the view axis: the ground point ahead stays put and only its distance becomes
  // length.
  setTransPosition(axis.GetPoint(enter) - axis.direction() * length, isAnim, {});
}

// Returns false when the distance had to be limited, though the camera still moves. With a range
// of 10 to 50, asking for 60 moves it to 50; isMustToDistance skips the range.
bool CameraController::CheckAndMoveToTargetDistance(float toDistance, bool isMustToDistance, bool isAnim) {
  if (!isMustToDistance) {
    const int side = CheckCameraZoomDistance(toDistance);
    if (side != 0) {
      MoveCameraToTargetLength(side < 0 ? Settings().cameraMinLength : Settings().cameraMaxLength, isAnim);
      return false;
    }
  }
  MoveCameraToTargetLength(toDistance, isAnim);
  return true;
}

float CameraController::RotateCamera(float distance) {
  // -1 is a marker for "measure the current distance", not a length.
  if (distance == -1.0f) distance = GetCameraForwardToLandDistance();
  const float target = GetCurrLandAngle(distance);
  const Vector3 forward = node()->forward();
  // The tilt is the angle between the view and its own projection on the ground. It is unsigned,
  // so the difference below relies on a camera that looks down.
  const float current = Vector3::Angle(forward, Vector3::ProjectOnPlane(forward, Vector3::up));
  float enter = 0.0f;
  const Ray axis = GetCameraForwardRay();
  if (!RaycastLand(axis, enter)) return target;
  // Turning about the ground point ahead keeps both that point and its distance; from 40 to a
  // target of 55 degrees it turns by 15.
  RotateAround(axis.GetPoint(enter), node()->right(), target - current);
  return target;
}

void CameraController::ZoomCamera(float offset, float speed, Vector2 inputPosition) {
  if (offset == 0.0f || !m_ZoomActive) {
    m_CameraIsZoom = false;
    return;
  }
  m_CameraIsZoom = true;
  float enter = 0.0f;
  const Ray before = ScreenRay(inputPosition);
  if (!RaycastLand(before, enter)) return;
  const Vector3 grabbed = before.GetPoint(enter);
  // A positive offset moves away from the ground: distance 30, offset 2 and speed 3 ask for 36.
  const float distance = GetCameraForwardToLandDistance() + offset * speed;
  // Distance first, then tilt: both shift the ground under the pointer, so the pointer correction
  // has to come last, with a freshly cast ray.
  CheckAndMoveToTargetDistance(distance, false, false);
  RotateCamera(distance);
  if (Settings().ZoomIsCameraCenter) return;
  // Keep the grabbed ground point under the pointer, at the camera's height.
  const Ray after = ScreenRay(inputPosition);
  const Vector3 dir = after.direction();
  if (std::fabs(dir.y) < 1e-6f) return;
  // A pure shift keeps the ray's direction, so the camera can be placed by going back from the
  // grabbed point along dir until its present height is reached.
  const float t = (grabbed.y - node()->position().y) / dir.y;
  setTransPosition(grabbed - dir * t, false, {});
}

void CameraController::RotateAroundWithCenter(float deltaAngle) {
  // Zero turns nothing: it stores the ground point at the screen centre as the pivot. Other angles
  // turn about the stored pivot, so a gesture has to begin with a call of 0.
  if (!m_RotateAroundIsEnable) return;
  if (deltaAngle != 0.0f) {
    RotateAround(m_ScreenCenterPos, Vector3::up, deltaAngle);
    return;
  }
  engine::Camera* camera = Camera();
  if (camera == nullptr) return;
  const Ray centre = camera->ViewportPointToRay(Vector3(0.5f, 0.5f, 0.0f));
  float enter = 0.0f;
  if (RaycastLand(centre, enter)) m_ScreenCenterPos = centre.GetPoint(enter);
}

void CameraController::RotateAround(Vector3 point, Vector3 axis, float angle) {
  if (!Enabled()) return;
  node()->RotateAround(point, axis, angle);
  NotifyRotation();
}

void CameraController::NotifyRotation() {
  m_cameraRotationChangeFunc.InvokeGuarded("CameraController.CameraRotationChangeFunc");
}

void CameraController::TweenToTargetAndLength(Vector3 targetPos, float length, float duration) {
  TweenToTargetPosAndRotationInitRotation(targetPos, initRotation, length, duration);
}

void CameraController::TweenToTarget(Vector3 targetPos, float length, float duration) {
  TweenToTargetAndLength(targetPos, length, duration);
}

void CameraController::TweenToTargetPosAndRotationInitRotation(Vector3 targetPos, Vector3 rotation, float length,
                                                               float duration) {
  // initVector points from the target to the camera and only its direction counts. The rotation is
  // not derived from it, so the two must agree for the camera to face the target.
  TweenToTargetPosAndRotation(targetPos + initVector.normalized() * length, rotation, duration);
}

void CameraController::TweenToTargetPosAndRotation(Vector3 cameraPosition, Vector3 rotation, float duration) {
  if (!Enabled()) return;
  // These tweens drive the node directly, so the controller's position and rotation callbacks stay
  // silent during the flight.
  engine::Tweens::Move(node(), cameraPosition, duration).SetTarget(this);
  engine::Tweens::RotateQuaternion(node(), Quaternion::Euler(rotation), duration).SetTarget(this);
}

void CameraController::TweenPositionStepwise(Vector3 end, float duration, Callback callback) {
  const Vector3 start = node()->position();
  // TweenToLength and TweenBack share this tween, so starting one ends the other.
  m_LengthTween.Kill();
  engine::Ref<CameraController> self(this);
  // Each step goes through setTransPosition, so the position callbacks fire on the way.
  m_LengthTween = engine::Tweens::Float(0.0f, 1.0f, duration,
                                        [self, start, end](float t) {
                                          // The tween may outlast the controller, so the reference
                                          // is checked at every step.
                                          if (CameraController* alive = self.Get()) {
                                            alive->setTransPosition(Vector3::LerpUnclamped(start, end, t), false, {});
                                          }
                                        })
                      .SetTarget(this)
                      .OnComplete(std::move(callback));
}

void CameraController::TweenToLength(float length, float duration, Callback callback) {
  if (!Enabled()) return;
  // The way back for TweenBack, one level deep: a second call before it overwrites the position.
  // The rotation is not recorded.
  prePos = node()->position();
  float enter = 0.0f;
  const Ray axis = GetCameraForwardRay();
  if (!RaycastLand(axis, enter)) return;
  TweenPositionStepwise(axis.GetPoint(enter) - axis.direction() * length, duration, std::move(callback));
}

void CameraController::TweenBack() {
  if (!Enabled()) return;
  TweenPositionStepwise(prePos, 1.0f, {});
}

void CameraController::ResetCameraHeight() { MoveCameraToTargetLength(Settings().cameraMaxLength, true); }

// ---- modes ----

void CameraController::RegisterFollowExit(const std::string& exitEventName) {
  // Without a name no message ends the mode, and ExitFollowMode has to be called directly.
  if (exitEventName.empty()) return;
  if (exitEventName.size() > kMaxExitEventName) {
    engine::Debug::LogWarning("[CameraController] a follow mode's exit message name of " +
                                  std::to_string(exitEventName.size()) + " bytes is longer than " +
                                  std::to_string(kMaxExitEventName) + "; only ExitFollowMode ends this follow",
                              this);
    return;
  }
  const auto handler = engine::Delegate<void()>::Bind(*this, &CameraController::ExitFollowMode);
  try {
    // Once per name: an earlier registration of this controller is taken out first.
    try {
      core::Messenger::RemoveListener<>(exitEventName, handler);
    } catch (const core::Messenger::ListenerException&) {
      // Nothing registered under the name yet.
    }
    core::Messenger::AddListener<>(exitEventName, handler);
  } catch (const core::Messenger::ListenerException& error) {
    // A refused registration only warns; EnterFollowMode still switches the mode.
    engine::Debug::LogWarning("[CameraController] follow mode cannot end at \"" + exitEventName + "\": " + error.what(), this);
  }
}

void CameraController::EnterFollowMode(Vector3 targetPos, const std::string& exitEventName) {
  // Cleared because FollowStep prefers a live target to the fixed point.
  m_FollowTarget = engine::Ref<engine::Scenode>();
  m_FollowTarPos = targetPos;
  EnterFollowMode(exitEventName);
}

void CameraController::EnterFollowMode(engine::Scenode* target, const std::string& exitEventName) {
  m_FollowTarget = engine::Ref<engine::Scenode>(target);
  EnterFollowMode(exitEventName);
}

void CameraController::EnterFollowMode(const std::string& exitEventName) {
  RegisterFollowExit(exitEventName);
  m_CameraMoveType = CameraMoveType::Follow;
}

void CameraController::ExitFollowMode() {
  m_FollowTarget = engine::Ref<engine::Scenode>();
  m_CameraMoveType = CameraMoveType::Normal;
}

void CameraController::SetCameraNormalType() { m_CameraMoveType = CameraMoveType::Normal; }
void CameraController::SetCameraScreenMarginDragType() { m_CameraMoveType = CameraMoveType::ScreenMarginDrag; }

void CameraController::CameraPosChangeFunc(engine::Delegate<void()> callback) {
  // Replaces all position callbacks, including those joined through AddCameraPosChangeFunc; the
  // rotation variant below does the same.
  m_cameraPosChangeFunc.Clear();
  m_cameraPosChangeFunc.Add(std::move(callback));
}
void CameraController::CameraRotationChangeFunc(engine::Delegate<void()> callback) {
  m_cameraRotationChangeFunc.Clear();
  m_cameraRotationChangeFunc.Add(std::move(callback));
}
void CameraController::AddCameraPosChangeFunc(engine::Delegate<void()> callback) {
  m_cameraPosChangeFunc.Add(std::move(callback));
}
void CameraController::AddCameraRotationChangeFunc(engine::Delegate<void()> callback) {
  m_cameraRotationChangeFunc.Add(std::move(callback));
}

// ---- the frame ----

void CameraController::Update() {
  if (!Enabled() || !HasSettings()) return;
  m_IsCanMove = true;
  switch (m_CameraMoveType) {
    case CameraMoveType::Follow: FollowStep(); break;
    case CameraMoveType::ScreenMarginDrag: EdgeStep(); break;
    case CameraMoveType::Normal: NormalStep(); break;
  }
  // Runs after the mode's step, so input, follow and edge drag all pass the same limit.
  LimitCheck();
}

bool CameraController::PointerOverDraggable(int pointerId, bool withId) {
  engine::IPointerTargetQueries* module = InputModule();
  if (module == nullptr) return false;
  const bool draggable = withId ? module->IsPointerOverScenodeDraggable(pointerId) : module->IsPointerOverScenodeDraggable();
  if (!draggable) return false;
  engine::Scenode* hit = withId ? module->GetLastRaycastResult(pointerId) : module->GetLastRaycastResult();
  // Only a hit on an interface element, one with a RectTransform, holds the camera back; over a
  // draggable object in the world it keeps its input.
  return hit != nullptr && hit->GetComponent<engine::RectTransform>() != nullptr;
}

void CameraController::NormalStep() {
  if (engine::EventSystem::current() == nullptr) return;
  bool takes = true;
  if (Input::touchSupported()) {
    if (Input::touchCount() > 0) {
      const engine::Touch first = Input::GetTouch(0);
      // Only the first frame of a touch is tested, so a pan that began on the ground goes on when
      // the finger crosses the interface. The mouse branch below tests on every frame.
      takes = !(first.phase == engine::TouchPhase::Began && PointerOverDraggable(first.fingerId, true));
    }
    if (takes) TouchHandling();
  } else {
    takes = !PointerOverDraggable(0, false);
    if (takes) MouseHandling();
  }
  if (takes) {
    Inertia();
  } else {
    // m_Speed is left as it is, so a glide pauses while input is withheld rather than ending.
    m_IsMoved = false;
    m_IsCanMove = false;
  }
}

void CameraController::BeginPan(Vector2 screen, int fingerId) {
  const Ray ray = ScreenRay(screen);
  float enter = 0.0f;
  if (!RaycastLand(ray, enter)) return;
  m_CameraIsMove = true;
  m_IsMoveView = true;
  m_PanFingerId = fingerId;
  // A press stops the glide.
  m_Speed = Vector3::zero;
  m_StartLength = enter;
  // The ground point under the press; DragTo keeps it under the pointer for the whole pan.
  m_MoveStartLandPosition = ray.origin() + ray.direction().normalized() * m_StartLength;
}

void CameraController::DragTo(Vector2 screen) {
  if (!m_IsMoveView) return;
  const Ray pointer = ScreenRay(screen);
  // Recast from the node's own position, because a screen ray need not start there and the result
  // has to be a position for the node.
  const Ray fromCamera(node()->position(), pointer.direction());
  float t = 0.0f;
  if (!RaycastLand(fromCamera, t)) return;
  m_CurrLandPosition = fromCamera.GetPoint(t);
  const Vector3 old = node()->position();
  // Moves the camera by the grabbed point minus the point now under the pointer: grabbed at x = 1
  // and now at x = 3, it moves by -2. Both points lie on the plane, so the height stays.
  const Vector3 next = m_MoveStartLandPosition - fromCamera.direction().normalized() * t;
  const float dt = engine::Time::deltaTime();
  // The speed left for Inertia after release: 0.5 units in 0.02 seconds give 25 per second. A
  // frame without elapsed time gives zero instead of a division by zero.
  m_Speed = dt > 0.0f ? Flat(next - old) / dt : Vector3::zero;
  if (m_Speed.magnitude() > kMovedSpeed) m_IsMoved = true;
  setTransPosition(next, false, {});
}

void CameraController::TouchHandling() {
  const int count = Input::touchCount();
  if (count == 2) {
    // Ends the pan, so the finger that remains after a pinch does not drag until a new touch
    // begins.
    m_IsMoveView = false;
    const Vector2 first = Input::GetTouch(0).position;
    const Vector2 second = Input::GetTouch(1).position;
    // The first frame of a pinch only records where the fingers are; without it the zoom would
    // jump from the previous gesture's positions.
    if (!m_ZoomActive) {
      m_LastZoomPositions1 = first;
      m_LastZoomPositions2 = second;
      m_ZoomActive = true;
      // The twist turns about the ground point at the screen centre as the gesture starts.
      RotateAroundWithCenter(0.0f);
      return;
    }
    // Positive when the fingers close: from 200 to 180 pixels gives 20, which zooms out.
    const float offset =
        Vector2::Distance(m_LastZoomPositions1, m_LastZoomPositions2) - Vector2::Distance(first, second);
    ZoomCamera(offset, Settings().ZoomSpeedTouch, second);
    const float twist = TwistAngle(m_LastZoomPositions2 - m_LastZoomPositions1) - TwistAngle(second - first);
    // TwistAngle jumps between 180 and -180 as the fingers cross that direction; the clamp keeps
    // such a frame from turning the view far.
    RotateAroundWithCenter(Mathf::Clamp(twist, -kMaxTwistDegrees, kMaxTwistDegrees));
    m_LastZoomPositions1 = first;
    m_LastZoomPositions2 = second;
    return;
  }
  if (count == 1) {
    m_ZoomActive = false;
    const engine::Touch touch = Input::GetTouch(0);
    const int height = engine::Screen::height();
    // Touches in the bottom strip are ignored, and a pan entering it stands still. The height test
    // guards the division.
    if (height > 0 && touch.position.y / static_cast<float>(height) < kBottomDeadZone) return;
    if (touch.phase == engine::TouchPhase::Began) {
      BeginPan(touch.position, touch.fingerId);
    } else if (touch.phase == engine::TouchPhase::Moved && touch.fingerId == m_PanFingerId) {
      DragTo(touch.position);
    }
    return;
  }
  // No finger, or three and more, ends both gestures. m_Speed is kept, so the glide goes on after
  // release.
  m_IsMoveView = false;
  m_ZoomActive = false;
  m_CameraIsMove = false;
  m_IsMoved = false;
}

void CameraController::MouseHandling() {
  const Vector2 mouse = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    BeginPan(mouse, engine::PointerInputModule::kMouseLeftId);
  } else if (Input::GetMouseButtonUp(0)) {
    m_IsMoveView = false;
    // With speed left, the camera counts as moving until Inertia has used it up.
    if (m_Speed == Vector3::zero) m_CameraIsMove = false;
    m_IsMoved = false;
  } else if (Input::GetMouseButton(0)) {
    DragTo(mouse);
  }
  if (Input::GetMouseButton(2)) {
    // The twist turns about the ground point at the screen centre as the button goes down, and
    // the mouse counts as still on that frame.
    if (Input::GetMouseButtonDown(2)) {
      RotateAroundWithCenter(0.0f);
      m_lastMouseX = mouse.x;
    }
    RotateAroundWithCenter(mouse.x > m_lastMouseX ? kMaxTwistDegrees : -kMaxTwistDegrees);
    m_lastMouseX = mouse.x;
  }
  // ZoomCamera works only during an active gesture, a flag that touch input raises for a pinch.
  // The wheel has no such phase, so the flag is up just for this call.
  m_ZoomActive = true;
  ZoomCamera(Input::GetAxis("Mouse ScrollWheel"), Settings().zoomSpeedMouse, mouse);
  m_ZoomActive = false;
}

void CameraController::Inertia() {
  if (m_IsMoveView || m_Speed == Vector3::zero) return;
  const float dt = engine::Time::deltaTime();
  // Damping takes a fixed amount per second: speed 10 with damp 20 is 8 after 0.1 seconds. The
  // test below stops the glide before the length turns negative and reverses it.
  const float length = m_Speed.magnitude() - Settings().damp * dt;
  if (length <= 0.0f) {
    m_Speed = Vector3::zero;
    m_CameraIsMove = false;
  } else {
    m_Speed = m_Speed.normalized() * length;
  }
  setTransPosition(node()->position() + m_Speed * dt, false, {});
}

void CameraController::EdgeStep() {
  Vector2 pointer;
  if (Input::touchSupported()) {
    if (Input::touchCount() != 1) return;
    pointer = Input::GetTouch(0).position;
  } else {
    if (!Input::GetMouseButton(0)) return;
    pointer = Input::mousePosition();
  }
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  // The margin is a fraction of the screen: 0.1 of a width of 1000 is a band of 100 pixels on each
  // side.
  const float marginX = ScreenMarginValue * static_cast<float>(width);
  const float marginY = ScreenMarginValue * static_cast<float>(height);
  const bool nearEdge = pointer.x < marginX || pointer.x > static_cast<float>(width) - marginX ||
                        pointer.y < marginY || pointer.y > static_cast<float>(height) - marginY;
  if (!nearEdge) return;
  float underPointer = 0.0f;
  float underCentre = 0.0f;
  const Ray toPointer = ScreenRay(pointer);
  const Ray toCentre = ScreenRay(Vector2(static_cast<float>(width / 2), static_cast<float>(height / 2)));
  if (!RaycastLand(toPointer, underPointer) || !RaycastLand(toCentre, underCentre)) return;
  // Points on the ground from the view's centre toward the pointer. It is normalized below, so the
  // speed is the same however far out the pointer is: 50 units per second over 0.02 seconds move
  // it by 1.
  const Vector3 v = toPointer.GetPoint(underPointer) - toCentre.GetPoint(underCentre);
  setTransPosition(node()->position() + v.normalized() * (engine::Time::deltaTime() * static_cast<float>(ScreenSpeedValue)),
                   false, {});
}

void CameraController::FollowStep() {
  engine::Scenode* target = m_FollowTarget.Get();
  // A live target takes precedence; when there is none, the camera holds to the point given last.
  MoveToTargetPos(target != nullptr ? target->position() : m_FollowTarPos, false, {});
}

void CameraController::LimitCheck() {
  if (m_LimitRay.empty()) return;
  float enter = 0.0f;
  const Ray axis = GetCameraForwardRay();
  if (!RaycastLand(axis, enter)) return;
  const Vector3 start = axis.GetPoint(enter);
  Vector3 p = start;
  for (const Ray& edge : m_LimitRay) {
    const Vector3 o = edge.origin();
    const Vector3 e = edge.direction();
    const Vector3 d = p - o;
    // A negative cross product means the point is on the outer, left side of the edge, and it is
    // projected onto the edge's line. For an edge from the origin along +z, (-2, 0, 5) becomes (0,
    // 0, 5). Later edges test the moved point, which handles corners. Each edge cuts off a whole
    // half-plane, so the polygon has to be convex.
    if (e.z * d.x - e.x * d.z < 0.0f) p = o + e * Vector3::Dot(e, d);
  }
  const Vector3 correction = p - start;
  // Rounding leaves tiny differences for a point lying on an edge; without this test they would
  // cancel the glide on every frame.
  if (correction.sqrMagnitude() < kLimitMovedSqr) return;
  m_Speed = Vector3::zero;
  // The rotation is unchanged, so shifting the camera shifts the viewed point by the same amount;
  // the height is left alone.
  setTransPosition(node()->position() + Flat(correction), false, {});
}

// ---- registration ----

void RegisterPlaneCameraTypes() {
  RegisterCameraSettingDataType();
  RegisterCameraHFovAdaptorTypes();
  RegisterLensrigSwirlPathType();
  engine::TypeRegistry::Instance()
      .Register<CameraController, engine::Behaviour>("CameraController")
      .Field("m_SettingOptionPaths", &CameraController::m_SettingOptionPaths)
      .Field("ScreenMarginValue", &CameraController::ScreenMarginValue)
      .Field("ScreenSpeedValue", &CameraController::ScreenSpeedValue)
      .Field("initVector", &CameraController::initVector)
      .Field("initRotation", &CameraController::initRotation);
  engine::RegisterProcessReset("CameraController", &CameraController::ClearStateWithoutRuntime);
}

}  // namespace vg::worldrender
