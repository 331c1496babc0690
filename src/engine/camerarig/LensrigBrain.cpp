/*
 * Drives one real camera from the virtual cameras. Each update picks the live camera, starts or
 * advances a blend when the pick changes, updates the cameras involved, composes a single output
 * state, writes it to the node and camera, and then raises the events. The last output is kept
 * between updates, because a new blend or an inherited position starts from it. Overrides are laid
 * over this result, while the normal pick and its blend keep running underneath.
 */
#include "engine/camerarig/LensrigBrain.h"

#include <algorithm>

#include "engine/camerarig/LensrigCore.h"
#include "engine/camerarig/LensrigVirtualCameraBase.h"
#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace vg::engine {

Camera* LensrigBrain::OutputCamera() const { return node() ? node()->GetComponent<Camera>() : nullptr; }

bool LensrigBrain::ManualUpdate() { return UpdateFrame(Time::deltaTime(), true); }

LensrigVirtualCameraBase* LensrigBrain::ActiveVirtualCamera() const {
  // Null when the top override holds only camera A.
  if (const Override* top = TopOverride()) return top->camB.Get();
  return m_Live.Get();
}

bool LensrigBrain::IsLive(const LensrigVirtualCameraBase* vcam) const {
  if (vcam == nullptr) return false;
  // Cameras under an override still count as live, since UpdateFrame goes on updating them.
  if (const Override* top = TopOverride()) {
    if (top->camA.Get() == vcam || top->camB.Get() == vcam) return true;
  }
  if (m_Live.Get() == vcam) return true;
  return m_Blend.IsValid() && (m_Blend.CamA() == vcam || m_Blend.CamB() == vcam);
}

int LensrigBrain::SetCameraOverride(int overrideId, LensrigVirtualCameraBase* camA, LensrigVirtualCameraBase* camB,
                                    float weightB, float deltaTime) {
  auto it = std::find_if(m_Overrides.begin(), m_Overrides.end(),
                         [&](const Override& o) { return o.id == overrideId; });
  if (overrideId < 0 || it == m_Overrides.end()) {
    // An unknown id is not reused: passing a released id 1 may return 2, so callers must keep the
    // returned id. New overrides go to the end and thus on top; changing an existing one leaves
    // its place.
    m_Overrides.push_back(Override{m_NextOverrideId++, {}, {}, 0.0f});
    it = std::prev(m_Overrides.end());
  }
  it->camA = Ref<LensrigVirtualCameraBase>(camA);
  it->camB = Ref<LensrigVirtualCameraBase>(camB);
  it->weightB = Mathf::Clamp01(weightB);
  if (deltaTime < 0.0f) {
    // Clearing the previous state is what makes the next update snap instead of damping from an
    // old pose.
    if (camA != nullptr) camA->SetPreviousStateIsValid(false);
    if (camB != nullptr) camB->SetPreviousStateIsValid(false);
  }
  return it->id;
}

void LensrigBrain::ReleaseCameraOverride(int overrideId) {
  std::erase_if(m_Overrides, [&](const Override& o) { return o.id == overrideId; });
}

const LensrigBrain::Override* LensrigBrain::TopOverride() const {
  // The newest override that still names a camera.
  for (auto it = m_Overrides.rbegin(); it != m_Overrides.rend(); ++it) {
    if (it->camA.IsAlive() || it->camB.IsAlive()) return &*it;
  }
  return nullptr;
}

void LensrigBrain::OnEnable() { LensrigCore::Current().AddBrain(*this); }

void LensrigBrain::OnDisable() {
  // Find gives null when there is no runtime or core, in which case there is no list to leave.
  if (LensrigCore* core = LensrigCore::Find()) core->RemoveBrain(*this);
}

// Needs an output camera, which UpdateFrame checks first. The core returns cameras best first, so
// the first one on a drawn layer wins.
LensrigVirtualCameraBase* LensrigBrain::PickLiveCamera() const {
  const Camera* camera = OutputCamera();
  LensrigCore& core = LensrigCore::Current();
  for (int i = 0; i < core.VirtualCameraCount(); ++i) {
    LensrigVirtualCameraBase* vcam = core.GetVirtualCamera(i);
    if (vcam != nullptr && camera->CullsLayer(vcam->node()->layer())) return vcam;
  }
  return nullptr;
}

void LensrigBrain::UpdateCamera(LensrigVirtualCameraBase* vcam, float deltaTime, bool manual) {
  // A disabled camera is not updated, but a blend can still read the state it last had.
  if (vcam != nullptr && vcam->isActiveAndEnabled()) {
    LensrigCore::Current().UpdateVirtualCamera(*vcam, m_WorldUp, deltaTime, manual);
  }
}

