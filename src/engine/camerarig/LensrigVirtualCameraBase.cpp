/*
 * Keeps the state and targets common to virtual cameras, registers them with LensrigCore while
 * enabled, and passes events on to the extensions on the same node. UpdateCameraState calls the
 * derived InternalUpdateCameraState, which can start from PullStateFromVirtualCamera and finish
 * with CommitState. The node's pose is thus both input and output: what one update writes there,
 * the next one reads back as its raw pose.
 */
#include "engine/camerarig/LensrigVirtualCameraBase.h"

#include <algorithm>

#include "engine/camerarig/LensrigCore.h"
#include "engine/camerarig/LensrigExtension.h"

namespace vg::engine {

void LensrigVirtualCameraBase::SetPriority(int priority) {
  // An unchanged priority returns early, so the core is notified only of real changes.
  if (priority == m_Priority) return;
  m_Priority = priority;
  if (LensrigCore* core = LensrigCore::Find()) core->PriorityChanged();
}

bool LensrigVirtualCameraBase::IsLive() const {
  const LensrigCore* core = LensrigCore::Find();
  return core != nullptr && core->IsLive(this);
}

template <class F>
void LensrigVirtualCameraBase::ForEachExtension(F&& call) const {
  if (node() == nullptr) return;
  // The scratch list is reused; a call made from inside an extension's callback gets its own.
  std::vector<LensrigExtension*> nested;
  std::vector<LensrigExtension*>& list = m_InExtensionCall ? nested : m_ExtensionScratch;
  list.clear();
  node()->GetComponents<LensrigExtension>(list);
  // Only the outermost call clears the flag. If a nested call cleared it, the next nested one
  // would refill m_ExtensionScratch while the outer loop is still walking it.
  const bool outer = !m_InExtensionCall;
  m_InExtensionCall = true;
  try {
    for (LensrigExtension* extension : list) {
      if (extension->isActiveAndEnabled()) call(*extension);
    }
  } catch (...) {
    // Without this reset, an exception from a callback would leave the flag set and each later
    // round would allocate its own list.
    if (outer) m_InExtensionCall = false;
    throw;
  }
  if (outer) m_InExtensionCall = false;
}

float LensrigVirtualCameraBase::GetMaxDampTime() const {
  float longest = 0.0f;
  ForEachExtension([&](LensrigExtension& e) { longest = std::max(longest, e.GetMaxDampTime()); });
  return longest;
}

void LensrigVirtualCameraBase::OnTargetObjectWarped(Scenode* target, Vector3 delta) {
  // Moves the stored look-at point along with the target, so the jump does not show up as a
  // difference between the old state and the next one.
  if (target == LookAt() && m_State.HasLookAt) {
    m_State.ReferenceLookAt = m_State.ReferenceLookAt + delta;
  }
  ForEachExtension([&](LensrigExtension& e) { e.OnTargetObjectWarped(target, delta); });
}

void LensrigVirtualCameraBase::ForceCameraPosition(Vector3 position, Quaternion rotation) {
  if (node() != nullptr) {
    node()->SetPositionAndRotation(position, rotation);
  }
  ForEachExtension([&](LensrigExtension& e) { e.ForceCameraPosition(position, rotation); });
  m_State.RawPosition = position;
  m_State.RawOrientation = rotation;
  // Leftover corrections would otherwise stay on top of the forced pose in the stored state.
  m_State.PositionCorrection = Vector3::zero;
  m_State.OrientationCorrection = Quaternion::identity;
}

void LensrigVirtualCameraBase::UpdateCameraState(Vector3 worldUp, float deltaTime) {
  // After OnEnable, a first call with 0.016 passes on -1, and the second passes 0.016. The flag is
  // set after the update, so one that throws leaves the next still snapping.
  InternalUpdateCameraState(worldUp, m_PreviousStateIsValid ? deltaTime : -1.0f);
  m_PreviousStateIsValid = true;
}

void LensrigVirtualCameraBase::OnEnable() {
  m_PreviousStateIsValid = false;
  LensrigCore::Current().AddCamera(*this);
}

void LensrigVirtualCameraBase::OnDisable() {
  if (LensrigCore* core = LensrigCore::Find()) core->RemoveCamera(*this);
}

CameraState LensrigVirtualCameraBase::PullStateFromVirtualCamera(Vector3 worldUp, const LensSettings& lens) const {
  CameraState state;
  state.Lens = lens;
  state.ReferenceUp = worldUp;
  state.BlendHints = m_Transitions;
  if (node() != nullptr) {
    state.RawPosition = node()->position();
    state.RawOrientation = node()->rotation();
  }
  if (Scenode* target = LookAt()) {
    state.HasLookAt = true;
    const auto* targetCamera = target->GetComponent<LensrigVirtualCameraBase>();
    // A camera whose look-at target is its own node uses the node's position, not its own earlier
    // result.
    state.ReferenceLookAt = targetCamera != nullptr && targetCamera != this
                                ? targetCamera->State().FinalPosition()
                                : target->position();
  }
  return state;
}

void LensrigVirtualCameraBase::CommitState(const CameraState& state) {
  m_State = state;
  if (node() == nullptr) return;
  // Only the raw pose goes to the node. Corrections written here would be pulled back as raw pose
  // next update and add up.
  if (Follow() != nullptr) node()->SetPosition(m_State.RawPosition);
  if (LookAt() != nullptr) node()->SetRotation(m_State.RawOrientation);
}

void LensrigVirtualCameraBase::InvokePostPipelineStageCallback(LensrigStage stage, CameraState& state,
                                                               float deltaTime) {
  ForEachExtension([&](LensrigExtension& e) { e.PostPipelineStageCallback(*this, stage, state, deltaTime); });
}

}  // namespace vg::engine
