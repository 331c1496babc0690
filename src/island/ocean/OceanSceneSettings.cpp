#include "island/ocean/OceanSceneSettings.h"

#include "island/ocean/Ocean.h"

namespace vg::island {

void OceanSceneSettings::SetWaterSettingsByKey(std::string_view key) {
  Ocean* ocean = Ocean::s_Instance.Get();
  if (ocean == nullptr) return;
  for (const SceneWaterConfig& config : m_WaterConfigs) {
    if (config.key == key) {
      m_WaterSettings = config.settings;
      break;
    }
  }
  ocean->SetSettings(m_WaterSettings);
}

}  // namespace vg::island
