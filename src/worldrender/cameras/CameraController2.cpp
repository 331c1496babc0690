/*
 * Turns requests for a strategy camera into changes of a rig's look point and of its transposer's
 * rolls and zoom, and tells callers when they are done. Requests reach the rig through vcam(),
 * which finds the rig, transposer and movable provider once and records their values as the home
 * pose. An instant request writes the values directly, while an animated one starts a recentering
 * and parks its callback in one of three slots. CameraUpdated, subscribed between OnEnable and
 * OnDisable, compares the camera's pose with the last reported one and empties the slots whose
 * recentering has ended. A state object per runtime holds the controllers that Instance() chooses
 * from and the cached answer of the draggable-UI query.
 */
#include "worldrender/cameras/CameraController2.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "core/log/GLog.h"
#include "core/runtime/PerRuntime.h"
#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigCore.h"
#include "engine/input/Input.h"
#include "engine/log/Logger.h"
#include "engine/log/ProcessReset.h"
#include "engine/loop/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/IPointerTargetQueries.h"
#include "engine/ui/RectTransform.h"
#include "worldrender/cameras/LensrigRTSForceMovableProvider.h"
#include "worldrender/cameras/LensrigRTSFreeLook.h"
#include "worldrender/cameras/LensrigRTSTransposer.h"

namespace vg::worldrender {

using engine::Vector3;

namespace {

// The facade's state of one runtime: the enabled controllers in enabling order, the per-frame
// answer of the draggable-UI query with the pointer data and hit list it reuses, and the switch
// that makes that query always false.
class CameraControllerState final : public core::PerRuntime<CameraControllerState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() { *this = CameraControllerState(); }

