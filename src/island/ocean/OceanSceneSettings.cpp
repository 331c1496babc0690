/*
 * Picks which water settings the live ocean shows, by performance level on a refresh or by key
 * from scripts, and hands them over through Ocean::SetSettings.
 */
#include "island/ocean/OceanSceneSettings.h"

#include "device/performance/PerformanceSuggestion.h"
#include "island/ocean/Ocean.h"

namespace vg::island {

void OceanSceneSettings::RefreshWater() {
  Ocean* ocean = Ocean::Instance();
  if (ocean == nullptr) return;
  ocean->SetEnabled(m_EnableOcean);
  const int level = static_cast<int>(device::PerformanceSuggestion::GetPerformanceLevel());
  engine::Ref<island::WaterSettings> candidate = m_WaterSettings;
  for (const SceneWaterConfig& config : m_sceneWaterConfigs) {
    if (config.id == level) {
      candidate = config.waterSettings;
      break;
    }
  }
  if (!candidate) return;
  ocean->SetSettings(candidate);
  // SetSettings returns early when the ocean already has these settings, so the rebuilds are asked
  // for separately; with false, wave sets that exist would be kept.
  ocean->InitWaves(true);
  ocean->InitBuildingBuoyancyss(true);
}

void OceanSceneSettings::SetWaterSettingsByKey(int key) {
  Ocean* ocean = Ocean::Instance();
  if (ocean == nullptr) return;
  for (const SceneWaterConfig& config : m_sceneWaterConfigs) {
    if (config.id == key) {
      m_WaterSettings = config.waterSettings;
      break;
    }
  }
  ocean->SetSettings(m_WaterSettings);
}

}  // namespace vg::island
