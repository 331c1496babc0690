/*
 * Converts between unit quaternions and Euler angles, axis and angle, or direction vectors, and
 * interpolates between rotations. Degrees come in and go out, while the trigonometry runs on
 * radians of half the turn. Since q and -q are the same rotation, the interpolators flip one end
 * when the dot product is negative, to take the shorter arc. Slerp and RotateTowards only choose a
 * t and leave the blending to SlerpUnclamped.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

#include <fmt/format.h>

namespace vg::engine {
namespace {

constexpr Quaternion Negated(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

// Half-angle form about an axis that is already of unit length.
Quaternion AngleAxisUnit(float degrees, Vector3 unitAxis) {
  // Half the angle, because rotating a vector applies the quaternion twice: 90 degrees about up
  // gives (0, 0.7071, 0, 0.7071).
  const float half = degrees * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(half)};
}

// The rotation whose columns are the given orthonormal axes.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  const float m00 = right.x, m10 = right.y, m20 = right.z;
  const float m01 = up.x, m11 = up.y, m21 = up.z;
  const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Divide by the largest of the four candidates, for precision.
  if (trace > 0.0f) {
    // For a rotation matrix, trace + 1 is 4w^2, so s is 4w, and differences such as m21 - m12 are
    // 4wx. The identity has trace 3, hence s = 4 and w = 1.
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    // Here s is 4x, and the two branches below do the same for y and z. A half turn about right
    // has trace -1 and w = 0, so dividing by w would fail, but s is 4 and x is 1.
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

float WrapDegrees(float degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  return wrapped >= 360.0f ? 0.0f : wrapped;  // -tiny + 360 rounds to 360
}

}  // namespace

std::string Quaternion::ToString() const {
  return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", x, y, z, w);
}

Quaternion Quaternion::normalized() const {
  const float length = std::sqrt(Dot(*this, *this));
  // Epsilon is the smallest denormal, so this catches only a length of exactly 0, including
  // components so small that their squares underflow.
  if (length < Mathf::Epsilon) return identity;
  return {x / length, y / length, z / length, w / length};
}

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = normalized();
  // The rotation matrix entries that R = Ry * Rx * Rz needs.
  const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
  const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);

  // m12 = -sin(x); m02 = sin(y)cos(x), m22 = cos(y)cos(x); m10 = cos(x)sin(z), m11 = cos(x)cos(z).
  const float cosX = std::sqrt(m10 * m10 + m11 * m11);
  // cosX is never negative, which keeps X within -90 to 90 before wrapping; -30 is then returned
  // as 330.
  const float xRadians = std::atan2(-m12, cosX);
  float yRadians;
  float zRadians;
  // Both arguments of each atan2 below carry the factor cos(x). It cancels while it is clearly
  // positive, but near 0 it would leave only rounding noise.
  if (cosX > 1e-4f) {
    yRadians = std::atan2(m02, m22);
    zRadians = std::atan2(m10, m11);
  } else {
    // Gimbal lock: only y -+ z is defined; give it all to y.
    yRadians = std::atan2(-m20, m00);
    zRadians = 0.0f;
  }
  return {WrapDegrees(xRadians * Mathf::Rad2Deg), WrapDegrees(yRadians * Mathf::Rad2Deg),
          WrapDegrees(zRadians * Mathf::Rad2Deg)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  return AngleAxisUnit(yDegrees, Vector3::up) * AngleAxisUnit(xDegrees, Vector3::right) *
         AngleAxisUnit(zDegrees, Vector3::forward);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const float length = axis.magnitude();
  // Written as a negation so that a NaN length also gives the identity.
  if (!(length > 0.0f)) return identity;
  return AngleAxisUnit(degrees, axis / length);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  const Vector3 unitForward = forward.normalized();
  if (unitForward.sqrMagnitude() == 0.0f) return identity;
  // The operand order matters: up x forward is +X in this space, and swapping them would point
  // right the other way.
  const Vector3 right = Vector3::Cross(upwards.normalized(), unitForward);
  // The squared length is the squared sine of the angle between the two, so this catches upwards
  // within about 1e-5 radians of parallel, where right has no reliable direction.
  if (right.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward, unitForward);
  const Vector3 unitRight = right.normalized();
  return FromBasis(unitRight, Vector3::Cross(unitForward, unitRight), unitForward);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity;
  const float cosine = Vector3::Dot(a, b);
  if (cosine > 1.0f - kEpsilon) return identity;
  if (cosine < -1.0f + kEpsilon) {
    // Opposite: half a turn about any axis perpendicular to from.
    Vector3 axis = Vector3::Cross(Vector3::right, a);
    // right x a vanishes when a lies along the X axis; up is then certainly not parallel to it.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
    axis.Normalize();
    // Half of 180 degrees has cosine 0 and sine 1, so the axis itself is the vector part.
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vector3 c = Vector3::Cross(a, b);
  // (a x b, 1 + cosine) is the wanted quaternion times 2 cos(half angle), so normalising is enough
  // and no trigonometry is needed. At 90 degrees both parts have length 1 and become 0.7071. Near
  // 180 degrees both shrink to 0, hence the separate case above.
  return Quaternion(c.x, c.y, c.z, 1.0f + cosine).normalized();
}

// Dividing by the squared norm makes this a true inverse for non-unit input too. A zero quaternion
// gives all zeros, not the identity.
Quaternion Quaternion::Inverse(const Quaternion& rotation) {
  const float squaredNorm = Dot(rotation, rotation);
  if (!(squaredNorm > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {-rotation.x / squaredNorm, -rotation.y / squaredNorm, -rotation.z / squaredNorm,
          rotation.w / squaredNorm};
}

// A t outside [0, 1] continues along the same arc beyond either end.
Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  float cosine = Dot(a, b);
  Quaternion end = b;
  if (cosine < 0.0f) {
    cosine = -cosine;
    end = Negated(b);
  }
  float weightA = 1.0f - t;
  float weightB = t;
  // Nearly parallel: sin(theta) is too small to divide by, and a straight line is as good.
  if (cosine < 0.9995f) {
    // theta is half the turn between the rotations: for two that are 90 degrees apart it is 45
    // degrees, and t = 0.5 gives both weights 0.3827 / 0.7071 = 0.5412.
    const float theta = std::acos(cosine);
    const float sinTheta = std::sin(theta);
    weightA = std::sin((1.0f - t) * theta) / sinTheta;
    weightB = std::sin(t * theta) / sinTheta;
  }
  return Quaternion(weightA * a.x + weightB * end.x, weightA * a.y + weightB * end.y,
                    weightA * a.z + weightB * end.z, weightA * a.w + weightB * end.w)
      .normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Blends along the straight chord, so the path matches Slerp but the turning speed varies with t.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  const Quaternion end = Dot(a, b) < 0.0f ? Negated(b) : b;
  return Quaternion(a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t, a.z + (end.z - a.z) * t,
                    a.w + (end.w - a.w) * t)
      .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // The cap stops the turn at the target: with 90 degrees to go, a step of 30 gives t = 1/3 and a
  // step of 120 gives 1. A negative step turns away from the target.
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The absolute value makes q and -q zero degrees apart, and the cap keeps rounding from pushing
  // acos out of its domain.
  const float cosine = std::fmin(std::fabs(Dot(a, b)), 1.0f);
  // Turns below roughly 0.16 degrees count as 0, so RotateTowards finishes them in one call.
  return cosine > 1.0f - kEpsilon ? 0.0f : std::acos(cosine) * 2.0f * Mathf::Rad2Deg;
}

}  // namespace vg::engine
