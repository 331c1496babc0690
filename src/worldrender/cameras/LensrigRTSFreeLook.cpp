/*
 * Moves a look point over a plane and lets a component pipeline derive the camera pose from it.
 * InternalUpdateCameraState is the hub: it advances a recentering, polls the move input, changes
 * the look point by a slide, a drag or the axes, moves the dummy node there and runs the pipeline
 * into m_State. The look point lives in the three axis values, which these paths all write. The
 * component list is cached and rebuilt on the next request after InvalidateComponentPipeline or
 * the death of a component. UpdateInputAxisProvider, run by OnEnable, links the provider, the rig
 * and the axes.
 */
#include "worldrender/cameras/LensrigRTSFreeLook.h"

#include <algorithm>
#include <limits>

#include "engine/camerarig/LensrigHardLookAt.h"
#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "worldrender/cameras/LensrigRTSTransposer.h"

namespace vg::worldrender {

using engine::AxisState;
using engine::BlendHint;
using engine::CameraState;
using engine::LensrigComponentBase;
using engine::LensrigStage;
using engine::Quaternion;
using engine::Scenode;
using engine::Vector3;
using engine::operator|;

// Null selects the built-in handling: UpdateComponentPipeline creates the child itself and
// ResetPipeline destroys it immediately.
LensrigRTSFreeLook::CreatePipelineFn LensrigRTSFreeLook::CreatePipelineOverride = nullptr;
LensrigRTSFreeLook::DestroyPipelineFn LensrigRTSFreeLook::DestroyPipelineOverride = nullptr;

namespace {

// The range spans all finite floats, so the look point is limited by the provider's clamps and not
// by the axis itself.
AxisState LookPointAxis() {
  constexpr float kLargest = std::numeric_limits<float>::max();
  AxisState axis(-kLargest, kLargest, false, true, 1.0f, 0.1f, 2.0f, "", true);
  axis.m_SpeedMode = AxisState::SpeedMode::InputValueGain;
  return axis;
}

// Squared distance below which a recentering counts as arrived.
constexpr float kArrivedSqr = 0.01f;

}  // namespace

LensrigRTSFreeLook::LensrigRTSFreeLook()
    : m_XAxis(LookPointAxis()),
      m_YAxis(LookPointAxis()),
      m_ZAxis(LookPointAxis()),
      m_SlideBackCurve(engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f)),
      m_InputProvider(std::make_shared<LensrigRTSMoveInputProvider>()) {}

LensrigRTSFreeLook::~LensrigRTSFreeLook() = default;

// ---- targets ----

Scenode* LensrigRTSFreeLook::Follow() const {
  // Resolved on each call, so the rig falls back to its dummy as soon as m_Target yields nothing.
  // The result is null until UpdateDummy has created the dummy.
  Scenode* target = m_Target.Get();
  return target != nullptr ? target : m_Dummy.Get();
}

void LensrigRTSFreeLook::SetFollow(Scenode* target) { m_Target = engine::Ref<Scenode>(target); }

Scenode* LensrigRTSFreeLook::LookAt() const { return Follow(); }

void LensrigRTSFreeLook::SetLookAt(Scenode* target) { m_Target = engine::Ref<Scenode>(target); }

float LensrigRTSFreeLook::GetMaxDampTime() const {
  float longest = LensrigVirtualCameraBase::GetMaxDampTime();
  // Goes through the references and not the raw pointers, because this const method cannot refresh
  // the list and a component may have died since the last rebuild.
  for (const engine::Ref<LensrigComponentBase>& ref : m_ComponentRefs) {
    if (const LensrigComponentBase* c = ref.Get()) longest = std::max(longest, c->GetMaxDampTime());
  }
  return longest;
}

// ---- look point and recentering ----

void LensrigRTSFreeLook::SetLookPoint(Vector3 point) {
  m_XAxis.Value = point.x;
  m_YAxis.Value = point.y;
  m_ZAxis.Value = point.z;
}

void LensrigRTSFreeLook::ResetAxes() {
  m_XAxis.Reset();
  m_YAxis.Reset();
  m_ZAxis.Reset();
}

