#pragma once
// The names content gives to the node layers the engine leaves unnamed, read from the built-in
// resource "Settings/LayerSettings" when each runtime starts (a start-up hook registered with the
// engine's types):
//   { "type": "LayerSettings", "m_Layers": [{"layer": 10, "name": "Map"}, {"layer": 11, "name": "Hidden"}] }
// Without the resource only the engine's own names exist. An entry outside 0..31, with an empty
// or overlong name, for a layer the engine names, or repeating a name or a layer is logged as a
// Warning and left out.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/DataObject.h"

namespace vg::engine {

class LayerSettings final : public DataObject {
 public:
  static constexpr const char* kResourcePath = "Settings/LayerSettings";
  static constexpr std::size_t kMaxNameLength = 64;

  struct Entry {
    int layer = -1;
    std::string name;
  };
  std::vector<Entry> m_Layers;
};
void from_json(const nlohmann::json& json, LayerSettings::Entry& entry);
void to_json(nlohmann::json& json, const LayerSettings::Entry& entry);

// The engine's names again, then those of the resource.
void LoadLayerNames();
// Registers the type and the start-up hook that runs LoadLayerNames.
void RegisterLayerSettings();

}  // namespace vg::engine