  std::vector<engine::Ref<CameraController2>> controllers;
  // Starts at -1, which no frame count from zero upwards equals, so the first query is computed
  // and not taken from lastResult.
  std::int64_t lastFrameCount = -1;
  bool lastResult = false;
  // The event system that cachedEventData was built for; when another one becomes current, the
  // data is built anew.
  engine::Ref<engine::EventSystem> eventDataOwner;
  std::unique_ptr<engine::PointerEventData> cachedEventData;
  std::vector<engine::RaycastResult> cachedResults;
  bool forceMovable = false;
};

// Squared: a camera that moved less than 1e-4 did not move.
constexpr float kMovedSqr = 0.0001f * 0.0001f;

// Exact comparison without a tolerance: a change in the last bit of one component counts as a
// turn. A quaternion and its negation describe the same rotation but compare as different here.
bool SameComponents(const engine::Quaternion& a, const engine::Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace

// ---- registration and lookup ----

CameraController2* CameraController2::Instance() {
  CameraControllerState* state = CameraControllerState::TryGet();
  if (state == nullptr) return nullptr;
  CameraController2* best = nullptr;
  int bestPriority = 0;
  for (const engine::Ref<CameraController2>& ref : state->controllers) {
    CameraController2* controller = ref.Get();
    if (controller == nullptr || !controller->isActiveAndEnabled()) continue;
    // Resolves the rig as a side effect, so a lookup can be what fixes a controller's home pose.
    LensrigRTSFreeLook* rig = controller->vcam();
    if (rig == nullptr) continue;
    // The strict comparison keeps the earlier entry on a tie: with priorities 10, 20, 20 in the
    // list, the second controller is returned. The test for null lets the first candidate in even
    // when its priority is zero or negative.
    if (best == nullptr || rig->Priority() > bestPriority) {
      best = controller;
      bestPriority = rig->Priority();
    }
  }
  return best;
}

bool CameraController2::ForceMovable() {
  const CameraControllerState* state = CameraControllerState::TryGet();
  // Without a runtime state the switch reads as off.
  return state != nullptr && state->forceMovable;
}

void CameraController2::SetForceMovable(bool value) { CameraControllerState::Get().forceMovable = value; }

void CameraController2::ClearStateWithoutRuntime() { CameraControllerState::ClearDetached(); }

LensrigRTSFreeLook* CameraController2::vcam() {
  // Set only once a rig was found, so a missing rig is looked for again at each call. After that
  // the search never repeats, and the home pose stays as first recorded even if the rig later goes
  // away and this returns null.
  if (!m_Resolved) {
    LensrigRTSFreeLook* rig = GetComponent<LensrigRTSFreeLook>();
    if (rig == nullptr) return nullptr;
    m_Resolved = true;
    m_FreeLook = engine::Ref<LensrigRTSFreeLook>(rig);
    LensrigRTSTransposer* transposer = nullptr;
    for (engine::LensrigComponentBase* component : rig->GetComponentPipeline()) {
      // There is no break, so the last matching component of the pipeline wins.
      if (auto* found = dynamic_cast<LensrigRTSTransposer*>(component)) transposer = found;
    }
    m_Transposer = engine::Ref<LensrigRTSTransposer>(transposer);
    // Home is whatever pose the rig has at this moment, so code that moves the rig before the
    // first vcam() call also moves home.
    m_InitPos = rig->LookPoint();
    initRotation = rig->node()->rotation();
    // Without a transposer the home zoom and rolls keep their initial 0.
    if (transposer != nullptr) {
      m_InitZoom = transposer->m_ZoomAxis.Value;
      m_InitRollX = transposer->m_RollXAxis.Value;
      m_InitRollY = transposer->m_RollYAxis.Value;
    }
    m_MovableProvider = engine::Ref<LensrigRTSForceMovableProvider>(rig->GetComponent<LensrigRTSForceMovableProvider>());
  }
  return m_FreeLook.Get();
}

engine::Camera* CameraController2::mainCamera() {
  // The camera is kept for as long as the reference resolves, and OnDisable drops it. m_Brain is
  // assigned only below, so camera and brain are looked up together.
  if (engine::Camera* cached = m_MainCamera.Get()) return cached;
  LensrigRTSFreeLook* rig = vcam();
  engine::LensrigBrain* found = rig != nullptr ? engine::LensrigCore::Current().FindPotentialTargetBrain(rig) : nullptr;
  m_Brain = engine::Ref<engine::LensrigBrain>(found);
  engine::Camera* camera = found != nullptr ? found->OutputCamera() : engine::Camera::main();
  m_MainCamera = engine::Ref<engine::Camera>(camera);
  return camera;
}

engine::LensrigVirtualCameraBase* CameraController2::GetHomeSceneCameraFreeLook() {
  // Only a find is kept; while the node or its component is absent, each call searches the scene
  // again.
  if (engine::LensrigVirtualCameraBase* cached = m_HomeSceneFreeLook.Get()) return cached;
  engine::Ref<engine::Scenode> node = engine::Scenode::Find("LensrigFreeLook");
  engine::LensrigVirtualCameraBase* found =
      node != nullptr ? node->GetComponent<engine::LensrigVirtualCameraBase>() : nullptr;
  m_HomeSceneFreeLook = engine::Ref<engine::LensrigVirtualCameraBase>(found);
  return found;
}

LensrigRTSTransposer* CameraController2::RequireTransposer(const char* caller) {
  // Called for its side effect: it fills m_Transposer on first use.
  vcam();
  LensrigRTSTransposer* transposer = m_Transposer.Get();
  // The flag is shared by all callers, so only the first one to miss the transposer is named in
  // the log and later ones get null silently.
  if (transposer == nullptr && !m_WarnedNoTransposer) {
    m_WarnedNoTransposer = true;
    core::GLog::Warning(std::string("[CameraController2] ") + caller +
                            ": the rig has no LensrigRTSTransposer; zoom and roll requests do nothing",
                        this);
  }
  return transposer;
}

// ---- movement ----

void CameraController2::RecenterTransposer(float rollX, float rollY, float zoom) {
  if (LensrigRTSTransposer* transposer = RequireTransposer("recentering")) transposer->DoRecentering(rollX, rollY, zoom);
}

void CameraController2::UpdateBrainNow() {
  // The result is ignored; the call is there to fill m_Brain before it is used.
  mainCamera();
  if (engine::LensrigBrain* known = m_Brain.Get()) known->ManualUpdate();
}

void CameraController2::Jump(LensrigRTSFreeLook& rig, Vector3 position, std::optional<float> zoom, const char* caller) {
  // Cancelled before the look point is set, so that a glide still under way does not carry the rig
  // off towards its old target.
  rig.CancelRecentering();
  rig.SetLookPoint(position);
  if (LensrigRTSTransposer* transposer = RequireTransposer(caller)) {
    transposer->m_RollXAxis.Value = m_InitRollX;
    transposer->m_RollYAxis.Value = m_InitRollY;
    // Without a value the current zoom stays, which is how MoveTo moves at an unchanged height.
    if (zoom) transposer->m_ZoomAxis.Value = *zoom;
  }
  // Updating now lets the caller run its callback against the new pose instead of waiting for the
  // next regular update.
  UpdateBrainNow();
}

void CameraController2::MoveTo(Vector3 position, bool isAnim, Callback callback) {
  LensrigRTSFreeLook* rig = vcam();
  if (rig == nullptr) return;
  if (!isAnim) {
    Jump(*rig, position, std::nullopt, "MoveTo");
    // The move is already complete, so the callback runs straight from the argument and never
    // enters the Move slot. A callback waiting in the combined slot is then released as well,
    // since this move took the place of its request.
    Invoke(Slot::Move, callback);
    Fire(Slot::MoveAndZoom);
    return;
  }
  rig->DoRecentering(position);
  // The transposer recenters rolls and zoom together, so the current zoom is passed as its own
  // target: the rolls glide home and the zoom stays.
  RecenterTransposer(m_InitRollX, m_InitRollY, GetZoom());
  Fire(Slot::MoveAndZoom);
  // Assigned even when empty, so an animated move without a callback discards the one still
  // waiting. Fire has run before this line, so the released callback cannot be confused with the
  // new one.
  m_MoveRecenteringCallback = std::move(callback);
}

void CameraController2::MoveTo(Vector3 position, float zoom, Callback callback) {
  LensrigRTSFreeLook* rig = vcam();
  if (rig == nullptr) return;
  rig->DoRecentering(position);
  RecenterTransposer(m_InitRollX, m_InitRollY, zoom);
  // Kept in the Zoom slot, so it follows the transposer's recentering and not the glide of the
  // look point. An empty callback leaves a waiting one in place, unlike the animated MoveTo above.
  if (callback) m_ZoomRecenteringCallback = std::move(callback);
}

void CameraController2::MoveTo(Vector3 position, float rollX, float rollY, float zoom) {
  LensrigRTSFreeLook* rig = vcam();
  if (rig == nullptr) return;
  // This overload writes the pose without forcing a brain update and touches no callback slot, in
  // contrast to Jump and its callers.
  rig->ResetAxes();
  rig->SetLookPoint(position);
  if (LensrigRTSTransposer* transposer = RequireTransposer("MoveTo")) {
    transposer->m_RollXAxis.Value = rollX;
    transposer->m_RollYAxis.Value = rollY;
    transposer->m_ZoomAxis.Value = zoom;
  }
}

void CameraController2::MoveAndZoomTo(Vector3 position, float zoom, float blendTime, Callback callback) {
  LensrigRTSFreeLook* rig = vcam();
  if (rig == nullptr) return;
  // Written as a negation so that NaN takes the instant path together with zero and negative
  // times; blendTime <= 0 would be false for NaN and let it into the recentering times.
  if (!(blendTime > 0.0f)) {
    Jump(*rig, position, zoom, "MoveAndZoomTo");
    // Mirrors the instant MoveTo with the slots swapped: the combined callback runs directly and a
    // waiting Move callback is released.
    Invoke(Slot::MoveAndZoom, callback);
    Fire(Slot::Move);
    return;
  }
  LensrigRTSTransposer* transposer = RequireTransposer("MoveAndZoomTo");
  // The times are set before either recentering starts, so that both glides use blendTime. The
  // earlier times are not put back afterwards.
  rig->SetAxisRecenteringTime(blendTime);
  if (transposer != nullptr) {
    transposer->SetZoomRecenteringTime(blendTime);
    transposer->DoRecentering(m_InitRollX, m_InitRollY, zoom);
  }
  rig->DoRecentering(position);
  Fire(Slot::Move);
  // Waits in the combined slot until neither the rig nor the transposer is recentering; an empty
  // callback clears the slot.
  m_MoveAndZoomRecenteringCallBack = std::move(callback);
}

void CameraController2::ZoomTo(float zoom, bool isAnim, Callback callback) {
  LensrigRTSTransposer* transposer = RequireTransposer("ZoomTo");
  if (transposer == nullptr) return;
  if (isAnim) {
    // The current rolls are passed as their own targets, so that only the zoom changes.
    transposer->DoRecentering(transposer->m_RollXAxis.Value, transposer->m_RollYAxis.Value, zoom);
  } else {
    // Without this a recentering in progress could overwrite the zoom assigned next.
    transposer->CancelRecentering();
    transposer->m_ZoomAxis.Value = zoom;
  }
  // Both branches only store the callback, so it does not run inside ZoomTo, even when the zoom is
  // already in place. CameraUpdated releases it once the transposer is not recentering.
  if (callback) m_ZoomRecenteringCallback = std::move(callback);
}

void CameraController2::TweenTo(Vector3 position, float rollX, float rollY, float zoom, Callback callback) {
  LensrigRTSFreeLook* rig = vcam();
  if (rig == nullptr) return;
  rig->DoRecentering(position);
  // Same course as the MoveTo overload with a zoom, but with the caller's rolls in place of the
  // home rolls; the callback again follows the transposer alone.
  RecenterTransposer(rollX, rollY, zoom);
  if (callback) m_ZoomRecenteringCallback = std::move(callback);
}

void CameraController2::SetInitPosition(bool isAnim) {
  if (isAnim) {
    TweenTo(m_InitPos, m_InitRollX, m_InitRollY, m_InitZoom, {});
  } else {
    MoveTo(m_InitPos, m_InitRollX, m_InitRollY, m_InitZoom);
  }
}

void CameraController2::ResetMovement() {
  LensrigRTSFreeLook* rig = vcam();
  if (rig == nullptr) return;
  rig->ResetAxes();
}

void CameraController2::ForceCameraPosition(Vector3 pos, engine::Quaternion rot) {
  if (LensrigRTSFreeLook* rig = vcam()) rig->ForceCameraPosition(pos, rot);
}

Vector3 CameraController2::GetTargetPosition(Vector3 pos, engine::Quaternion rot) {
  LensrigRTSFreeLook* rig = vcam();
  // The zero vector stands for a missing rig, so a caller cannot tell it from a real answer at the
  // origin.
  return rig != nullptr ? rig->GetClosestDummyPosition(pos, rot) : Vector3(0, 0, 0);
}

Vector3 CameraController2::GetCameraPostion() {
  // The member keeps the last look point read, which is returned again if the rig is no longer
  // there; before a first read it is the origin.
  if (LensrigRTSFreeLook* rig = vcam()) m_tagetPos = rig->LookPoint();
  return m_tagetPos;
}

void CameraController2::FollowToTargetTrans(engine::Scenode* trans, bool isWeakFollow) {
  engine::Debug::Log("Cameara Follow Target", this);
  LensrigRTSFreeLook* rig = vcam();
  if (rig == nullptr) return;
  rig->SetFollow(trans);
  rig->SetLookAt(trans);
  rig->SetIsWeakFollow(isWeakFollow);
}

void CameraController2::CloseFollowToTargetTrans() {
  engine::Debug::Log("Cameara Stop Follow Target", this);
  LensrigRTSFreeLook* rig = vcam();
  if (rig == nullptr) return;
  // Must come before SetFollow(nullptr), which would lose the target. The jump puts the look point
  // on the target, so that the camera stays there when following ends; it also returns the rolls
  // to the home pose and releases a waiting combined callback.
  if (engine::Scenode* target = rig->Follow()) MoveTo(target->position(), false, {});
  rig->SetFollow(nullptr);
  rig->SetLookAt(nullptr);
  rig->SetIsWeakFollow(false);
}

// ---- zoom and tuning ----

template <class F>
void CameraController2::ChangeTransposer(const char* caller, F&& change) {
  if (LensrigRTSTransposer* transposer = RequireTransposer(caller)) change(*transposer);
}

template <class F>
float CameraController2::ReadTransposer(const char* caller, F&& read) {
  LensrigRTSTransposer* transposer = RequireTransposer(caller);
  // A missing transposer reads as 0, which looks the same as a real value of 0.
  return transposer != nullptr ? read(*transposer) : 0.0f;
}

float CameraController2::GetZoom() {
  return ReadTransposer("GetZoom", [](LensrigRTSTransposer& t) { return t.m_ZoomAxis.Value; });
}

void CameraController2::SetZoomParams(int curValue, int minValue, int maxValue) {
  ChangeTransposer("SetZoomParams", [&](LensrigRTSTransposer& t) {
    t.m_ZoomAxis.m_MinValue = static_cast<float>(minValue);
    t.m_ZoomAxis.m_MaxValue = static_cast<float>(maxValue);
    // The value is stored as given; nothing here clamps it to the two limits above.
    t.m_ZoomAxis.Value = static_cast<float>(curValue);
  });
}

void CameraController2::SetZoomRange(int minValue, int maxValue) {
  // Only the limits change; the current zoom is not adjusted here, even if it now lies outside
  // them.
  ChangeTransposer("SetZoomRange", [&](LensrigRTSTransposer& t) {
    t.m_ZoomAxis.m_MinValue = static_cast<float>(minValue);
    t.m_ZoomAxis.m_MaxValue = static_cast<float>(maxValue);
  });
}

void CameraController2::SetZoomMinValue(int value) {
  ChangeTransposer("SetZoomMinValue", [&](LensrigRTSTransposer& t) { t.m_ZoomAxis.m_MinValue = static_cast<float>(value); });
}

void CameraController2::SetZoomMaxValue(int value) {
  ChangeTransposer("SetZoomMaxValue", [&](LensrigRTSTransposer& t) { t.m_ZoomAxis.m_MaxValue = static_cast<float>(value); });
}

float CameraController2::GetZoomMinValue() {
  return ReadTransposer("GetZoomMinValue", [](LensrigRTSTransposer& t) { return t.m_ZoomAxis.m_MinValue; });
}

float CameraController2::GetZoomMaxValue() {
  return ReadTransposer("GetZoomMaxValue", [](LensrigRTSTransposer& t) { return t.m_ZoomAxis.m_MaxValue; });
}

void CameraController2::EnableRotation(bool enable) {
  ChangeTransposer("EnableRotation", [enable](LensrigRTSTransposer& t) {
    if (enable) {
      t.setRollXAndYAxisSpeedInitValue();
    } else {
      t.setRollXAndYAxisSpeedToZero();
    }
  });
}

void CameraController2::SetTransposerSpeedToZero() {
  ChangeTransposer("SetTransposerSpeedToZero", [](LensrigRTSTransposer& t) { t.setRollXAndYAxisSpeedToZero(); });
}

void CameraController2::SetTransposerSpeedToInitValue() {
  ChangeTransposer("SetTransposerSpeedToInitValue", [](LensrigRTSTransposer& t) { t.setRollXAndYAxisSpeedInitValue(); });
}

void CameraController2::SetTransposerZoomAxisSpeed(float value) {
  ChangeTransposer("SetTransposerZoomAxisSpeed", [value](LensrigRTSTransposer& t) { t.SetZoomAxisSpeed(value); });
}

void CameraController2::SetTransposerBackZoomAxisSpeed() {
  ChangeTransposer("SetTransposerBackZoomAxisSpeed", [](LensrigRTSTransposer& t) { t.BackZoomAxisSpeed(); });
}

void CameraController2::SetTransposerZoomRecenteringTime(float value) {
  ChangeTransposer("SetTransposerZoomRecenteringTime",
                   [value](LensrigRTSTransposer& t) { t.SetZoomRecenteringTime(value); });
}

float CameraController2::GetTransposerZoomRecenteringTime() {
  return ReadTransposer("GetTransposerZoomRecenteringTime",
                        [](LensrigRTSTransposer& t) { return t.GetZoomRecenteringTime(); });
}

void CameraController2::SetAxisRecenteringTime(float value) {
  // Before the rig was resolved there is nothing to set.
  if (LensrigRTSFreeLook* rig = m_FreeLook.Get()) rig->SetAxisRecenteringTime(value);
}

void CameraController2::GetAxisRecenteringTime(float& x, float& y, float& z) {
  // Cleared first, so the caller gets defined values when there is no rig.
  x = y = z = 0.0f;
  if (LensrigRTSFreeLook* rig = vcam()) {
    const Vector3 times = rig->GetAxisRecenteringTime();
    x = times.x;
    y = times.y;
    z = times.z;
  }
}

void CameraController2::SetTransposerZoomDecalTime(float value) {
  ChangeTransposer("SetTransposerZoomDecalTime", [value](LensrigRTSTransposer& t) { t.SetZoomDecalTime(value); });
}

void CameraController2::SetTransposerMoveSpeed(float value) {
  if (LensrigRTSFreeLook* rig = vcam()) {
    // Despite the method's name, these are the rig's look-point axes; the transposer's roll and
    // zoom speeds are not touched.
    rig->m_XAxis.m_MaxSpeed = value;
    rig->m_YAxis.m_MaxSpeed = value;
    rig->m_ZAxis.m_MaxSpeed = value;
  }
}

void CameraController2::SetTransposerMoveDecalTime(float value) {
  if (LensrigRTSFreeLook* rig = vcam()) {
    // Again the rig's three axes and not the transposer's; SetTransposerZoomDecalTime covers the
    // zoom.
    rig->m_XAxis.m_DecelTime = value;
    rig->m_YAxis.m_DecelTime = value;
    rig->m_ZAxis.m_DecelTime = value;
  }
}

float CameraController2::GetCurrentRollY() {
  LensrigRTSFreeLook* rig = vcam();
  return rig != nullptr ? rig->m_YAxis.Value : 0.0f;
}

void CameraController2::SetLensrigIsEnable(bool isEnable) {
  if (LensrigRTSFreeLook* rig = vcam()) rig->SetEnabled(isEnable);
  mainCamera();
  if (engine::LensrigBrain* known = m_Brain.Get()) known->SetEnabled(isEnable);
}

void CameraController2::SetCameraBounds(std::vector<engine::Vector2> bounds) {
  if (LensrigRTSFreeLook* rig = vcam()) rig->InputProvider().SetBoundsPoints(std::move(bounds));
}

void CameraController2::SetMovable(bool movable, bool isStopMove) {
  vcam();
  LensrigRTSForceMovableProvider* provider = m_MovableProvider.Get();
  // Without a provider the call has no effect at all, so the scroll multiplier is left alone too.
  if (provider == nullptr) return;
  provider->SetMovable(movable);
  LensrigRTSFreeLook* rig = m_FreeLook.Get();
  if (rig == nullptr) return;
  // Blocking with isStopMove sets the scroll multiplier to 0, and blocking without it leaves the
  // multiplier as it is. Allowing movement restores the initial multiplier whatever isStopMove
  // says, which undoes an earlier stop.
  if (!movable && isStopMove) {
    rig->SetScrollMultiplier(0.0f);
  } else if (movable) {
    rig->SetScrollMultiplierToInitValue();
  }
}

bool CameraController2::IsDragging() {
  vcam();
  LensrigRTSForceMovableProvider* provider = m_MovableProvider.Get();
  // Two or more touches count as dragging even without a provider, so a pinch is covered too.
  return (provider != nullptr && provider->dragging()) || engine::Input::touchCount() > 1;
}

bool CameraController2::IsReceiveInteraction() {
  if (IsDragging()) return true;
  vcam();
  // Read directly and not through RequireTransposer, so polling this on a rig without a transposer
  // logs nothing.
  LensrigRTSTransposer* transposer = m_Transposer.Get();
  return transposer != nullptr && transposer->GetIsZooming();
}

// ---- the draggable-UI query ----

bool CameraController2::IsPointerOverUIDraggable(bool force) {
  CameraControllerState& state = CameraControllerState::Get();
  // Checked before the cache, so the switch works within the current frame. It leaves the cached
  // answer alone, which becomes valid again if the switch is turned off in that frame.
  if (state.forceMovable) return false;
  const std::int64_t frame = engine::Time::frameCount();
  // In frame 100 the first call does the raycast and a second one returns the stored answer. A
  // forced call raycasts again and replaces that answer for the rest of the frame.
  if (!force && state.lastFrameCount == frame) return state.lastResult;
  // The default for every case that fails below: no event system, an unsuitable input module, no
  // hit, or a hit without a drag handler.
  state.lastResult = false;
  engine::EventSystem* eventSystem = engine::EventSystem::current();
  if (eventSystem != nullptr && dynamic_cast<engine::IPointerTargetQueries*>(eventSystem->currentInputModule()) != nullptr) {
    // The pointer data is tied to the event system it was constructed with, so it is reused only
    // while that system stays current.
    if (state.cachedEventData == nullptr || state.eventDataOwner.Get() != eventSystem) {
      state.cachedEventData = std::make_unique<engine::PointerEventData>(eventSystem);
      state.eventDataOwner = engine::Ref<engine::EventSystem>(eventSystem);
    }
    engine::PointerEventData& data = *state.cachedEventData;
    data.position = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : engine::Input::mousePosition();
    // Emptied before each raycast so that front() cannot be a hit from an earlier query; clear()
    // keeps the vector's capacity for reuse.
    state.cachedResults.clear();
    eventSystem->RaycastAll(data, state.cachedResults);
    if (!state.cachedResults.empty()) {
      // Only the front hit decides: if it does not handle drags, the answer is false even when a
      // later hit would. The RectTransform is required on the hit node itself, which leaves out
      // hits on nodes that are not UI.
      engine::Scenode* hit = state.cachedResults.front().node.Get();
      state.lastResult = hit != nullptr && engine::ExecuteEvents::GetEventHandler<engine::IDragHandler>(hit) != nullptr &&
                         hit->GetComponent<engine::RectTransform>() != nullptr;
    }
  }
  state.lastFrameCount = frame;
  return state.lastResult;
}

// ---- lifecycle and notifications ----

void CameraController2::OnEnable() {
  // Appending keeps the list in enabling order, which Instance() relies on for ties. A controller
  // that is disabled and enabled again moves to the end and so loses its place among equals.
  CameraControllerState::Get().controllers.emplace_back(this);
  engine::LensrigCore::Current().CameraUpdatedEvent().Add(
      engine::Delegate<void(engine::LensrigBrain*)>::Bind(*this, &CameraController2::CameraUpdated));
}

void CameraController2::OnDisable() {
  // Dropped so that the next use after enabling looks up the brain and camera again.
  m_MainCamera = engine::Ref<engine::Camera>();
  if (CameraControllerState* state = CameraControllerState::TryGet()) {
    auto& list = state->controllers;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const engine::Ref<CameraController2>& ref) {
                                // Entries whose controller no longer exists are swept out along
                                // with this one.
                                return ref.Get() == nullptr || ref.Get() == this;
                              }),
               list.end());
  }
  if (engine::LensrigCore* core = engine::LensrigCore::Find()) {
    // The delegate has to be bound to the same object and method as in OnEnable to match the one
    // added there.
    core->CameraUpdatedEvent().Remove(
        engine::Delegate<void(engine::LensrigBrain*)>::Bind(*this, &CameraController2::CameraUpdated));
  }
}