// Clears a glide in progress before starting the new one. RecenterNow called on its own glides to
// the position stored last, which is zero until the first call here.
void LensrigRTSFreeLook::DoRecentering(Vector3 position) {
  m_RecenteringPosition = position;
  CancelRecentering();
  RecenterNow();
}

void LensrigRTSFreeLook::RecenterNow() {
  m_Recentering = true;
  m_XAxisRecentering.RecenterNow();
  m_YAxisRecentering.RecenterNow();
  m_ZAxisRecentering.RecenterNow();
}

void LensrigRTSFreeLook::CancelRecentering() {
  m_Recentering = false;
  m_XAxisRecentering.CancelRecentering();
  m_YAxisRecentering.CancelRecentering();
  m_ZAxisRecentering.CancelRecentering();
}

void LensrigRTSFreeLook::SetAxisRecenteringTime(float seconds) {
  m_XAxisRecentering.m_RecenteringTime = seconds;
  m_YAxisRecentering.m_RecenteringTime = seconds;
  m_ZAxisRecentering.m_RecenteringTime = seconds;
}

Vector3 LensrigRTSFreeLook::GetAxisRecenteringTime() const {
  return {m_XAxisRecentering.m_RecenteringTime, m_YAxisRecentering.m_RecenteringTime,
          m_ZAxisRecentering.m_RecenteringTime};
}

Vector3 LensrigRTSFreeLook::GetClosestDummyPosition(Vector3 position, Quaternion rotation) {
  return m_InputProvider->GetWorldPosition(engine::Ray(position, rotation * Vector3::forward));
}

// The target is the nearest boundary point, put on the plane. With fewer than three bounds points
// the provider hands the start back, so the target is just its projection. Recentering is
// cancelled because it writes the same axis values as the slide.
void LensrigRTSFreeLook::StartSlideBack(Vector3 startPosition) {
  m_IsSlidingBack = true;
  m_SlideBackStartPosition = startPosition;
  m_SlideBackTargetPosition =
      m_InputProvider->GetClosestPoint(m_InputProvider->GetClosestPointOnInnerBounds(startPosition));
  m_SlideBackProgress = 0.0f;
  CancelRecentering();
}

// ---- poses forced from outside ----

void LensrigRTSFreeLook::ForceCameraPosition(Vector3 position, Quaternion rotation) {
  // The look point becomes the spot on the plane that the forced pose looks at. The dummy moves
  // before the components are told, so a component that asks for Follow() without an explicit
  // target finds it at the new place.
  SetLookPoint(GetClosestDummyPosition(position, rotation));
  UpdateDummy();
  SetPreviousStateIsValid(true);
  if (node() != nullptr) node()->SetPositionAndRotation(position, rotation);
  m_State.RawPosition = position;
  m_State.RawOrientation = rotation;
  for (LensrigComponentBase* c : GetComponentPipeline()) c->ForceCameraPosition(position, rotation);
  LensrigVirtualCameraBase::ForceCameraPosition(position, rotation);
}

void LensrigRTSFreeLook::OnTargetObjectWarped(Scenode* target, Vector3 delta) {
  // Only a jump of the explicit target shifts the rig. The dummy is never matched here, since it
  // merely mirrors the look point. The components and the base class are told in either case.
  if (target != nullptr && target == m_Target.Get()) {
    if (node() != nullptr) node()->SetPosition(node()->position() + delta);
    m_State.RawPosition = m_State.RawPosition + delta;
  }
  for (LensrigComponentBase* c : GetComponentPipeline()) c->OnTargetObjectWarped(target, delta);
  LensrigVirtualCameraBase::OnTargetObjectWarped(target, delta);
}

// ---- the frame ----