bool LensrigBrain::UpdateFrame(float deltaTime, bool manual) {
  Camera* camera = OutputCamera();
  if (camera == nullptr) {
    if (!m_LoggedNoCamera) {
      Debug::LogError("[Lensrig] The brain on " + node()->GetName() + " has no Camera to drive", this);
      m_LoggedNoCamera = true;
    }
    return false;
  }
  // Resetting the flag lets a later loss of the camera be logged once more.
  m_LoggedNoCamera = false;

  LensrigVirtualCameraBase* live = PickLiveCamera();
  LensrigVirtualCameraBase* previous = m_Live.Get();
  // This also covers a live camera that was destroyed, whose reference now gives null, and a pick
  // that has become empty.
  if (live != previous) {
    // The camera shows the last output until the new camera takes over.
    const bool hadPrevious = m_HasOutput;
    if (live != nullptr && hadPrevious && m_DefaultBlend.BlendTime() > 0.0f) {
      // From the camera that was live, or else from the last output (a blend that was running,
      // a camera that has gone), frozen.
      LensrigVirtualCameraBase* from = m_Blend.IsValid() ? nullptr : previous;
      // m_Output still holds the previous update's result here, so a frozen blend starts from what
      // was last shown. With a 2 second EaseInOut and a delta of 0.1, the first frame is at t =
      // 0.05, a weight of about 0.007.
      m_Blend = LensrigBlend(from, m_Output, live, m_DefaultBlend);
      // The change happened during this frame's delta time (between the last update and this
      // one): the blend covers it, so the pose at a moment does not depend on the frame rate.
      m_Blend.Advance(deltaTime);
    } else {
      // An empty blend is invalid, so the new camera cuts in. This happens for the first output, a
      // blend time of 0, or no live camera.
      m_Blend = LensrigBlend();
    }
    if (live != nullptr) {
      if (hadPrevious && HasHint(live->m_Transitions, BlendHint::InheritPosition)) {
        // The pose is forced before the camera's first update below, so that update already starts
        // from the inherited view.
        live->ForceCameraPosition(m_Output.FinalPosition(), m_Output.FinalOrientation());
      }
      live->OnTransitionFromCamera(previous, m_WorldUp, deltaTime);
    }
    m_Live = Ref<LensrigVirtualCameraBase>(live);
  } else if (m_Blend.IsValid()) {
    m_Blend.Advance(deltaTime);
  }

  UpdateCamera(live, deltaTime, manual);
  if (m_Blend.IsValid()) {
    if (m_Blend.IsComplete()) {
      // A delta as long as the blend ends it in the frame it began. Dropping it here also stops
      // updates of the outgoing camera.
      m_Blend = LensrigBlend();
    } else {
      UpdateCamera(m_Blend.CamA(), deltaTime, manual);
    }
  }

  bool haveState = false;
  if (const Override* top = TopOverride()) {
    LensrigVirtualCameraBase* a = top->camA.Get();
    LensrigVirtualCameraBase* b = top->camB.Get();
    // In the late round a camera that is also live or blending is not computed twice; the core
    // skips a second update in the same frame.
    UpdateCamera(a, deltaTime, manual);
    UpdateCamera(b, deltaTime, manual);
    if (a != nullptr && b != nullptr) {
      m_Output = CameraState::Lerp(a->State(), b->State(), top->weightB);
    } else if (a == nullptr && top->weightB < 1.0f && (m_Blend.IsValid() || live != nullptr)) {
      // Only an incoming camera: it eases in over what the brain shows without the override.
      const CameraState& under = m_Blend.IsValid() ? m_Blend.State() : live->State();
      m_Output = CameraState::Lerp(under, b->State(), top->weightB);
    } else {
      // TopOverride guarantees that at least one of the two exists. Camera A alone is shown in
      // full whatever the weight, as is camera B at weight 1 or with nothing beneath it.
      m_Output = (a != nullptr ? a : b)->State();
    }
    haveState = true;
  } else if (m_Blend.IsValid()) {
    m_Output = m_Blend.State();
    haveState = true;
  } else if (live != nullptr) {
    m_Output = live->State();
    haveState = true;
  }

  // Without a state the camera keeps its last pose and lens, and m_Output stays ready as the start
  // of the next blend.
  if (haveState) {
    m_HasOutput = true;
    node()->SetPositionAndRotation(m_Output.FinalPosition(), m_Output.FinalOrientation());
    m_Output.Lens.ApplyTo(*camera);
  }
  // Both events are raised even when no state was written.
  m_CameraUpdated.InvokeGuarded("LensrigBrain.CameraUpdated", this);
  LensrigCore::Current().CameraUpdatedEvent().InvokeGuarded("LensrigCore.CameraUpdatedEvent", this);
  return true;
}

}  // namespace vg::engine
