#pragma once
// A stage of a standard virtual camera's pipeline (a body places the camera, an aim turns it,
// noise shakes it, a finalizer corrects it). Components live on the camera's pipeline owner, a
// hidden child node marked by LensrigPipeline (LensrigVirtualCamera::GetComponentOwner), one per
// stage. Each update the camera calls, for every valid component, PrePipelineMutateCameraState
// and then, stage by stage, MutateCameraState; deltaTime < 0 means "snap, no damping".

#include "engine/camerarig/LensrigVirtualCameraBase.h"

namespace vg::engine {

class LensrigVirtualCamera;

class LensrigComponentBase : public Behaviour {
 public:
  // The virtual camera whose pipeline this is (the owner's parent's); null when detached.
  LensrigVirtualCameraBase* VirtualCamera() const;
  Scenode* FollowTarget() const;
  Scenode* LookAtTarget() const;

  virtual LensrigStage Stage() const = 0;
  // Whether the component can work now (it has the target it needs, it is enabled).
  virtual bool IsValid() const { return isActiveAndEnabled(); }
  virtual void PrePipelineMutateCameraState(CameraState& state, float deltaTime) {}
  virtual void MutateCameraState(CameraState& state, float deltaTime) = 0;
  // A body that needs the aim's orientation (placing the camera behind its view) runs after it.
  virtual bool BodyAppliesAfterAim() const { return false; }
  virtual float GetMaxDampTime() const { return 0.0f; }
  virtual void ForceCameraPosition(Vector3 position, Quaternion rotation) {}
  virtual void OnTargetObjectWarped(Scenode* target, Vector3 delta) {}

 protected:
  LensrigComponentBase() = default;
  bool ReceivesFrameCalls() const override { return false; }
};

// Marks the node that holds a virtual camera's pipeline components.
class LensrigPipeline final : public Component {};

}  // namespace vg::engine
