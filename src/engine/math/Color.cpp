/*
 * Converts colours between sRGB encoding and linear light, channel by channel with alpha passed
 * through, and formats them as text.
 */
#include "engine/math/Color.h"

#include <cmath>

#include <fmt/format.h>

namespace vg::engine {

// The exact sRGB transfer functions, not the 2.2 power approximation.
float Color::GammaToLinearSpace(float value) {
  if (value <= 0.04045f) return value / 12.92f;
  return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float Color::LinearToGammaSpace(float value) {
  // The straight segment near zero also takes negative values, which pow with a fractional
  // exponent would turn into NaN.
  if (value <= 0.0031308f) return value * 12.92f;
  return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

Color Color::linear() const {
  return {GammaToLinearSpace(r), GammaToLinearSpace(g), GammaToLinearSpace(b), a};
}

Color Color::gamma() const {
  return {LinearToGammaSpace(r), LinearToGammaSpace(g), LinearToGammaSpace(b), a};
}

std::string Color::ToString() const {
  return fmt::format("RGBA({:.2f}, {:.2f}, {:.2f}, {:.2f})", r, g, b, a);
}

}  // namespace vg::engine
