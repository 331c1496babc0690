#pragma once
// A scene's water configurations by key; picking one hands its settings to the live sea.

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "island/ocean/WaterSettings.h"

namespace vg::island {

struct SceneWaterConfig {
  std::string key;
  engine::Ref<WaterSettings> settings;
};

class OceanSceneSettings final : public engine::Component {
 public:
  std::vector<SceneWaterConfig> m_WaterConfigs;
  engine::Ref<WaterSettings> m_WaterSettings;

  // Nothing when no sea exists. Otherwise the first configuration with this key (if any) becomes
  // this component's water settings, and they are applied to the sea.
  void SetWaterSettingsByKey(std::string_view key);
};

}  // namespace vg::island
