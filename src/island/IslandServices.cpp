/*
 * Makes the island components known to the engine and connects the sea to other modules.
 * RegisterIslandServices first enters each type and its loadable fields in the TypeRegistry, then
 * installs callbacks into the asset manager and the world map, and finally adds the script
 * bindings. The callbacks look up Ocean::Instance() each time they run instead of keeping a
 * pointer, so they can be installed before a sea exists and keep working when it is replaced. The
 * water settings must be registered before the asset manager's binding is made, since that binding
 * looks their type up.
 */
#include "island/IslandServices.h"

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "island/buoyancy_lua.h"
#include "island/island_fog_lua.h"
#include "island/aoi/IslandAOIController.h"
#include "island/camera/IslandInteractableController.h"
#include "island/grid/ZireIslandGridGizmos.h"
#include "island/island_lua.h"
#include "island/ocean/BuoyantObject.h"
#include "island/ocean/DepthGenerator.h"
#include "island/ocean/FollowBuoyantObject.h"
#include "island/ocean/HomeWaterCenterPosition.h"
#include "island/navmesh/NavMeshAgentFollower.h"
#include "island/navmesh/NavMeshDebugRenderer.h"
#include "island/navmesh/NavMeshRopeRenderer.h"
#include "island/navmesh/RopeLineArt.h"
#include "island/navmesh/NavMeshGridManager.h"
#include "island/ocean/Ocean.h"
#include "island/ocean/OceanSceneSettings.h"
#include "island/ocean/WaterBuildingWave.h"
#include "island/ocean/WaterResources.h"
#include "island/ocean/WaterSettings.h"
#include "island/ocean/WaterSettingsJson.h"
#include "island/system/IslandRenderUnit.h"
#include "island/system/ZireIslandSystem.h"
#include "worldmap/zoom/MapSeaSwitch.h"

