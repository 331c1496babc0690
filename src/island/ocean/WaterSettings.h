#pragma once
// The sea's parameters as a data asset: colours, waves, the waves around buildings and foam.
// Loaded by key through the asset manager and handed to Ocean::SetSettings unchanged.
//   { "type": "WaterSettings", "m_ShallowColor": "#3FB8C8FF", "m_WaveHeight": 0.4, ... }

#include <string>

#include "engine/scene/DataObject.h"

namespace vg::island {

class WaterSettings final : public engine::DataObject {
 public:
  std::string m_ShallowColor = "#3FB8C8FF";
  std::string m_DeepColor = "#0B3A5AFF";
  float m_WaveHeight = 0.3f;
  float m_WaveLength = 8.0f;
  float m_WaveSpeed = 1.0f;
  float m_BuildingWaveHeight = 0.1f;
  float m_FoamIntensity = 0.5f;
};

}  // namespace vg::island
