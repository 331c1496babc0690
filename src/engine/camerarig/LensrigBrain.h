#pragma once
// The brain sits on the node of the real camera and drives it from the virtual cameras: once a
// frame after the late update (or only when ManualUpdate is called) it picks the live camera
// (the best enabled virtual camera on an active node whose layer the camera draws, see
// LensrigCore), updates it and the camera it blends from, blends with m_DefaultBlend when the
// live camera changes, writes the pose and lens into the camera and raises the camera-updated
// events.
//
// A blend starts at the moment of the change: the update that sees it already adds its own delta
// time (the change happened some time since the last update), and each later update adds its
// delta time, so a pose at a given moment is the same at any frame rate. A change during a blend blends from the blended state of that moment. An override
// (the timeline's camera shots) replaces the pick while it lasts: camera A blended to camera B by
// the weight it sets.
//
//   auto* brain = cameraNode->AddComponent<LensrigBrain>();
//   brain->m_DefaultBlend = {LensrigBlendDefinition::Style::EaseInOut, 1.0f};

#include <vector>

#include "engine/base/Delegate.h"
#include "engine/camerarig/LensrigBlend.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {

class Camera;

class LensrigBrain final : public Behaviour {
 public:
  enum class UpdateMethod { LateUpdate, ManualUpdate };

  UpdateMethod m_UpdateMethod = UpdateMethod::LateUpdate;
  LensrigBlendDefinition m_DefaultBlend;
  Vector3 m_WorldUp = Vector3::up;

  // The camera on this node (null when there is none).
  Camera* OutputCamera() const;
  // One update now, on this frame's delta time, whatever the update method. False (with one log
  // line per brain) when the node has no camera.
  bool ManualUpdate();
  // The live camera: the override's incoming camera while an override lasts, else the pick.
  LensrigVirtualCameraBase* ActiveVirtualCamera() const;
  const LensrigBlend* ActiveBlend() const { return m_Blend.IsValid() ? &m_Blend : nullptr; }
  bool IsBlending() const { return m_Blend.IsValid(); }
  bool IsLive(const LensrigVirtualCameraBase* vcam) const;
  // The state last written into the camera.
  const CameraState& CurrentCameraState() const { return m_Output; }
  // Raised after each of this brain's updates, before the global event.
  Event<LensrigBrain*>& CameraUpdated() { return m_CameraUpdated; }

  // Puts camera A blended to camera B by weightB (0..1) on top of the pick, until released.
  // Without camera A, camera B is blended over what the brain would show without the override.
  // overrideId < 0 (or an id no longer held) makes a new override; returns its id. A negative
  // deltaTime makes both cameras snap at their next update.
  int SetCameraOverride(int overrideId, LensrigVirtualCameraBase* camA, LensrigVirtualCameraBase* camB,
                        float weightB, float deltaTime);
  void ReleaseCameraOverride(int overrideId);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  friend class LensrigCore;
  struct Override {
    int id = 0;
    Ref<LensrigVirtualCameraBase> camA;
    Ref<LensrigVirtualCameraBase> camB;
    float weightB = 0.0f;
  };

  bool UpdateFrame(float deltaTime, bool manual);
  LensrigVirtualCameraBase* PickLiveCamera() const;
  void UpdateCamera(LensrigVirtualCameraBase* vcam, float deltaTime, bool manual);
  const Override* TopOverride() const;

  Ref<LensrigVirtualCameraBase> m_Live;
  LensrigBlend m_Blend;
  CameraState m_Output;
  bool m_HasOutput = false;
  std::vector<Override> m_Overrides;
  int m_NextOverrideId = 1;
  bool m_LoggedNoCamera = false;
  Event<LensrigBrain*> m_CameraUpdated;
};

}  // namespace vg::engine
