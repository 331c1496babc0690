#include "engine/camerarig/LensrigTransposer.h"

#include <algorithm>

#include "engine/camerarig/LensrigDamper.h"

namespace vg::engine {

Quaternion LensrigTransposer::BindingFrame() const {
  const Scenode* target = FollowTarget();
  if (target == nullptr || m_BindingMode == BindingMode::WorldSpace) return Quaternion::identity;
  return target->rotation();
}

Vector3 LensrigTransposer::GetTargetCameraPosition() const {
  const Scenode* target = FollowTarget();
  if (target == nullptr) return m_PreviousCameraPosition;
  return target->position() + BindingFrame() * m_FollowOffset;
}

void LensrigTransposer::MutateCameraState(CameraState& state, float deltaTime) {
  const Vector3 desired = GetTargetCameraPosition();
  Vector3 position = desired;
  if (deltaTime >= 0.0f && m_HasPrevious) {
    const Quaternion frame = BindingFrame();
    const Vector3 gap = Quaternion::Inverse(frame) * (desired - m_PreviousCameraPosition);
    const Vector3 moved = LensrigDamper::Damp(gap, Vector3(m_XDamping, m_YDamping, m_ZDamping), deltaTime);
    position = m_PreviousCameraPosition + frame * moved;
  }
  m_PreviousCameraPosition = position;
  m_HasPrevious = true;
  state.RawPosition = position;
}

float LensrigTransposer::GetMaxDampTime() const { return std::max({m_XDamping, m_YDamping, m_ZDamping}); }

void LensrigTransposer::ForceCameraPosition(Vector3 position, Quaternion) {
  m_PreviousCameraPosition = position;
  m_HasPrevious = true;
}

void LensrigTransposer::OnTargetObjectWarped(Scenode* target, Vector3 delta) {
  if (target != nullptr && target == FollowTarget()) m_PreviousCameraPosition = m_PreviousCameraPosition + delta;
}

}  // namespace vg::engine
