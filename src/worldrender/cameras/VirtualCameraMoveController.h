#pragma once
// Glides the target of the VirtualCameraController beside it to a requested point: each late
// update covers clamp01(frame time × speed) of the remaining way through the controller's
// bounds-corrected SetTargetPosition. The glide ends when, on every axis, the bounds stopped the
// target or it is within 0.001 of the point; a drag or pinch on the controller cancels it.
//
//   auto* glide = node->AddComponent<KR::VirtualCameraMoveController>();
//   glide->MoveTo({40, 10, 0});
//   ... glide->Moving() turns false on arrival, at the bounds or on user input ...
//
// Main thread only.

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace vg::worldrender::KR {

class VirtualCameraController;

class VirtualCameraMoveController final : public engine::Behaviour {
 public:
  static constexpr float kMinSpeed = 0.001f;
  static constexpr float kArrivalTolerance = 0.001f;

  float Speed() const { return m_Speed; }
  // Keeps at least kMinSpeed.
  void SetSpeed(float speed);
  // The controller on this node (cached); null without one.
  VirtualCameraController* CameraController();
  bool Moving() const { return m_Moving; }
  void MoveTo(engine::Vector3 position);
  engine::Vector3 Destination() const { return m_Target; }

  // Scene data.
  float m_Speed = 3.0f;

 protected:
  void LateUpdate() override;

 private:
  engine::Ref<VirtualCameraController> m_CameraController;
  engine::Vector3 m_Target{0, 0, 0};
  bool m_Moving = false;
};

}  // namespace vg::worldrender::KR
