/*
 * Implements the Vector2 operations with longer bodies. SignedAngle builds on Angle, while
 * ClampMagnitude and SmoothDamp forward to helpers in detail.
 */
#include "engine/math/Vector2.h"

#include "engine/math/VectorSmoothing.h"

#include <fmt/format.h>

namespace vg::engine {

std::string Vector2::ToString() const { return fmt::format("({:.2f}, {:.2f})", x, y); }

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  const Vector2 difference = target - current;
  const float squaredDistance = difference.sqrMagnitude();
  // The zero test also protects the division below when a negative step, which moves away from
  // target, skips the second test.
  if (squaredDistance == 0.0f ||
      (maxDistanceDelta >= 0.0f && squaredDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  // From (0, 0) to (3, 4) with step 1, the squared distance is 25 and the result (0.6, 0.8).
  return current + difference / std::sqrt(squaredDistance) * maxDistanceDelta;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  // Product of lengths rather than sqrt of the product of squares: no overflow for long vectors.
  const float denominator = from.magnitude() * to.magnitude();
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  // Rounding can push the quotient just past 1, where acos returns NaN.
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  // The 2D cross product picks the side: right to up gives 1 * 1 - 0 * 0 = 1.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(Vector2 vector, float maxLength) {
  return detail::ClampMagnitudeOf(vector, maxLength);
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  return detail::SmoothDampOf(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace vg::engine