namespace vg::island {

// Declared directly in vg::island because the definitions are elsewhere in that namespace. Moved
// into the unnamed namespace below, these lines would declare different, internal functions and
// the calls would not link.
void BindNavMeshTypes();
void BindNavMeshDebugTypes();

namespace {

// Loaded water settings go to the live sea unchanged.
void ApplyToLiveSea(const engine::Ref<engine::Object>& asset) {
  // Null while no sea is alive. The loaded settings are then dropped with a warning and not
  // queued, so a sea that appears later does not receive them from here.
  Ocean* ocean = Ocean::Instance();
  if (ocean == nullptr) {
    // The asset itself may be null as well, so its name is read only after a test and the message
    // otherwise ends without one.
    core::GLog::Warning("[Ocean] No live sea to take the water settings " +
                        (asset ? asset->GetName() : std::string()));
    return;
  }
  // Only the reference type is narrowed from Object to WaterSettings; no value is adjusted on the
  // way.
  ocean->SetSettings(asset.As<WaterSettings>());
}

void RegisterWaterSettings(engine::TypeRegistry& types) {
  using W = WaterSettings;
  // The registration object is kept in a local named t because the macro below refers to t and W
  // by name and works only inside this function.
  auto t = types.Register<W, engine::DataObject>("WaterSettings");
// The registered name and the member pointer come from the same token: VG_WATER_FIELD(waveScale)
// becomes t.Field("waveScale", &W::waveScale). The name is therefore exactly the C++ spelling,
// including ones like SepcLightDirX, and renaming a member also renames the field that stored data
// has to match. The semicolon is part of the macro, which is why several uses can share a line.
#define VG_WATER_FIELD(name) t.Field(#name, &W::name);
  // A member added to WaterSettings stays unknown to the registry until it is listed here; nothing
  // checks the list for completeness.
  VG_WATER_FIELD(buildingAmplitude) VG_WATER_FIELD(buildingDirection) VG_WATER_FIELD(buildingLength)
  VG_WATER_FIELD(buildingSteepness)
  VG_WATER_FIELD(shallowColor) VG_WATER_FIELD(deepColor) VG_WATER_FIELD(maxVisibility)
  VG_WATER_FIELD(absorptionColor) VG_WATER_FIELD(scatteringColor) VG_WATER_FIELD(LightCol)
  VG_WATER_FIELD(BakedGI) VG_WATER_FIELD(specColor) VG_WATER_FIELD(skyColor)
  VG_WATER_FIELD(lastOffsetAlpha) VG_WATER_FIELD(darkOuter)
  VG_WATER_FIELD(basicWaves) VG_WATER_FIELD(waveRandomSeed) VG_WATER_FIELD(customWaves) VG_WATER_FIELD(waves)
  VG_WATER_FIELD(waveScale) VG_WATER_FIELD(waveIntensity) VG_WATER_FIELD(waveSpeed) VG_WATER_FIELD(SpecScale)
  VG_WATER_FIELD(specIntensity) VG_WATER_FIELD(SpecSpeed) VG_WATER_FIELD(SpecIntensity2)
  VG_WATER_FIELD(NormalWSIntensity1) VG_WATER_FIELD(NormalWSIntensity2) VG_WATER_FIELD(waveSpecSize)
  VG_WATER_FIELD(waveSpecSize2) VG_WATER_FIELD(RefSpecSize)
  VG_WATER_FIELD(LightDirOffsetX) VG_WATER_FIELD(LightDirOffsetY) VG_WATER_FIELD(LightDirOffsetZ)
  VG_WATER_FIELD(SepcLightDirX) VG_WATER_FIELD(SepcLightDirY) VG_WATER_FIELD(SepcLightDirZ)
  VG_WATER_FIELD(SpecViewOffsetX) VG_WATER_FIELD(SpecViewOffsetY) VG_WATER_FIELD(SpecViewOffsetZ)
  VG_WATER_FIELD(ViewOffsetDirX) VG_WATER_FIELD(ViewOffsetDirY) VG_WATER_FIELD(ViewOffsetDirZ)
  VG_WATER_FIELD(rwwsIntervalMin) VG_WATER_FIELD(rwwsIntervalMax) VG_WATER_FIELD(rwwsFadeMin)
  VG_WATER_FIELD(rwwsFadeMax) VG_WATER_FIELD(rwwsSpeedMin) VG_WATER_FIELD(rwwsSpeedMax)
  VG_WATER_FIELD(rwwsScaleXMin) VG_WATER_FIELD(rwwsScaleXMax) VG_WATER_FIELD(rwwsScaleYMin)
  VG_WATER_FIELD(rwwsScaleYMax)
  VG_WATER_FIELD(foamTiling3d) VG_WATER_FIELD(foamColor3d) VG_WATER_FIELD(foamSpeed3d)
  VG_WATER_FIELD(foamDistance3d) VG_WATER_FIELD(foamCutoff3d) VG_WATER_FIELD(foamTiling)
  VG_WATER_FIELD(foamColor) VG_WATER_FIELD(foamSpeed) VG_WATER_FIELD(foamDistance) VG_WATER_FIELD(foamCutoff)
  VG_WATER_FIELD(detailMap) VG_WATER_FIELD(detailTiling) VG_WATER_FIELD(detailAlpha)
  VG_WATER_FIELD(reflectionMap) VG_WATER_FIELD(reflectionMapNight) VG_WATER_FIELD(reflectionOffset)
  VG_WATER_FIELD(reflectionIntensity) VG_WATER_FIELD(reflectionPower) VG_WATER_FIELD(curveReflectionIntensity)
  VG_WATER_FIELD(reflectionNormalIntensity) VG_WATER_FIELD(reflectionViewOffsetX)
  VG_WATER_FIELD(reflectionViewOffsetY) VG_WATER_FIELD(reflectionViewOffsetZ)
  VG_WATER_FIELD(buildings2DReflectionIntensity)
  VG_WATER_FIELD(causticsSize) VG_WATER_FIELD(causticsStrength) VG_WATER_FIELD(causticsSpeed)
  VG_WATER_FIELD(causticsNoiseSpeed) VG_WATER_FIELD(causticsBlend)
  VG_WATER_FIELD(overrideWaterMesh) VG_WATER_FIELD(overrideSurfaceMap) VG_WATER_FIELD(overrideFoamMap)
  VG_WATER_FIELD(overrideCausticsShader)
  VG_WATER_FIELD(Stencil_ID) VG_WATER_FIELD(StencilComp) VG_WATER_FIELD(StencilOp)
  VG_WATER_FIELD(overrideWaterShader) VG_WATER_FIELD(overrideWaterMaterial)
  VG_WATER_FIELD(Scale) VG_WATER_FIELD(PosOffsetArray)
  VG_WATER_FIELD(RampMap) VG_WATER_FIELD(UnderwaterCol) VG_WATER_FIELD(FadeWaterBeg) VG_WATER_FIELD(FadeWaterEnd)
  VG_WATER_FIELD(RampBeg) VG_WATER_FIELD(RampEnd) VG_WATER_FIELD(RampInt1) VG_WATER_FIELD(RampInt2)
  VG_WATER_FIELD(RampInt3) VG_WATER_FIELD(RampRate)
  VG_WATER_FIELD(screenFadeX1Int) VG_WATER_FIELD(screenFadeX2Int) VG_WATER_FIELD(screenFadeY1Int)
  VG_WATER_FIELD(screenFadeY2Int) VG_WATER_FIELD(screenFadePow) VG_WATER_FIELD(screenFadeInt)
#undef VG_WATER_FIELD
}

// The world map's zoom layers switch the live sea through these.
bool LiveSeaEnabled() {
  // Having no sea counts as disabled, so callers need not tell the two cases apart.
  Ocean* sea = Ocean::Instance();
  return sea != nullptr && sea->enabled();
}
// Without a live sea the request is lost: switching off before a sea exists does not make a later
// one start disabled.
void SetLiveSeaEnabled(bool enabled) {
  if (Ocean* sea = Ocean::Instance()) sea->SetEnabled(enabled);
}

}  // namespace

void RegisterIslandServices() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // Has to come before the SetWaterSettingsBinding call below, which fetches this type with Find.
  RegisterWaterSettings(types);
  // Here and below the field names are written by hand, so nothing ties them to the member names.
  // A renamed member must keep its old string if existing data is still to match.
  types.Register<WaterResources, engine::DataObject>("WaterResources")
      .Field("defaultWaterMesh", &WaterResources::defaultWaterMesh)
      .Field("defaultWaterMaterial", &WaterResources::defaultWaterMaterial)
      .Field("defaultSurfaceMap", &WaterResources::defaultSurfaceMap)
      .Field("defaultFoamMap", &WaterResources::defaultFoamMap)
      .Field("defaultCausticsShader", &WaterResources::defaultCausticsShader);
  // Prefixes such as m_ are part of the registered name and must appear in the data as well.
  types.Register<Ocean, engine::Behaviour>("Ocean")
      .Field("m_WaterResources", &Ocean::m_WaterResources)
      .Field("ShapanSetting", &Ocean::ShapanSetting)
      .Field("HomeSetting", &Ocean::HomeSetting);
  types.Register<OceanSceneSettings, engine::Behaviour>("OceanSceneSettings")
      .Field("m_EnableOcean", &OceanSceneSettings::m_EnableOcean)
      .Field("m_WaterSettings", &OceanSceneSettings::m_WaterSettings);
  types.Register<WaterBuildingWave, engine::Behaviour>("WaterBuildingWave")
      .Field("autoUpdate", &WaterBuildingWave::autoUpdate);
  types.Register<DepthGenerator, engine::Behaviour>("DepthGenerator")
      .Field("m_Size", &DepthGenerator::m_Size)
      .Field("m_DepthTile", &DepthGenerator::m_DepthTile)
      .Field("m_Resolution", &DepthGenerator::m_Resolution);
  types.Register<HomeWaterCenterPosition, engine::Behaviour>("HomeWaterCenterPosition")
      .Field("priority", &HomeWaterCenterPosition::priority)
      .Field("distanceScale", &HomeWaterCenterPosition::distanceScale);
  types.Register<BuoyantObject, engine::Behaviour>("BuoyantObject")
      .Field("m_CenterOfMass", &BuoyantObject::m_CenterOfMass);
  // Registered without fields of its own: the type becomes known by name, but this line offers no
  // member of it for loading.
  types.Register<FollowBuoyantObject, engine::Behaviour>("FollowBuoyantObject");
  types.Register<NavMeshAgentFollower, engine::Behaviour>("NavMeshAgentFollower")
      .Field("speed", &NavMeshAgentFollower::speed);
  types.Register<NavMeshGridManager, engine::Behaviour>("NavMeshGridManager")
      .Field("cellSize", &NavMeshGridManager::cellSize)
      .Field("obstacleCount", &NavMeshGridManager::obstacleCount)
      .Field("obstaclePrefab", &NavMeshGridManager::obstaclePrefab);
  types.Register<NavMeshDebugRenderer, engine::Behaviour>("NavMeshDebugRenderer");
  types.Register<NavMeshRopeRenderer, engine::Behaviour>("NavMeshRopeRenderer")
      .Field("updateInterval", &NavMeshRopeRenderer::updateInterval)
      .Field("startWidth", &NavMeshRopeRenderer::startWidth)
      .Field("endWidth", &NavMeshRopeRenderer::endWidth);
  types.Register<RopeLineArt, engine::Behaviour>("RopeLineArt").Field("ropeLinkPoint", &RopeLineArt::ropeLinkPoint);
  BindNavMeshTypes();
  // These functions name their types and fields next to the classes themselves. The AOI
  // controller's, for one, fetches the registry through TypeRegistry::Instance() and so needs no
  // argument.
  RegisterIslandAOIControllerType();
  RegisterIslandInteractableControllerType();
  RegisterZireIslandSystemType();
  RegisterIslandRenderUnitType();
  RegisterZireIslandGridGizmosType();
  BindNavMeshDebugTypes();

  // Pairs the registered type with the function that takes a loaded asset of it, so the asset
  // manager needs no knowledge of Ocean.
  assets::AssetManager::SetWaterSettingsBinding({types.Find<WaterSettings>(), &ApplyToLiveSea});
  RegisterIslandFogTypes(types);
  // Passes two plain function pointers. The functions have internal linkage, so this call is how
  // the world map reaches them.
  worldmap::MapSeaSwitch::Set({&LiveSeaEnabled, &SetLiveSeaEnabled});
  // The script members come last, once the types above have been registered.
  BindIslandTypes();
  BindBuoyancyTypes();
  BindIslandFogTypes();
}

}  // namespace vg::island
