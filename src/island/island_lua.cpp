// Script-facing members of the island and its ocean:
//
//   local sea = Ocean.Instance                 -- nil without a live ocean
//   sea.currentTime = 1                        -- night; re-initialises when it changes
//   sea:InitWaves(true)                        -- regenerate the sea waves
//   sea:OpenUI() ... sea:CloseUI()             -- a previewing window puts the water back
//   LuaHelper.ChangeOceanSceneSettingsByKey(sceneNode, 2)
//
// LuaHelper itself is bound by the scripting layer; the island adds its members to that class
// table (ExtendClass), so BindIslandTypes runs after the scripting types are registered.
#include "island/island_lua.h"

#include "engine/scene/Scenode.h"
#include "island/ocean/Ocean.h"
#include "island/ocean/OceanSceneSettings.h"
#include "scripting/binding/Lua.h"
#include "scripting/helpers/LuaHelper.h"

namespace vg::island {

namespace {

using scripting::BindClass;
using scripting::ExtendClass;
using scripting::Opt;

Ocean* OceanInstance() { return Ocean::Instance(); }
WaterSettings* OceanSettings(Ocean* ocean) { return &ocean->settings(); }
void SetOceanSettings(Ocean* ocean, Opt<engine::Ref<WaterSettings>> settings) {
  ocean->SetSettings(settings.get());
}
engine::Scenode* Shapan(Ocean* ocean) { return ocean->ShapanSetting.Get(); }
void SetShapan(Ocean* ocean, Opt<engine::Ref<engine::Scenode>> node) { ocean->ShapanSetting = node.get(); }
engine::Scenode* Home(Ocean* ocean) { return ocean->HomeSetting.Get(); }
void SetHome(Ocean* ocean, Opt<engine::Ref<engine::Scenode>> node) { ocean->HomeSetting = node.get(); }

// Nothing for a missing object or one without scene water settings.
void ChangeOceanSceneSettingsByKey(Opt<engine::Ref<engine::Scenode>> object, int key) {
  engine::Scenode* node = object.get().Get();
  if (node == nullptr) return;
  if (auto* scene = node->GetComponent<OceanSceneSettings>()) scene->SetWaterSettingsByKey(key);
}

}  // namespace

void BindIslandTypes() {
  BindClass<WaterSettings, engine::Object>("WaterSettings")
      .Field<&WaterSettings::waveRandomSeed>("waveRandomSeed")
      .Field<&WaterSettings::customWaves>("customWaves")
      .Field<&WaterSettings::Scale>("Scale")
      .Field<&WaterSettings::buildingAmplitude>("buildingAmplitude")
      .Field<&WaterSettings::buildingDirection>("buildingDirection")
      .Field<&WaterSettings::buildingLength>("buildingLength")
      .Field<&WaterSettings::buildingSteepness>("buildingSteepness");
  BindClass<Ocean, engine::Behaviour>("Ocean")
      .StaticProperty<&OceanInstance>("Instance")
      .Property<&Ocean::currentTime, &Ocean::SetCurrentTime>("currentTime")
      .Property<&Ocean::wavePower, &Ocean::SetWavePower>("wavePower")
      .Property<&OceanSettings, &SetOceanSettings>("settings")
      .Property<&Ocean::scale, &Ocean::SetScale>("scale")
      .Property<&Shapan, &SetShapan>("ShapanSetting")
      .Property<&Home, &SetHome>("HomeSetting")
      .Method<&Ocean::InitWaves>("InitWaves")
      .Method<&Ocean::InitBuildingBuoyancyss>("InitBuildingBuoyancyss")
      .Method<&Ocean::OpenUI>("OpenUI")
      .Method<&Ocean::CloseUI>("CloseUI")
      .Method<&Ocean::SwitchToShapan>("SwitchToShapan")
      .Method<&Ocean::SwitchToHome>("SwitchToHome");
  ExtendClass<scripting::LuaHelper>().Static<&ChangeOceanSceneSettingsByKey>("ChangeOceanSceneSettingsByKey");
  BindIslandCameraTypes();
  BindIslandSystemTypes();
}

}  // namespace vg::island
