/*
 * Places the camera behind the follow target along the current view direction and damps the way
 * there, keeping the damped position between frames.
 */
#include "engine/camerarig/LensrigFramingTransposer.h"

#include <algorithm>

namespace vg::engine {

void LensrigFramingTransposer::MutateCameraState(CameraState& state, float deltaTime) {
  const Scenode* target = FollowTarget();
  if (target == nullptr) return;
  // The aim has already run, so this is the new orientation; the goal and the damping axes both
  // follow it.
  const Quaternion frame = state.RawOrientation;
  const Vector3 goal = target->position() - frame * Vector3::forward * m_CameraDistance;
  state.RawPosition = m_Camera.Step(goal, frame, Vector3(m_XDamping, m_YDamping, m_ZDamping), deltaTime);
}

float LensrigFramingTransposer::GetMaxDampTime() const { return std::max({m_XDamping, m_YDamping, m_ZDamping}); }

void LensrigFramingTransposer::ForceCameraPosition(Vector3 position, Quaternion) { m_Camera.Force(position); }

void LensrigFramingTransposer::OnTargetObjectWarped(Scenode* target, Vector3 delta) {
  // Shifting the stored position with the target keeps the gap unchanged, so a teleport causes no
  // damped catch-up.
  if (target != nullptr && target == FollowTarget()) m_Camera.Warp(delta);
}

}  // namespace vg::engine
