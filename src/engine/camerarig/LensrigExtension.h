#pragma once
// A behaviour beside a virtual camera (on its node) that joins its pipeline: after each stage
// the camera calls every enabled extension with the state so far (a camera shake listener adds
// its offset after the noise stage). Derive and override the callback.

#include "engine/camerarig/LensrigVirtualCameraBase.h"

namespace vg::engine {

class LensrigExtension : public Behaviour {
 public:
  // The virtual camera on the same node (null when there is none).
  LensrigVirtualCameraBase* VirtualCamera() const;

  virtual void PostPipelineStageCallback(LensrigVirtualCameraBase& vcam, LensrigStage stage,
                                         CameraState& state, float deltaTime) = 0;
  virtual float GetMaxDampTime() const { return 0.0f; }
  virtual void OnTargetObjectWarped(Scenode* target, Vector3 delta) {}
  virtual void ForceCameraPosition(Vector3 position, Quaternion rotation) {}

 protected:
  LensrigExtension() = default;
};

}  // namespace vg::engine
