/*
 * Keeps the layer names in one table shared by the whole process, filled with the defaults on
 * first use, and searches it to turn names into layer numbers and mask bits. An empty string marks
 * a layer without a name.
 */
#include "engine/scene/LayerMask.h"

namespace vg::engine {

namespace {
std::array<std::string, LayerMask::kLayerCount> DefaultNames() {
  std::array<std::string, LayerMask::kLayerCount> names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}

std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = DefaultNames();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Without this check an empty name would match the first unnamed slot, which is 3 with the
  // default names.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i) {
    // If two layers share a name, the lower number wins.
    if (names[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) return;
  Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (std::string_view name : names) {
    int layer = NameToLayer(name);
    // "Water" (4) and "UI" (5) give 16 | 32 = 48. The unsigned 1 keeps the shift for layer 31 well
    // defined.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

void LayerMask::ResetNames() { Names() = DefaultNames(); }

}  // namespace vg::engine
