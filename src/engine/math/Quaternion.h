#pragma once
// A rotation as a unit quaternion (x, y, z, w). Euler angles are in degrees and applied Z first,
// then X, then Y: Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
// A positive angle about up turns forward towards right (left-handed space).
// == is the engine's dot test (|a . b| is not used, so q and -q differ); ExactlyEquals uses ==.

#include <string>

#include "engine/math/Vector3.h"

namespace vg::engine {

struct Quaternion {
  static constexpr float kEpsilon = 1e-6f;

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  static const Quaternion identity;

  // Degrees in 0..360 per axis, with X in [0, 90] or [270, 360). In gimbal lock (X = +-90)
  // the whole turn about the vertical goes to Y and Z is 0.
  Vector3 eulerAngles() const;
  Quaternion normalized() const;
  void Normalize() { *this = normalized(); }
  constexpr bool ExactlyEquals(const Quaternion& o) const {
    return x == o.x && y == o.y && z == o.z && w == o.w;
  }
  std::string ToString() const;  // "(0.00, 0.00, 0.00, 1.00)"

  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // Identity for a zero axis.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // The rotation whose forward is along forward and whose up is as close to upwards as
  // possible. Identity for a zero forward; when upwards is parallel to forward, the shortest
  // turn from +Z to forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up);
  // The shortest turn that takes from's direction to to's; identity if either is zero.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Inverse(const Quaternion& rotation);
  // Spherical along the shorter arc; t is clamped to [0, 1] except in SlerpUnclamped.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Component-wise along the shorter arc, then normalised; t clamped to [0, 1].
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                  float maxDegreesDelta);
  // Degrees, 0..180.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Identity for a (nearly) zero quaternion.
  static Quaternion Normalize(const Quaternion& q) { return q.normalized(); }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// lhs * rhs applies rhs first, then lhs.
constexpr Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs) {
  return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
          lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
          lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
          lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
}

// Rotates point by a unit rotation.
constexpr Vector3 operator*(const Quaternion& rotation, Vector3 point) {
  // v' = v + 2w (q x v) + 2 q x (q x v), with q the vector part.
  const Vector3 axis{rotation.x, rotation.y, rotation.z};
  const Vector3 twiceCross = Vector3::Cross(axis, point) * 2.0f;
  return point + twiceCross * rotation.w + Vector3::Cross(axis, twiceCross);
}

constexpr Quaternion& operator*=(Quaternion& lhs, const Quaternion& rhs) { return lhs = lhs * rhs; }

constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
  return Quaternion::Dot(a, b) > 1.0f - Quaternion::kEpsilon;
}

}  // namespace vg::engine
