#include "island/IslandServices.h"

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/object/TypeRegistry.h"
#include "island/navmesh/NavMeshAgentFollower.h"
#include "island/navmesh/NavMeshGridManager.h"
#include "island/ocean/Ocean.h"
#include "island/ocean/OceanSceneSettings.h"
#include "island/ocean/WaterSettings.h"

namespace vg::island {

void BindNavMeshTypes();

namespace {

// Loaded water settings go to the live sea unchanged.
void ApplyToLiveSea(const engine::Ref<engine::Object>& asset) {
  Ocean* ocean = Ocean::s_Instance.Get();
  if (ocean == nullptr) {
    core::GLog::Warning("[Ocean] No live sea to take the water settings " +
                        (asset ? asset->GetName() : std::string()));
    return;
  }
  ocean->SetSettings(asset.As<WaterSettings>());
}

}  // namespace

void RegisterIslandServices() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<WaterSettings, engine::DataObject>("WaterSettings")
      .Field("m_ShallowColor", &WaterSettings::m_ShallowColor)
      .Field("m_DeepColor", &WaterSettings::m_DeepColor)
      .Field("m_WaveHeight", &WaterSettings::m_WaveHeight)
      .Field("m_WaveLength", &WaterSettings::m_WaveLength)
      .Field("m_WaveSpeed", &WaterSettings::m_WaveSpeed)
      .Field("m_BuildingWaveHeight", &WaterSettings::m_BuildingWaveHeight)
      .Field("m_FoamIntensity", &WaterSettings::m_FoamIntensity);
  types.Register<Ocean, engine::Behaviour>("Ocean");
  types.Register<OceanSceneSettings, engine::Component>("OceanSceneSettings");
  types.Register<NavMeshAgentFollower, engine::Behaviour>("NavMeshAgentFollower")
      .Field("speed", &NavMeshAgentFollower::speed);
  types.Register<NavMeshGridManager, engine::Behaviour>("NavMeshGridManager")
      .Field("cellSize", &NavMeshGridManager::cellSize)
      .Field("obstacleCount", &NavMeshGridManager::obstacleCount)
      .Field("obstaclePrefab", &NavMeshGridManager::obstaclePrefab);
  BindNavMeshTypes();

  assets::AssetManager::SetWaterSettingsBinding({types.Find<WaterSettings>(), &ApplyToLiveSea});
}

}  // namespace vg::island
