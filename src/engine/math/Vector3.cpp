#include "engine/math/Vector3.h"

#include "engine/math/VectorSmoothing.h"

#include <fmt/format.h>

namespace vg::engine {

std::string Vector3::ToString() const {
  return fmt::format("({:.2f}, {:.2f}, {:.2f})", x, y, z);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 difference = target - current;
  const float squaredDistance = difference.sqrMagnitude();
  if (squaredDistance == 0.0f ||
      (maxDistanceDelta >= 0.0f && squaredDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + difference / std::sqrt(squaredDistance) * maxDistanceDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  // Product of lengths rather than sqrt of the product of squares: no overflow for long vectors.
  const float denominator = from.magnitude() * to.magnitude();
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
  const float squaredLength = Dot(onNormal, onNormal);
  if (squaredLength < Mathf::Epsilon) return zero;
  return onNormal * (Dot(vector, onNormal) / squaredLength);
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
  return vector - Project(vector, planeNormal);
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
  return detail::ClampMagnitudeOf(vector, maxLength);
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  return detail::SmoothDampOf(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace vg::engine
