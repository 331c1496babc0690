/*
 * Defines a two-float value type whose short operations are inline and mostly constexpr. The
 * static functions and binary operators take their vectors by value and return a new result,
 * except that SmoothDamp also takes currentVelocity by reference. Normalize and the compound
 * assignments change the vector in place.
 */
#pragma once
// A 2D float vector. == is approximate, as in the engine (squared distance below kEpsilon
// squared); ExactlyEquals compares components with plain float ==.

#include <cmath>
#include <string>

#include "engine/math/Mathf.h"

namespace vg::engine {

struct Vector2 {
  // Serves both as the length that normalized() must exceed and as the distance tolerance of ==.
  static constexpr float kEpsilon = 1e-5f;
  // Compared in Angle with a product of two lengths, hence far smaller than kEpsilon.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x, float y) : x(x), y(y) {}

  // Only declared here, since the type is still incomplete inside its own body; the constexpr
  // definitions follow the struct.
  static const Vector2 zero, one, up, down, left, right;

  // Becomes infinite once a component passes about 1.8e19; magnitude() is then infinite too, and
  // normalized() of such a finite vector gives zeros.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // The zero vector when too short to have a direction.
  Vector2 normalized() const {
    const float length = magnitude();
    return length > kEpsilon ? Vector2(x / length, y / length) : Vector2();
  }
  void Normalize() { *this = normalized(); }
  // A NaN component makes this false, even against itself, while 0 and -0 count as equal.
  constexpr bool ExactlyEquals(const Vector2& other) const {
    return x == other.x && y == other.y;
  }
  std::string ToString() const;  // "(1.00, 2.00)"

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
  // A t outside 0..1 extrapolates: from 2 to 6 with t = 1.5 gives 8.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
  static float Angle(Vector2 from, Vector2 to);
  // Positive when to is counter-clockwise from from.
  static float SignedAngle(Vector2 from, Vector2 to);
  static constexpr Vector2 Reflect(Vector2 inDirection, Vector2 inNormal) {
    // Mirrors correctly only for a unit inNormal. With (1, -1) and normal (0, 1), the dot product
    // is -1, factor is 2 and the result (1, 1).
    const float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
  }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Min(Vector2 a, Vector2 b) {
    // Chosen per component, so (1, 5) and (3, 2) give (1, 2). A comparison with NaN is false and
    // takes b's component.
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
  }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
  }
  static Vector2 ClampMagnitude(Vector2 vector, float maxLength);
  // See Mathf::SmoothDamp; maxSpeed limits the length of the change.
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);

  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // No check for zero: the components then become infinite or NaN.
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
// The tolerance applies to the distance, not to each component: a difference of (8e-6, 8e-6) is
// about 1.13e-5 long and so unequal. Equality is not transitive, and a vector with an infinite or
// NaN component does not even equal itself.
constexpr bool operator==(Vector2 a, Vector2 b) {
  return (a - b).sqrMagnitude() < Vector2::kEpsilon * Vector2::kEpsilon;
}

}  // namespace vg::engine