void LensrigRTSFreeLook::InternalUpdateCameraState(Vector3 worldUp, float deltaTime) {
  // 1. Nothing moves while the main camera draws nothing.
  if (engine::Camera* main = engine::Camera::main(); main != nullptr && main->cullingMask() == 0) return;
  // 2. The base state.
  m_State = PullStateFromVirtualCamera(worldUp, m_Lens);
  // 3. One recentering step.
  if (m_Recentering) {
    m_XAxisRecentering.DoRecentering(m_XAxis, deltaTime, m_RecenteringPosition.x);
    m_YAxisRecentering.DoRecentering(m_YAxis, deltaTime, m_RecenteringPosition.y);
    m_ZAxisRecentering.DoRecentering(m_ZAxis, deltaTime, m_RecenteringPosition.z);
    // The limit is squared, so the glide ends within 0.1 units of the goal. Ending it here, before
    // the clamps below, means they apply again in the same frame.
    if ((LookPoint() - m_RecenteringPosition).sqrMagnitude() <= kArrivedSqr) CancelRecentering();
  }
  // 4. The move input of this frame.
  const bool moved = m_InputProvider->Evaluate();
  LensrigRTSMoveInputProvider& input = *m_InputProvider;
  if (m_IsSlidingBack) {
    // 5. The slide back onto the polygon.
    const float step = m_SlideBackDuration > 0.0f ? std::max(deltaTime, 0.0f) / m_SlideBackDuration : 1.0f;
    // With a duration of 0.2 and frames of 0.05 seconds the step is 0.25, so the slide ends on the
    // fourth frame. A duration of zero gives a step of 1 and finishes at once; a negative
    // deltaTime adds nothing. The input was still evaluated above, but a drag does not shift the
    // look point while this branch runs.
    m_SlideBackProgress += step;
    if (m_SlideBackProgress >= 1.0f) {
      // Sets the exact target instead of the curve's last value. ResetAxes then keeps leftover
      // axis speed from carrying the look point away in the next frame.
      SetLookPoint(m_SlideBackTargetPosition);
      m_IsSlidingBack = false;
      ResetAxes();
    } else {
      const float t = m_SlideBackCurve.Evaluate(engine::Mathf::Clamp01(m_SlideBackProgress));
      SetLookPoint(m_SlideBackStartPosition + (m_SlideBackTargetPosition - m_SlideBackStartPosition) * t);
    }
  } else {
    if (moved) {
      // 6. A drag moves the look point directly.
      ResetAxes();
      // The delta is subtracted because the ground must follow the pointer: if the grabbed point
      // was at x = 10 and the pointer is now over x = 12, the delta is 2 and the look point moves
      // by -2, which brings x = 10 back under the pointer.
      Vector3 point = LookPoint() - input.MoveDelta();
      if (m_AutoSlideBack) point = input.ClampWithSlideBack(point);
      SetLookPoint(point);
      // A drag wins over a running glide; otherwise the next recentering step would pull the look
      // point away from the pointer.
      CancelRecentering();
      // A weakly followed target is dropped by the first drag, after which Follow() returns the
      // dummy. With an ordinary target the drag still moves the look point, but the target stays.
      if (m_IsWeakFollow) {
        m_IsWeakFollow = false;
        m_Target = nullptr;
      }
    } else {
      // 6. Otherwise the axes run on the edge-scroll input.
      m_XAxis.Update(deltaTime);
      m_YAxis.Update(deltaTime);
      m_ZAxis.Update(deltaTime);
      if (m_AutoSlideBack) SetLookPoint(input.ClampWithSlideBack(LookPoint()));
      // m_WasDragging still holds the previous frame's value here, so this is true just on the
      // first frame after a drag. The clamp above has already limited how far outside the slide
      // can start.
      if (m_WasDragging && m_AutoSlideBack && !m_IsSlidingBack && !input.IsPointInOriginalBounds(LookPoint())) {
        StartSlideBack(LookPoint());
      }
    }
    // 7. The final clamp.
    m_WasDragging = moved;
    // The clamp is skipped during a recentering so that it does not fight the glide. Without auto
    // slide-back, a goal outside the polygon is therefore pulled to the edge in the frame the
    // glide arrives.
    if (m_AutoSlideBack) {
      if (!m_Recentering && !m_IsSlidingBack) SetLookPoint(input.ClampWithSlideBack(LookPoint()));
    } else if (!m_Recentering) {
      SetLookPoint(input.Clamp(LookPoint()));
    }
  }
  // 8. The dummy at the look point.
  UpdateDummy();
  // 9. The pipeline and the blend hint.
  RunPipeline(m_State, deltaTime);
  // Added after the pipeline, so the hints the components set are kept and the rig's own are
  // merged in.
  m_State.BlendHints = m_State.BlendHints | m_Transitions;
  // 10. The rig's own transform.
  if (!m_UserIsDragging && node() != nullptr) node()->SetPositionAndRotation(m_State.RawPosition, m_State.RawOrientation);
  // 11.
  SetPreviousStateIsValid(true);
}

