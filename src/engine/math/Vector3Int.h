/*
 * Defines a three-int value type for exact grid arithmetic. Component arithmetic goes through the
 * wrapping helpers of intmath, while magnitude and Distance share the private Length, which works
 * in double. Conversion to Vector3 is explicit, and the way back requires choosing floor, ceiling
 * or rounding.
 */
#pragma once
// A 3D int vector (grid cells). Arithmetic wraps on overflow; lengths are floats.

#include <cmath>
#include <string>

#include "engine/math/IntMath.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

struct Vector3Int {
  int x = 0;
  int y = 0;
  int z = 0;

  constexpr Vector3Int() = default;
  // Leaving z out places the cell in the z = 0 plane.
  constexpr Vector3Int(int x, int y, int z = 0) : x(x), y(y), z(z) {}
  // Components beyond 2^24 may be rounded to a neighbouring float.
  constexpr explicit operator Vector3() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }

  static const Vector3Int zero, one, up, down, left, right, forward, back;

  constexpr int sqrMagnitude() const {
    using namespace intmath;
    // Each step wraps separately: (1, 2, 3) gives 1 + 4 = 5, then 5 + 9 = 14, but (65536, 0, 0)
    // gives 0.
    return WrappingAdd(WrappingAdd(WrappingMul(x, x), WrappingMul(y, y)), WrappingMul(z, z));
  }
  // The ints convert to double at the call, before any squaring.
  float magnitude() const { return Length(x, y, z); }
  std::string ToString() const;  // "(1, 2, 3)"

  static float Distance(Vector3Int a, Vector3Int b) {
    // Subtracts in double, since the difference may not fit an int: 2000000000 and -2000000000 are
    // 4000000000 apart.
    return Length(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y,
                  static_cast<double>(a.z) - b.z);
  }
  // The result can differ from both inputs: (1, 5, 0) and (3, 2, 0) give (1, 2, 0). With Max, this
  // yields the corners of the box around two cells.
  static constexpr Vector3Int Min(Vector3Int a, Vector3Int b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3Int Max(Vector3Int a, Vector3Int b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
  static constexpr Vector3Int Scale(Vector3Int a, Vector3Int b) {
    using namespace intmath;
    return {WrappingMul(a.x, b.x), WrappingMul(a.y, b.y), WrappingMul(a.z, b.z)};
  }
  // Per component, saturating to the int range.
  static Vector3Int FloorToInt(Vector3 v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
  }
  static Vector3Int CeilToInt(Vector3 v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
  }
  static Vector3Int RoundToInt(Vector3 v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
  }

 private:
  // In double so that no int component overflows the squares.
  static float Length(double x, double y, double z) {
    // Differences from Distance stay below 2^32, so the squares stay below 2^64, far inside the
    // range of double. Only the final result is narrowed to float.
    return static_cast<float>(std::sqrt(x * x + y * y + z * z));
  }
};

// The constants use the same axes as Vector3: y is up and z is forward.
inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) {
  using namespace intmath;
  return {WrappingAdd(a.x, b.x), WrappingAdd(a.y, b.y), WrappingAdd(a.z, b.z)};
}
constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) {
  using namespace intmath;
  return {WrappingSub(a.x, b.x), WrappingSub(a.y, b.y), WrappingSub(a.z, b.z)};
}
// Goes through the wrapping subtraction, so a component holding the lowest int stays unchanged.
constexpr Vector3Int operator-(Vector3Int a) { return Vector3Int() - a; }
constexpr Vector3Int operator*(Vector3Int a, int s) {
  using namespace intmath;
  return {WrappingMul(a.x, s), WrappingMul(a.y, s), WrappingMul(a.z, s)};
}
constexpr Vector3Int operator*(int s, Vector3Int a) { return a * s; }
// Returns a itself by reference, which allows chaining.
constexpr Vector3Int& operator+=(Vector3Int& a, Vector3Int b) { return a = a + b; }
constexpr Vector3Int& operator-=(Vector3Int& a, Vector3Int b) { return a = a - b; }
// Compares exactly, with no tolerance.
constexpr bool operator==(Vector3Int a, Vector3Int b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace vg::engine
