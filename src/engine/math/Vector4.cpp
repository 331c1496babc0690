/*
 * Implements Vector4's text output, stepping and projection, treating w like the other components.
 */
#include "engine/math/Vector4.h"

#include <fmt/format.h>

namespace vg::engine {

std::string Vector4::ToString() const {
  return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", x, y, z, w);
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
  const Vector4 difference = target - current;
  const float squaredDistance = difference.sqrMagnitude();
  // Returning target exactly avoids overshoot and a division by zero.
  if (squaredDistance == 0.0f ||
      (maxDistanceDelta >= 0.0f && squaredDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + difference / std::sqrt(squaredDistance) * maxDistanceDelta;
}

Vector4 Vector4::Project(Vector4 vector, Vector4 onNormal) {
  const float squaredLength = Dot(onNormal, onNormal);
  if (squaredLength < Mathf::Epsilon) return zero;
  // Dividing by the squared length lets onNormal have another length than 1: (2, 0, 0, 0) onto (4,
  // 0, 0, 0) scales by 8 / 16.
  return onNormal * (Dot(vector, onNormal) / squaredLength);
}

}  // namespace vg::engine
