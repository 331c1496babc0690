/*
 * Defines a two-int value type for exact grid arithmetic. Sums, differences and products go
 * through the intmath helpers, because plain signed overflow is undefined in C++. Lengths are
 * computed in double and narrowed to float at the end, and float vectors enter through the Mathf
 * rounding functions.
 */
#pragma once
// A 2D int vector (grid cells, pixel sizes). Arithmetic wraps on overflow; lengths are floats.

#include <cmath>
#include <string>

#include "engine/math/IntMath.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace vg::engine {

struct Vector2Int {
  int x = 0;
  int y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x, int y) : x(x), y(y) {}
  // Explicit because it can lose precision: float holds each integer only up to 2^24, so 16777217
  // becomes 16777216.
  constexpr explicit operator Vector2() const {
    return {static_cast<float>(x), static_cast<float>(y)};
  }

  static const Vector2Int zero, one, up, down, left, right;

  // Large components make this useless for comparing lengths: x = 65536 squares to 2^32, which
  // wraps to 0, and x = 46341 already gives a negative result.
  constexpr int sqrMagnitude() const {
    return intmath::WrappingAdd(intmath::WrappingMul(x, x), intmath::WrappingMul(y, y));
  }
  // Does not go through sqrMagnitude(), so the wrapping there cannot affect it.
  float magnitude() const {
    return static_cast<float>(std::hypot(static_cast<double>(x), static_cast<double>(y)));
  }
  std::string ToString() const;  // "(1, 2)"

  static float Distance(Vector2Int a, Vector2Int b) {
    // Casting the first operand makes the subtraction run in double, where the difference of two
    // ints is exact.
    return static_cast<float>(std::hypot(static_cast<double>(a.x) - b.x,
                                         static_cast<double>(a.y) - b.y));
  }
  static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
  }
  static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
  }
  // Multiplies component by component; this is not a dot product.
  static constexpr Vector2Int Scale(Vector2Int a, Vector2Int b) {
    return {intmath::WrappingMul(a.x, b.x), intmath::WrappingMul(a.y, b.y)};
  }
  // Per component, saturating to the int range.
  static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
  static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
  static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
};

inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) {
  return {intmath::WrappingAdd(a.x, b.x), intmath::WrappingAdd(a.y, b.y)};
}
constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) {
  return {intmath::WrappingSub(a.x, b.x), intmath::WrappingSub(a.y, b.y)};
}
// Subtracting from 0 keeps the wrapping rule: the lowest int has no positive counterpart and
// negates to itself.
constexpr Vector2Int operator-(Vector2Int a) {
  return {intmath::WrappingSub(0, a.x), intmath::WrappingSub(0, a.y)};
}
constexpr Vector2Int operator*(Vector2Int a, int s) {
  return {intmath::WrappingMul(a.x, s), intmath::WrappingMul(a.y, s)};
}
constexpr Vector2Int operator*(int s, Vector2Int a) { return a * s; }
// Built on operator+, so it wraps the same way.
constexpr Vector2Int& operator+=(Vector2Int& a, Vector2Int b) { return a = a + b; }
constexpr Vector2Int& operator-=(Vector2Int& a, Vector2Int b) { return a = a - b; }
// Exact, unlike the approximate == of Vector2.
constexpr bool operator==(Vector2Int a, Vector2Int b) { return a.x == b.x && a.y == b.y; }

}  // namespace vg::engine
