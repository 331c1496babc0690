#include "island/ocean/Ocean.h"

namespace vg::island {

engine::Ref<Ocean> Ocean::s_Instance;

void Ocean::Awake() { s_Instance = engine::Ref<Ocean>(this); }

void Ocean::OnDestroy() {
  if (s_Instance.GetInstanceID() == GetInstanceID()) s_Instance = nullptr;
}

void Ocean::SetSettings(const engine::Ref<WaterSettings>& settings) {
  // Identity, not liveness: a destroyed asset is still "the same asset".
  if (settings.GetInstanceID() == m_Settings.GetInstanceID()) return;
  m_Settings = settings;
  Reinitialize();
}

void Ocean::Reinitialize() {
  const WaterSettings* source = m_Settings.Get();
  if (source == nullptr) return;
  m_Surface.shallowColor = source->m_ShallowColor;
  m_Surface.deepColor = source->m_DeepColor;
  m_Surface.waveHeight = source->m_WaveHeight;
  m_Surface.waveLength = source->m_WaveLength;
  m_Surface.waveSpeed = source->m_WaveSpeed;
  m_Surface.buildingWaveHeight = source->m_BuildingWaveHeight;
  m_Surface.foamIntensity = source->m_FoamIntensity;
  ++m_ReinitializeCount;
}

}  // namespace vg::island