// next is a cursor into the stage-sorted list, shared by the successive calls, so stages must be
// run in ascending order. One component is used per stage; further ones of the same stage are
// skipped by the next call. A body that applies after the aim is handed back in heldBody and not
// run here.
void LensrigRTSFreeLook::RunStage(LensrigStage stage, CameraState& state, float deltaTime, std::size_t& next,
                                  LensrigComponentBase*& heldBody) {
  while (next < m_ComponentPipeline.size() && m_ComponentPipeline[next]->Stage() < stage) ++next;
  if (next < m_ComponentPipeline.size() && m_ComponentPipeline[next]->Stage() == stage) {
    LensrigComponentBase* c = m_ComponentPipeline[next++];
    if (stage == LensrigStage::Body && c->BodyAppliesAfterAim()) {
      heldBody = c;
    } else if (c->IsValid()) {
      c->MutateCameraState(state, deltaTime);
    }
  }
  InvokePostPipelineStageCallback(stage, state, deltaTime);
}

void LensrigRTSFreeLook::RunPipeline(CameraState& state, float deltaTime) {
  Scenode* lookAt = LookAt();
  // The camera lookup on the target is repeated only when the target changes, which saves a
  // component search in each frame.
  if (lookAt != mCachedLookAtTarget.Get()) {
    mCachedLookAtTarget = engine::Ref<Scenode>(lookAt);
    mCachedLookAtTargetVcam = engine::Ref<engine::LensrigVirtualCameraBase>(
        lookAt != nullptr ? lookAt->GetComponent<engine::LensrigVirtualCameraBase>() : nullptr);
  }
  if (lookAt != nullptr) {
    // When the target carries a virtual camera, its computed final position is used, since the
    // node itself may not hold it. The comparison with this keeps the rig from aiming at its own
    // result.
    const engine::LensrigVirtualCameraBase* targetCamera = mCachedLookAtTargetVcam.Get();
    state.HasLookAt = true;
    state.ReferenceLookAt = targetCamera != nullptr && targetCamera != this ? targetCamera->State().FinalPosition()
                                                                             : lookAt->position();
  }
  // The loops below use the raw pointers, so dead components have to be weeded out first.
  UpdateComponentPipeline();
  for (LensrigComponentBase* c : m_ComponentPipeline) {
    if (c->IsValid()) c->PrePipelineMutateCameraState(state, deltaTime);
  }
  std::size_t next = 0;
  LensrigComponentBase* heldBody = nullptr;
  RunStage(LensrigStage::Body, state, deltaTime, next, heldBody);
  RunStage(LensrigStage::Aim, state, deltaTime, next, heldBody);
  // Without an aim component nothing turns the camera to the target, so blending is told to leave
  // the target out.
  if (GetLensrigComponent(LensrigStage::Aim) == nullptr) state.BlendHints = state.BlendHints | BlendHint::IgnoreLookAtTarget;
  // The held body runs once the aim has set the orientation, and before noise and finalize add to
  // the pose.
  if (heldBody != nullptr) {
    if (heldBody->IsValid()) heldBody->MutateCameraState(state, deltaTime);
    InvokePostPipelineStageCallback(LensrigStage::Body, state, deltaTime);
  }
  RunStage(LensrigStage::Noise, state, deltaTime, next, heldBody);
  RunStage(LensrigStage::Finalize, state, deltaTime, next, heldBody);
}

