#pragma once
// A sea scene's water: when enabled it switches the live ocean on or off for the scene and hands
// it the scene's water settings, chosen by the device's performance level (an entry whose id is
// the level, else the component's own settings), regenerating both wave sets. The scripts later
// pick another configured set by key (SetWaterSettingsByKey), which the component remembers.

#include <vector>

#include "engine/scene/Behaviour.h"
#include "island/ocean/WaterSettings.h"

namespace vg::island {

struct SceneWaterConfig {
  int id = 0;
  engine::Ref<island::WaterSettings> waterSettings;
};

class OceanSceneSettings final : public engine::Behaviour {
 public:
  bool m_EnableOcean = true;
  engine::Ref<island::WaterSettings> m_WaterSettings;
  std::vector<SceneWaterConfig> m_sceneWaterConfigs;

  const engine::Ref<island::WaterSettings>& WaterSettings() const { return m_WaterSettings; }
  void SetWaterSettings(engine::Ref<island::WaterSettings> settings) { m_WaterSettings = std::move(settings); }

  // Nothing without a live ocean. Sets its enabled state, then the settings the performance
  // level picks (kept as they are when the matching entry has none).
  void RefreshWater();
  // Nothing without a live ocean. The first entry with this id becomes the component's settings
  // (no match: they stay), which the ocean then shows; the waves are not regenerated.
  void SetWaterSettingsByKey(int key);

 protected:
  void OnEnable() override { RefreshWater(); }
  bool ReceivesFrameCalls() const override { return false; }
};

}  // namespace vg::island
