#pragma once
// An 8-bit-per-channel RGBA colour, as stored in textures and vertex data.

#include <cstdint>
#include <string>

#include "engine/math/Color.h"

namespace vg::engine {

struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
      : r(r), g(g), b(b), a(a) {}

  // Each channel clamped to 0..1, scaled to 255 and rounded half to even; NaN gives 0.
  static Color32 FromColor(const Color& color);
  // Each channel / 255.
  constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  std::string ToString() const;  // "RGBA(255, 0, 0, 255)"
};

constexpr bool operator==(Color32 x, Color32 y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

}  // namespace vg::engine
