/*
 * Defines the colour value type, its named constants and its channel-wise arithmetic. Nearly
 * everything is constexpr and inline; the sRGB conversions and text formatting are only declared
 * here. The operators treat alpha like the other channels and do not clamp, so results may leave
 * 0..1 until a caller limits them.
 */
#pragma once
// A float RGBA colour, nominally 0..1 per channel (values outside are kept: HDR, maths).
// == is approximate as for Vector4; ExactlyEquals compares with plain float ==.

#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace vg::engine {

struct Color {
  // A default-constructed colour is transparent black, equal to clear, whereas the three-channel
  // constructor gives an opaque one.
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
  constexpr explicit operator Vector4() const { return {r, g, b, a}; }

  // Only declared here because Color is still incomplete inside its own body; the inline constexpr
  // definitions follow the struct.
  static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

  // Gamma-encoded (sRGB) channels decoded to linear light; alpha unchanged.
  Color linear() const;
  // Linear channels encoded to sRGB; alpha unchanged.
  Color gamma() const;
  constexpr bool ExactlyEquals(const Color& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  std::string ToString() const;  // "RGBA(1.00, 0.00, 0.00, 1.00)"

  // Extrapolates when t is outside 0..1: from 0.2 to 0.6, t = 2 gives 0.2 + 0.4 * 2 = 1.0.
  static constexpr Color LerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  static constexpr Color Lerp(Color x, Color y, float t) {
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
  }
  static float GammaToLinearSpace(float value);
  static float LinearToGammaSpace(float value);
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// Not pure red plus green: the channels are about 1, 0.92 and 0.016.
inline constexpr Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
// Alpha is multiplied too, so tinting with a half-transparent colour also halves the alpha.
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
constexpr Color operator*(float s, Color x) { return x * s; }
constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
// Goes through Vector4 to share its approximate comparison.
constexpr bool operator==(Color x, Color y) {
  return static_cast<Vector4>(x) == static_cast<Vector4>(y);
}

}  // namespace vg::engine
