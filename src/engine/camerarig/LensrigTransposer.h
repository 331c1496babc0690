#pragma once
// Body: keeps the camera at an offset from the follow target. The offset is in world axes
// (WorldSpace) or in the target's axes (LockToTarget); each axis of the binding's frame damps
// with its own damping time (seconds to cover 95 % of a gap, LensrigDamper).

#include "engine/camerarig/LensrigComponentBase.h"
#include "engine/camerarig/LensrigDamper.h"

namespace vg::engine {

class LensrigTransposer : public LensrigComponentBase {
 public:
  enum class BindingMode { WorldSpace, LockToTarget };

  BindingMode m_BindingMode = BindingMode::WorldSpace;
  Vector3 m_FollowOffset{0.0f, 0.0f, -10.0f};
  float m_XDamping = 1.0f;
  float m_YDamping = 1.0f;
  float m_ZDamping = 1.0f;

  LensrigStage Stage() const override { return LensrigStage::Body; }
  bool IsValid() const override { return LensrigComponentBase::IsValid() && FollowTarget() != nullptr; }
  void MutateCameraState(CameraState& state, float deltaTime) override;
  float GetMaxDampTime() const override;
  void ForceCameraPosition(Vector3 position, Quaternion rotation) override;
  void OnTargetObjectWarped(Scenode* target, Vector3 delta) override;

  // Where the camera would be with no damping.
  Vector3 GetTargetCameraPosition() const;

 private:
  Quaternion BindingFrame() const;

  LensrigDampedPoint m_Camera;
};

}  // namespace vg::engine