void CameraController2::CameraUpdated(engine::LensrigBrain*) {
  // The brain passed in is ignored; the pose checked is that of this controller's own camera,
  // whichever brain was updated.
  engine::Camera* camera = mainCamera();
  if (camera == nullptr) return;
  const engine::Scenode* cameraNode = camera->node();
  const Vector3 position = cameraNode->position();
  const engine::Quaternion rotation = cameraNode->rotation();
  // The stored position moves only when a change is reported, so slow drift adds up instead of
  // being lost. At 0.00005 per update the first step gives 2.5e-9, below the limit of 1e-8; by the
  // third the distance is 0.00015, or 2.25e-8, and listeners are told. The stored position starts
  // at the origin, so a camera elsewhere is reported on its first update.
  if ((position - m_LastPosition).sqrMagnitude() >= kMovedSqr) {
    m_OnTranslationChanged.InvokeGuarded("CameraController2.onTranslationChanged");
    m_LastPosition = position;
  }
  if (!SameComponents(rotation, m_LastRotation)) {
    m_OnRotationChanged.InvokeGuarded("CameraController2.onRotationChanged");
    m_LastRotation = rotation;
  }
  LensrigRTSFreeLook* rig = vcam();
  // A missing rig counts as not moving, so a waiting Move callback is released instead of being
  // held.
  const bool moving = rig != nullptr && rig->Recentering();
  if (!moving) Fire(Slot::Move);
  LensrigRTSTransposer* transposer = RequireTransposer("CameraUpdated");
  if (transposer == nullptr) return;
  const bool zooming = transposer->Recentering();
  if (!zooming) Fire(Slot::Zoom);
  // The combined slot waits for the slower of the two: if the glide ends at update 10 and the zoom
  // at update 12, its callback runs at 12.
  if (!moving && !zooming) Fire(Slot::MoveAndZoom);
}