// ---- pipeline and dummy ----

void LensrigRTSFreeLook::InvalidateComponentPipeline() { m_PipelineCached = false; }

void LensrigRTSFreeLook::UpdateComponentPipeline() {
  // The cache holds while the flag is set, the owner lives and is still a child of this node, and
  // each referenced component lives. The references exist for this test: the raw pointers alone
  // could not show that a component is gone.
  bool valid = m_PipelineCached && m_ComponentOwner.IsAlive() && m_ComponentOwner.Get()->parent() == node();
  for (const engine::Ref<LensrigComponentBase>& ref : m_ComponentRefs) {
    if (!ref.IsAlive()) valid = false;
  }
  if (valid) return;
  m_ComponentRefs.clear();
  m_ComponentPipeline.clear();
  m_ComponentOwner = nullptr;
  if (node() == nullptr) return;
  // The first child with the marker wins; later marked children are ignored.
  for (int i = 0; i < node()->childCount(); ++i) {
    Scenode* child = node()->GetChild(i);
    if (child->GetComponent<engine::LensrigPipeline>() != nullptr) {
      m_ComponentOwner = engine::Ref<Scenode>(child);
      break;
    }
  }
  Scenode* owner = m_ComponentOwner.Get();
  if (owner != nullptr) {
    owner->GetComponents<LensrigComponentBase>(m_ComponentPipeline);
    // Filtering happens at a rebuild only, so a component enabled later joins the list after the
    // next invalidation.
    std::erase_if(m_ComponentPipeline, [](const LensrigComponentBase* c) { return c->IsDestroyed() || !c->enabled(); });
  } else {
    if (CreatePipelineOverride != nullptr) {
      owner = CreatePipelineOverride(*this, kPipelineOwnerName);
    } else {
      engine::Ref<Scenode> made = Scenode::Create(kPipelineOwnerName, node());
      made->SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);
      made->AddComponent<engine::LensrigPipeline>();
      owner = made.Get();
    }
    m_ComponentOwner = engine::Ref<Scenode>(owner);
    // A newly made pipeline has no history, so the previous state must not be used for damping.
    SetPreviousStateIsValid(false);
  }
  if (owner != nullptr) owner->SetHideFlags(owner->GetHideFlags() | engine::HideFlags::HideInHierarchy);
  // The sort is stable, so among components of one stage the first in GetComponents order stays in
  // front and is the one RunStage uses.
  std::stable_sort(m_ComponentPipeline.begin(), m_ComponentPipeline.end(),
                   [](const LensrigComponentBase* a, const LensrigComponentBase* b) { return a->Stage() < b->Stage(); });
  for (LensrigComponentBase* c : m_ComponentPipeline) m_ComponentRefs.emplace_back(c);
  m_PipelineCached = true;
}

// The returned list is the cache itself. Its contents can change on the next call that rebuilds
// it, so do not add components while iterating and then ask for it again.
const std::vector<LensrigComponentBase*>& LensrigRTSFreeLook::GetComponentPipeline() {
  UpdateComponentPipeline();
  return m_ComponentPipeline;
}

Scenode* LensrigRTSFreeLook::GetComponentOwner() {
  UpdateComponentPipeline();
  return m_ComponentOwner.Get();
}

LensrigComponentBase* LensrigRTSFreeLook::GetLensrigComponent(LensrigStage stage) {
  for (LensrigComponentBase* c : GetComponentPipeline()) {
    if (c->Stage() == stage) return c;
  }
  return nullptr;
}

void LensrigRTSFreeLook::UpdateDummy() {
  // Recreates the dummy if something in the scene destroyed it, so callers can rely on it after
  // this call.
  if (!m_Dummy.IsAlive()) {
    engine::Ref<Scenode> made = Scenode::Create(kDummyName, nullptr);
    made->SetHideFlags(engine::HideFlags::HideInHierarchy | engine::HideFlags::DontSave);
    m_Dummy = made;
  }
  m_Dummy.Get()->SetPosition(LookPoint());
}

