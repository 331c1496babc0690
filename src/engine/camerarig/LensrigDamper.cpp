/*
 * Turns a gap into the share of it to cover in one step, and lets a point chase a moving goal by
 * covering that share separately on each axis of a given frame.
 */
#include "engine/camerarig/LensrigDamper.h"

#include <cmath>

namespace vg::engine {

float LensrigDamper::Damp(float initial, float dampTime, float deltaTime) {
  if (deltaTime < 0.0f || dampTime <= 1e-4f || !std::isfinite(dampTime)) return initial;
  if (deltaTime == 0.0f || !std::isfinite(deltaTime)) return 0.0f;
  // exp(-k * dampTime) == kResidual
  static constexpr float kLogResidual = -2.99573227f;  // ln(0.05)
  // With a damping time of 0.5 s, a step of 0.25 s leaves about 22.4 % of the gap; a second one
  // leaves 22.4 % of that, the 5 % a single 0.5 s step leaves.
  return initial * (1.0f - std::exp(kLogResidual * deltaTime / dampTime));
}

Vector3 LensrigDamper::Damp(Vector3 initial, Vector3 dampTime, float deltaTime) {
  return {Damp(initial.x, dampTime.x, deltaTime), Damp(initial.y, dampTime.y, deltaTime),
          Damp(initial.z, dampTime.z, deltaTime)};
}

Vector3 LensrigDampedPoint::Step(Vector3 goal, const Quaternion& frame, Vector3 dampTime, float deltaTime) {
  if (deltaTime >= 0.0f && m_Valid) {
    // The gap is turned into the frame's axes so each damping time acts on its own axis, then
    // turned back to world.
    const Vector3 gap = Quaternion::Inverse(frame) * (goal - m_Position);
    goal = m_Position + frame * LensrigDamper::Damp(gap, dampTime, deltaTime);
  }
  Force(goal);
  return goal;
}

}  // namespace vg::engine
