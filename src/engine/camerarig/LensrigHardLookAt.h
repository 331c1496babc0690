#pragma once
// Aim: turns the camera straight at the look-at point (the state's reference look-at), keeping
// the state's up. No damping.

#include "engine/camerarig/LensrigComponentBase.h"

namespace vg::engine {

class LensrigHardLookAt : public LensrigComponentBase {
 public:
  LensrigStage Stage() const override { return LensrigStage::Aim; }
  bool IsValid() const override { return LensrigComponentBase::IsValid() && LookAtTarget() != nullptr; }
  void MutateCameraState(CameraState& state, float deltaTime) override;
  // The aim itself, for rigs that aim without a pipeline: a state with a look-at point turns to it.
  static void Aim(CameraState& state);
};

}  // namespace vg::engine