// Not a plain getter: it reconnects the input and projects the look point onto the plane, which
// also guarantees that the dummy exists.
Scenode* LensrigRTSFreeLook::GetDummy() {
  UpdateInputAxisProvider();
  return m_Dummy.Get();
}

void LensrigRTSFreeLook::UpdateInputAxisProvider() {
  // Comes first because it rebuilds the plane that GetClosestPoint uses below. The indices 0, 1
  // and 2 are the ones GetAxisValue maps to x, y and z.
  m_InputProvider->SetVirtualCamera(this);
  m_XAxis.SetInputAxisProvider(0, m_InputProvider);
  m_YAxis.SetInputAxisProvider(1, m_InputProvider);
  m_ZAxis.SetInputAxisProvider(2, m_InputProvider);
  SetLookPoint(m_InputProvider->GetClosestPoint(LookPoint()));
  UpdateDummy();
}

// Fills just the missing stages, so a body or aim already on the pipeline child is kept and
// repeated enabling adds no duplicates.
void LensrigRTSFreeLook::AddDefaultPipeline() {
  if (GetLensrigComponent(LensrigStage::Body) == nullptr) AddLensrigComponent<LensrigRTSTransposer>();
  if (GetLensrigComponent(LensrigStage::Aim) == nullptr) AddLensrigComponent<engine::LensrigHardLookAt>();
}

void LensrigRTSFreeLook::ResetPipeline() {
  if (node() != nullptr) {
    // Runs backwards because destroying a child shifts the indices of those after it.
    for (int i = node()->childCount() - 1; i >= 0; --i) {
      Scenode* child = node()->GetChild(i);
      if (child->GetComponent<engine::LensrigPipeline>() == nullptr) continue;
      if (DestroyPipelineOverride != nullptr) {
        DestroyPipelineOverride(child);
      } else {
        engine::Object::DestroyImmediate(child);
      }
    }
  }
  InvalidateComponentPipeline();
  AddDefaultPipeline();
}

void LensrigRTSFreeLook::Validate() {
  // The old field is cleared after the move, so a second call does not overwrite a later change to
  // m_Transitions.
  if (m_LegacyBlendHint != BlendHint::None) {
    m_Transitions = m_LegacyBlendHint;
    m_LegacyBlendHint = BlendHint::None;
  }
  m_XAxis.Validate();
  m_YAxis.Validate();
  m_ZAxis.Validate();
  m_XAxisRecentering.Validate();
  m_YAxisRecentering.Validate();
  m_ZAxisRecentering.Validate();
}

// ---- lifecycle ----

void LensrigRTSFreeLook::OnEnable() {
  LensrigVirtualCameraBase::OnEnable();
  m_State = PullStateFromVirtualCamera(Vector3::up, m_Lens);
  InvalidateComponentPipeline();
  AddDefaultPipeline();
  // The flag is set even when the scene data is empty. Enabling the rig again thus never replaces
  // bounds that were set on the provider in the meantime.
  if (!m_SceneBoundsGiven) {
    m_SceneBoundsGiven = true;
    if (!m_BoundsPoints.empty()) m_InputProvider->SetBoundsPoints(m_BoundsPoints);
  }
  UpdateInputAxisProvider();
}

void LensrigRTSFreeLook::Update() {
  // A rig that is not live gives up its input, so a drag does not resume when it becomes live
  // again.
  if (!IsLive() && m_InputProvider->CurrentInput() != LensrigInputType::None) m_InputProvider->InvalidCurInput();
}

void LensrigRTSFreeLook::OnDestroy() {
  // The helpers stay in the scene, visible.
  if (Scenode* owner = m_ComponentOwner.Get()) owner->SetHideFlags(engine::HideFlags::None);
  if (Scenode* dummy = m_Dummy.Get()) dummy->SetHideFlags(engine::HideFlags::None);
}

void LensrigRTSFreeLook::OnTransformChildrenChanged() { InvalidateComponentPipeline(); }

}  // namespace vg::worldrender
