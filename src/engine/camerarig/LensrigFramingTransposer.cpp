#include "engine/camerarig/LensrigFramingTransposer.h"

#include <algorithm>

#include "engine/camerarig/LensrigDamper.h"

namespace vg::engine {

void LensrigFramingTransposer::MutateCameraState(CameraState& state, float deltaTime) {
  const Scenode* target = FollowTarget();
  if (target == nullptr) return;
  const Quaternion frame = state.RawOrientation;
  const Vector3 desired = target->position() - frame * Vector3::forward * m_CameraDistance;
  Vector3 position = desired;
  if (deltaTime >= 0.0f && m_HasPrevious) {
    const Vector3 gap = Quaternion::Inverse(frame) * (desired - m_PreviousCameraPosition);
    const Vector3 moved = LensrigDamper::Damp(gap, Vector3(m_XDamping, m_YDamping, m_ZDamping), deltaTime);
    position = m_PreviousCameraPosition + frame * moved;
  }
  m_PreviousCameraPosition = position;
  m_HasPrevious = true;
  state.RawPosition = position;
}

float LensrigFramingTransposer::GetMaxDampTime() const { return std::max({m_XDamping, m_YDamping, m_ZDamping}); }

void LensrigFramingTransposer::ForceCameraPosition(Vector3 position, Quaternion) {
  m_PreviousCameraPosition = position;
  m_HasPrevious = true;
}

void LensrigFramingTransposer::OnTargetObjectWarped(Scenode* target, Vector3 delta) {
  if (target != nullptr && target == FollowTarget()) m_PreviousCameraPosition = m_PreviousCameraPosition + delta;
}

}  // namespace vg::engine
