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

namespace {
// The unit vector at `angle` radians from the unit vector `from`, in the plane towards the unit
// vector `to` (any perpendicular plane when the two are parallel or opposite).
Vector3 TurnTowards(Vector3 from, Vector3 to, float angle) {
  Vector3 ortho = to - from * Vector3::Dot(from, to);
  if (ortho.sqrMagnitude() < 1e-12f) {
    // Opposite (or equal) directions: any perpendicular will do; any axis not along from gives one.
    ortho = Vector3::Cross(from, std::fabs(from.x) < 0.9f ? Vector3::right : Vector3::up);
  }
  ortho.Normalize();
  return from * std::cos(angle) + ortho * std::sin(angle);
}
}  // namespace

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  const float lengthA = a.magnitude();
  const float lengthB = b.magnitude();
  if (lengthA < kEpsilon || lengthB < kEpsilon) return LerpUnclamped(a, b, t);
  const Vector3 dirA = a / lengthA;
  const Vector3 dirB = b / lengthB;
  const float cosine = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
  if (cosine > 0.9999f) return LerpUnclamped(a, b, t);
  const float angle = std::acos(cosine);
  return TurnTowards(dirA, dirB, angle * t) * Mathf::LerpUnclamped(lengthA, lengthB, t);
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
  const float lengthCurrent = current.magnitude();
  const float lengthTarget = target.magnitude();
  if (lengthCurrent < kEpsilon || lengthTarget < kEpsilon) {
    return MoveTowards(current, target, maxMagnitudeDelta);
  }
  const Vector3 dirCurrent = current / lengthCurrent;
  const Vector3 dirTarget = target / lengthTarget;
  const float angle = std::acos(Mathf::Clamp(Dot(dirCurrent, dirTarget), -1.0f, 1.0f));
  // The turn taken: never past the target, and (turning away) never past the opposite.
  const float turn = Mathf::Clamp(maxRadiansDelta, angle - Mathf::PI, angle);
  const float length = Mathf::MoveTowards(lengthCurrent, lengthTarget, maxMagnitudeDelta);
  const Vector3 direction = turn >= angle ? dirTarget : TurnTowards(dirCurrent, dirTarget, turn);
  return direction * length;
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
