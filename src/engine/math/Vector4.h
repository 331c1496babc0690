/*
 * Defines a four-float value type in which w takes part in arithmetic, lengths and comparisons
 * exactly as x, y and z do. Short operations are inline here, while ToString, MoveTowards and
 * Project are in Vector4.cpp. Conversions from and to the smaller vectors are explicit, since they
 * fill in or drop components.
 */
#pragma once
// A 4D float vector (homogeneous points, shader parameters). == is approximate, as for Vector3.

#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

struct Vector4 {
  // Used for both the shortest length normalized() accepts and the tolerance of ==.
  static constexpr float kEpsilon = 1e-5f;

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x, float y, float z, float w = 0.0f) : x(x), y(y), z(z), w(w) {}
  // w defaults to 0, which suits a direction: an affine 4x4 matrix then applies no translation. A
  // homogeneous point needs w = 1 passed in.
  constexpr explicit Vector4(Vector3 v, float w = 0.0f) : x(v.x), y(v.y), z(v.z), w(w) {}
  constexpr explicit Vector4(Vector2 v, float z = 0.0f, float w = 0.0f)
      : x(v.x), y(v.y), z(z), w(w) {}
  // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3).
  constexpr explicit operator Vector3() const { return {x, y, z}; }
  constexpr explicit operator Vector2() const { return {x, y}; }

  // Defined after the struct, once the type is complete.
  static const Vector4 zero, one;

  // Includes w, so a point (0, 0, 0, 1) has length 1.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Scales w along with the rest, so this is not a perspective divide. A vector no longer than
  // kEpsilon becomes zero instead of being divided by a tiny length.
  Vector4 normalized() const {
    const float length = magnitude();
    return length > kEpsilon ? Vector4(x / length, y / length, z / length, w / length)
                             : Vector4();
  }
  void Normalize() { *this = normalized(); }
  constexpr bool ExactlyEquals(const Vector4& o) const {
    return x == o.x && y == o.y && z == o.z && w == o.w;
  }
  std::string ToString() const;  // "(1.00, 2.00, 3.00, 4.00)"

  static constexpr float Dot(Vector4 a, Vector4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static float Distance(Vector4 a, Vector4 b) {
    return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).magnitude();
  }
  // t is not limited: 0 gives a, 1 gives b up to rounding, and values outside extrapolate.
  static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t};
  }
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // Stops at target instead of passing it; a negative maxDistanceDelta moves away, except when the
  // two already coincide.
  static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
  // The part of vector along onNormal, which need not be a unit vector; one that is too short
  // gives the zero vector.
  static Vector4 Project(Vector4 vector, Vector4 onNormal);
  static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  // Works per component, so the result may mix both inputs; where a comparison involves NaN, b's
  // component is taken.
  static constexpr Vector4 Min(Vector4 a, Vector4 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z,
            a.w < b.w ? a.w : b.w};
  }
  static constexpr Vector4 Max(Vector4 a, Vector4 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z,
            a.w > b.w ? a.w : b.w};
  }

  constexpr Vector4& operator+=(Vector4 o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
  constexpr Vector4& operator-=(Vector4 o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
  constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
  // Unchecked: a zero s gives infinite or NaN components.
  constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator*(float s, Vector4 a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
// Compares squared values and so needs no square root. The w difference counts too: points equal
// in x, y and z but with w of 0 and 1 are unequal.
constexpr bool operator==(Vector4 a, Vector4 b) {
  return (a - b).sqrMagnitude() < Vector4::kEpsilon * Vector4::kEpsilon;
}

}  // namespace vg::engine
