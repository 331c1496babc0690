/*
 * Places the camera at the follow target plus an offset turned by BindingFrame. MutateCameraState
 * passes that point, the same frame and the three damping times to m_Camera, which holds the
 * position between updates; forcing and warping act on it directly.
 */
#include "engine/camerarig/LensrigTransposer.h"

#include <algorithm>

namespace vg::engine {

Quaternion LensrigTransposer::BindingFrame() const {
  const Scenode* target = FollowTarget();
  if (target == nullptr || m_BindingMode == BindingMode::WorldSpace) return Quaternion::identity;
  return target->rotation();
}

Vector3 LensrigTransposer::GetTargetCameraPosition() const {
  const Scenode* target = FollowTarget();
  // Without a target the camera's own position is the goal.
  if (target == nullptr) return m_Camera.Position();
  return target->position() + BindingFrame() * m_FollowOffset;
}

void LensrigTransposer::MutateCameraState(CameraState& state, float deltaTime) {
  state.RawPosition = m_Camera.Step(GetTargetCameraPosition(), BindingFrame(),
                                    Vector3(m_XDamping, m_YDamping, m_ZDamping), deltaTime);
}

float LensrigTransposer::GetMaxDampTime() const { return std::max({m_XDamping, m_YDamping, m_ZDamping}); }

void LensrigTransposer::ForceCameraPosition(Vector3 position, Quaternion) { m_Camera.Force(position); }

void LensrigTransposer::OnTargetObjectWarped(Scenode* target, Vector3 delta) {
  // Warps of other nodes are ignored.
  if (target != nullptr && target == FollowTarget()) m_Camera.Warp(delta);
}

}  // namespace vg::engine
