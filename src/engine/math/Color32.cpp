#include "engine/math/Color32.h"

#include <fmt/format.h>

namespace vg::engine {
namespace {

// 2^23: at this magnitude a float has no fraction left, so adding and taking it away again rounds
// a value of 0..255 to the nearest integer, ties to even (the default rounding), as Mathf::Round
// does, without a library call.
constexpr float kRoundingBias = 8388608.0f;

std::uint8_t ToByte(float channel) {
  if (channel != channel) return 0;
  const float biased = Mathf::Clamp01(channel) * 255.0f + kRoundingBias;
  return static_cast<std::uint8_t>(biased - kRoundingBias);
}

}  // namespace

Color32 Color32::FromColor(const Color& color) {
  return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

std::string Color32::ToString() const {
  return fmt::format("RGBA({}, {}, {}, {})", r, g, b, a);
}

}  // namespace vg::engine