// Returns a reference to the member itself, so that Fire can empty the slot in place.
CameraController2::Callback& CameraController2::SlotOf(Slot slot) {
  switch (slot) {
    case Slot::Move: return m_MoveRecenteringCallback;
    case Slot::Zoom: return m_ZoomRecenteringCallback;
    case Slot::MoveAndZoom: break;
  }
  return m_MoveAndZoomRecenteringCallBack;
}

void CameraController2::Fire(Slot slot) {
  Callback& stored = SlotOf(slot);
  if (!stored) return;
  // Cleared first: the callback may make a new request that fills the slot again.
  Callback callback = std::move(stored);
  // A moved-from std::function is valid but not guaranteed to be empty, so the slot is cleared
  // explicitly; otherwise the callback might run a second time.
  stored = nullptr;
  Invoke(slot, callback);
}

void CameraController2::Invoke(Slot slot, const Callback& callback) {
  // Calling an empty std::function throws bad_function_call, which would be logged below as a
  // failed callback although none was given.
  if (!callback) return;
  const char* text = slot == Slot::Move   ? "Move Recentering callback failed: "
                     : slot == Slot::Zoom ? "Zoom Recentering callback failed: "
                                          : "Move And Zoom Recentering callback failed: ";
  // Exceptions stop here so that CameraUpdated can go on to its remaining slots and a move request
  // can finish its own steps.
  try {
    callback();
  } catch (const std::exception& error) {
    core::GLog::Error(std::string(text) + error.what(), this);
  } catch (...) {
    // Something thrown that does not derive from std::exception has no what(), so a fixed text is
    // logged.
    core::GLog::Error(std::string(text) + "unknown exception", this);
  }
}

void RegisterCameraControllerTypes() {
  engine::TypeRegistry::Instance().Register<CameraController2, engine::Behaviour>("CameraController2");
  // The force-movable provider asks this facade whether a press landed on draggable UI.
  LensrigRTSForceMovableProvider::SetPointerOverDraggableQuery(&CameraController2::IsPointerOverUIDraggable);
  engine::RegisterProcessReset("CameraController2", &CameraController2::ClearStateWithoutRuntime);
}

}  // namespace vg::worldrender
