#pragma once
// The single sea component. The live one is Ocean::s_Instance (set when it wakes, cleared when it
// is destroyed); the debug option flips its enabled state. Giving it another WaterSettings asset
// re-initialises the sea from it: colours, waves, building waves and foam. The sea here is a
// headless stand-in: it keeps the applied values and counts its re-initialisations.

#include <string>

#include "engine/scene/Behaviour.h"
#include "island/ocean/WaterSettings.h"

namespace vg::island {

// What the sea shows, as taken from its last settings.
struct SeaSurface {
  std::string shallowColor;
  std::string deepColor;
  float waveHeight = 0.0f;
  float waveLength = 0.0f;
  float waveSpeed = 0.0f;
  float buildingWaveHeight = 0.0f;
  float foamIntensity = 0.0f;
};

class Ocean final : public engine::Behaviour {
 public:
  // The live sea, or null.
  static engine::Ref<Ocean> s_Instance;

  const engine::Ref<WaterSettings>& settings() const { return m_Settings; }
  // Nothing for the asset the sea has already; otherwise stores it and re-initialises the sea
  // from it (with none, the sea keeps showing what it shows).
  void SetSettings(const engine::Ref<WaterSettings>& settings);

  const SeaSurface& surface() const { return m_Surface; }
  int reinitializeCount() const { return m_ReinitializeCount; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Reinitialize();

  engine::Ref<WaterSettings> m_Settings;
  SeaSurface m_Surface;
  int m_ReinitializeCount = 0;
};

}  // namespace vg::island
