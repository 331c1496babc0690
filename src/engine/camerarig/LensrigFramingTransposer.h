#pragma once
// Body that keeps the follow target in the middle of the view from a set distance: the camera
// stands m_CameraDistance behind the target along its own forward axis (the aim's orientation,
// as the body applies after the aim). Damping is per axis of the camera's frame (seconds to cover
// 95 % of a gap, LensrigDamper).

#include "engine/camerarig/LensrigComponentBase.h"
#include "engine/camerarig/LensrigDamper.h"

namespace vg::engine {

class LensrigFramingTransposer : public LensrigComponentBase {
 public:
  float m_CameraDistance = 10.0f;
  float m_XDamping = 1.0f;
  float m_YDamping = 1.0f;
  float m_ZDamping = 1.0f;

  LensrigStage Stage() const override { return LensrigStage::Body; }
  bool IsValid() const override { return LensrigComponentBase::IsValid() && FollowTarget() != nullptr; }
  bool BodyAppliesAfterAim() const override { return true; }
  void MutateCameraState(CameraState& state, float deltaTime) override;
  float GetMaxDampTime() const override;
  void ForceCameraPosition(Vector3 position, Quaternion rotation) override;
  void OnTargetObjectWarped(Scenode* target, Vector3 delta) override;

 private:
  LensrigDampedPoint m_Camera;
};

}  // namespace vg::engine
