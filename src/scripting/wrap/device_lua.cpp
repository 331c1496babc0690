// Script-facing members of the device area: the performance level and the player's settings.
#include "device/performance/PerformanceSuggestion.h"
#include "device/settings/GameSettingSystem.h"
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using device::GameSettingSystem;
using device::PerformanceSuggestion;
using Level = PerformanceSuggestion::PerformanceLevel;

GameSettingSystem* SettingsInstance() { return GameSettingSystem::Instance(); }
void OverrideLevel(int level) { PerformanceSuggestion::OverridePerformanceLevel(level); }
}  // namespace

void BindDeviceTypes() {
  BindEnum<Level>("PerformanceLevel",
                  {{"Unknown", Level::Unknown}, {"Low", Level::Low}, {"Mid", Level::Mid}, {"High", Level::High}});
  BindEnum<device::ESwitch>("ESwitch", {{"Off", device::ESwitch::Off}, {"On", device::ESwitch::On}});
  BindClass<PerformanceSuggestion>("PerformanceSuggestion")
      .Static<&PerformanceSuggestion::GetPerformanceLevel>("GetPerformanceLevel")
      .Static<&OverrideLevel>("OverridePerformanceLevel")
      .Static<&PerformanceSuggestion::GetGPUName>("GetGPUName")
      .StaticEvent<&PerformanceSuggestion::OnPerformanceLevelChanged>("OnPerformanceLevelChanged");
  BindClass<GameSettingSystem, engine::Object>("GameSettingSystem")
      .Static<&SettingsInstance>("Instance")
      .Method<&GameSettingSystem::GetIntOption>("GetIntOption")
      .Method<&GameSettingSystem::GetFloatOption>("GetFloatOption")
      .Method<&GameSettingSystem::GetBoolOption>("GetBoolOption")
      .Method<&GameSettingSystem::SetIntOption>("SetIntOption")
      .Method<&GameSettingSystem::SetFloatOption>("SetFloatOption")
      .Method<&GameSettingSystem::SetBoolOption>("SetBoolOption")
      .Method<&GameSettingSystem::OnUpdate>("OnUpdate");
}

}  // namespace vg::scripting
