#include "engine/math/Color32.h"

#include <fmt/format.h>

namespace vg::engine {
namespace {

std::uint8_t ToByte(float channel) {
  if (channel != channel) return 0;
  return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
}

}  // namespace

Color32 Color32::FromColor(const Color& color) {
  return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

std::string Color32::ToString() const {
  return fmt::format("RGBA({}, {}, {}, {})", r, g, b, a);
}

}  // namespace vg::engine
