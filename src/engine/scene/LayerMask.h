#pragma once
// The 32 node layers and their names. The engine names a few; content names the others.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vg::engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;

  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // The empty text for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Names a layer (content does this at start-up); out-of-range layers are ignored.
  static void SetLayerName(int layer, std::string name);
  // The bit mask of the named layers; unknown names add nothing.
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
  // Back to the engine's own names.
  static void ResetNames();
};

}  // namespace vg::engine
