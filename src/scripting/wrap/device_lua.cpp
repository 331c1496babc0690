// Script-facing members of the device area: the performance level, the player's settings and the
// device family of LuaHelper. The settings' configurations and stored values reach the scripts
// as tables copied at the call (changing them changes nothing in the system).
//
// The groups and their options are reached through the settings system:
//
//   local quality = GameSettingSystem.Instance:FindGroup(2)     -- nil for an unknown id
//   quality.ClassName                                           -- "QualitySetting"
//   quality:CalcDevicePerformanceLevel()  quality:DecreaseFrame()  quality:Update()
//   quality:Load()                        -- builds the options again from the group's configuration
//   quality:FindOption(101):ApplyChange()
//   local made = GameSettingSystem.CreatOption(system, quality, 101)   -- a new option of its own
//
// A group or option handle names its system, group and option by id and finds them again at every
// call, so one kept beyond its system's life raises a Lua error instead of touching it.
#include <cstdlib>
#include <variant>

#include "device/performance/PerformanceSuggestion.h"
#include "device/settings/GameSettingSystem.h"
#include "device/settings/QualitySetting.h"
#include "device/settings/SettingGroup.h"
#include "device/settings/SettingOption.h"
#include "scripting/binding/SharedHandle.h"
#include "scripting/binding/Lua.h"
#include "scripting/helpers/LuaHelper.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using device::GameSettingSystem;
using device::PerformanceSuggestion;
using device::SettingConfig;
using device::SettingGroupConfig;
using device::SettingOptionConfig;
using Level = PerformanceSuggestion::PerformanceLevel;

GameSettingSystem* SettingsInstance() { return GameSettingSystem::Instance(); }
void OverrideLevel(int level) { PerformanceSuggestion::OverridePerformanceLevel(level); }

// Takes the table on top of the stack as the result.
LuaTable PopTable(lua_State* L) {
  LuaTable table{LuaRef(L, -1)};
  lua_pop(L, 1);
  return table;
}

void PushDefault(lua_State* L, const device::SettingValue& value) {
  lua_createtable(L, 0, 3);
  lua_pushinteger(L, value.TypeIndex);
  lua_setfield(L, -2, "TypeIndex");
  lua_pushlstring(L, value.StrValue.data(), value.StrValue.size());
  lua_setfield(L, -2, "StrValue");
  std::visit(
      [L](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          lua_pushnil(L);
        } else if constexpr (std::is_same_v<V, bool>) {
          lua_pushboolean(L, v ? 1 : 0);
        } else if constexpr (std::is_same_v<V, float>) {
          lua_pushnumber(L, v);
        } else {
          lua_pushinteger(L, static_cast<lua_Integer>(v));
        }
      },
      value.Value);
  lua_setfield(L, -2, "Value");
}

void PushOptionConfig(lua_State* L, const SettingOptionConfig& option) {
  lua_createtable(L, 0, 5);
  lua_pushinteger(L, option.OptionId);
  lua_setfield(L, -2, "OptionId");
  lua_pushlstring(L, option.OptionName.data(), option.OptionName.size());
  lua_setfield(L, -2, "OptionName");
  lua_pushlstring(L, option.Description.data(), option.Description.size());
  lua_setfield(L, -2, "Description");
  lua_createtable(L, static_cast<int>(option.AdditionalInfo.size()), 0);
  for (std::size_t i = 0; i < option.AdditionalInfo.size(); ++i) {
    lua_pushlstring(L, option.AdditionalInfo[i].data(), option.AdditionalInfo[i].size());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setfield(L, -2, "AdditionalInfo");
  PushDefault(L, option.DefaultValue);
  lua_setfield(L, -2, "DefaultValue");
}

void PushGroupConfig(lua_State* L, const SettingGroupConfig& group) {
  lua_createtable(L, 0, 5);
  lua_pushinteger(L, group.GroupId);
  lua_setfield(L, -2, "GroupId");
  lua_pushinteger(L, group.GroupTypeIndex);
  lua_setfield(L, -2, "GroupTypeIndex");
  lua_pushlstring(L, group.GroupName.data(), group.GroupName.size());
  lua_setfield(L, -2, "GroupName");
  lua_pushlstring(L, group.Description.data(), group.Description.size());
  lua_setfield(L, -2, "Description");
  lua_createtable(L, static_cast<int>(group.Options.size()), 0);
  for (std::size_t i = 0; i < group.Options.size(); ++i) {
    PushOptionConfig(L, group.Options[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setfield(L, -2, "Options");
}

// Nil when the group or option is missing (the system has logged why).
LuaTable GetGroupConfig(lua_State* L, GameSettingSystem* self, int groupId) {
  const SettingGroupConfig* group = self->GetGroupConfig(groupId);
  if (group == nullptr) return {};
  PushGroupConfig(L, *group);
  return PopTable(L);
}

LuaTable GetOptionConfig(lua_State* L, GameSettingSystem* self, int groupId, int optionId) {
  const SettingOptionConfig* option = self->GetOptionConfig(groupId, optionId);
  if (option == nullptr) return {};
  PushOptionConfig(L, *option);
  return PopTable(L);
}

// Option id -> stored value; ids that are no integer keep their text as the key.
LuaTable UserSettings(lua_State* L, GameSettingSystem* self) {
  const nlohmann::ordered_json& stored = self->UserSettings();
  lua_createtable(L, 0, static_cast<int>(stored.size()));
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    const nlohmann::ordered_json& value = it.value();
    if (value.is_boolean()) {
      lua_pushboolean(L, value.get<bool>() ? 1 : 0);
    } else if (value.is_number_integer()) {
      lua_pushinteger(L, value.get<lua_Integer>());
    } else if (value.is_number()) {
      lua_pushnumber(L, value.get<double>());
    } else {
      continue;
    }
    const std::string& key = it.key();
    char* end = nullptr;
    const long long id = std::strtoll(key.c_str(), &end, 10);
    if (!key.empty() && end == key.c_str() + key.size()) {
      lua_pushinteger(L, id);
    } else {
      lua_pushlstring(L, key.data(), key.size());
    }
    lua_insert(L, -2);
    lua_rawset(L, -3);
  }
  return PopTable(L);
}

engine::Ref<SettingConfig> ConfigOf(GameSettingSystem* self) { return self->settingConfig(); }

// ---- the groups and options, through the system ----

struct SettingGroupHandle {
  engine::Ref<GameSettingSystem> system;
  int groupId = 0;

  GameSettingSystem& System() const {
    if (system == nullptr) throw LuaError("the settings system of this group is gone");
    return *system.Get();
  }
  device::SettingGroupBase& Group() const {
    device::SettingGroupBase* group = System().FindGroup(groupId);
    if (group == nullptr) throw LuaError("the settings group " + std::to_string(groupId) + " is gone");
    return *group;
  }
  device::QualitySetting& Quality() const {
    auto* quality = dynamic_cast<device::QualitySetting*>(&Group());
    if (quality == nullptr) throw LuaError("the settings group " + std::to_string(groupId) + " is no QualitySetting");
    return *quality;
  }
};
using GroupPtr = std::shared_ptr<SettingGroupHandle>;
// A plain group (device::CommonSetting) reaches the scripts as its own class, with the members of
// every group; the quality group keeps the base handle with its own members besides.
struct CommonSettingHandle : SettingGroupHandle {};
using CommonPtr = std::shared_ptr<CommonSettingHandle>;

// Either kind of group handle at `index`.
GroupPtr GroupAt(lua_State* L, int index) {
  if (CommonPtr* common = LuaType<CommonPtr>::To(L, index)) return *common;
  return LuaType<GroupPtr>::Check(L, index);
}

// An option of a group (found again at each call), or one made by CreatOption (owned here).
struct SettingOptionHandle {
  GroupPtr group;
  int optionId = 0;
  std::shared_ptr<device::OptionBase> owned;

  device::OptionBase& Option() const {
    if (owned) return *owned;
    device::OptionBase* option = group->Group().FindOption(optionId);
    if (option == nullptr) throw LuaError("the option " + std::to_string(optionId) + " is gone");
    return *option;
  }
};
using OptionPtr = std::shared_ptr<SettingOptionHandle>;

LuaRef FindGroup(lua_State* L, GameSettingSystem* self, int groupId) {
  device::SettingGroupBase* group = self->FindGroup(groupId);
  const SettingGroupHandle handle{engine::Ref<GameSettingSystem>(self), groupId};
  if (group == nullptr) {
    lua_pushnil(L);
  } else if (dynamic_cast<device::CommonSetting*>(group) != nullptr) {
    LuaType<CommonPtr>::Push(L, std::make_shared<CommonSettingHandle>(CommonSettingHandle{handle}));
  } else {
    LuaType<GroupPtr>::Push(L, std::make_shared<SettingGroupHandle>(handle));
  }
  LuaRef found(L, -1);
  lua_pop(L, 1);
  return found;
}
template <class H>
std::string GroupClassName(H* self) {
  return dynamic_cast<device::QualitySetting*>(&self->Group()) != nullptr ? "QualitySetting" : "CommonSetting";
}
template <class H>
int GroupIdOf(H* self) {
  return self->groupId;
}
template <class H>
void GroupLoad(H* self) {
  const SettingGroupConfig* config = self->System().GetGroupConfig(self->groupId);
  if (config == nullptr) throw LuaError("the settings group " + std::to_string(self->groupId) + " has no configuration");
  self->Group().Load(self->System(), *config);
}
template <class H>
void GroupUpdate(H* self) {
  self->Group().Update();
}
Level CalcDevicePerformanceLevel(SettingGroupHandle* self) { return self->Quality().CalcDevicePerformanceLevel(); }
void GroupDecreaseFrame(SettingGroupHandle* self) { self->Quality().DecreaseFrame(); }
OptionPtr FindOption(const GroupPtr& self, int optionId) {
  if (!self || self->Group().FindOption(optionId) == nullptr) return nullptr;
  return std::make_shared<SettingOptionHandle>(SettingOptionHandle{self, optionId, nullptr});
}
template <class H>
OptionPtr GroupFindOption(lua_State* L, H*, int optionId) {
  return FindOption(GroupAt(L, 1), optionId);
}
int OptionIdOf(SettingOptionHandle* self) { return self->optionId; }
int OptionValueType(SettingOptionHandle* self) { return static_cast<int>(self->Option().ValueType()); }
// The quality option's own effect (the performance level), then its callbacks.
void ApplyChange(SettingOptionHandle* self) {
  auto* quality = dynamic_cast<device::QualityOption*>(&self->Option());
  if (quality == nullptr) throw LuaError("ApplyChange is the quality option's");
  quality->ApplyChange();
}
// A new option from the group's configuration of `optionId`, initialised (it applies its first
// value); it belongs to the script, not to the group.
OptionPtr CreatOption(lua_State* L, GameSettingSystem* system, LuaRef, int optionId) {
  const GroupPtr group = GroupAt(L, 2);
  if (system == nullptr || !group) throw LuaError("CreatOption needs the system and a group");
  const SettingOptionConfig* config = system->GetOptionConfig(group->groupId, optionId);
  if (config == nullptr) throw LuaError("the group has no option " + std::to_string(optionId));
  std::unique_ptr<device::OptionBase> made = GameSettingSystem::CreatOption(*system, group->Group(), *config);
  if (!made) return nullptr;
  return std::make_shared<SettingOptionHandle>(SettingOptionHandle{group, optionId, std::move(made)});
}
void InitFromConfig(GameSettingSystem* self, SettingConfig* config) {
  if (config == nullptr) throw LuaError("Init needs a SettingConfig");
  self->Init(engine::Ref<SettingConfig>(config));
}

LuaTable GroupList(lua_State* L, SettingConfig* self) {
  lua_createtable(L, static_cast<int>(self->GroupList.size()), 0);
  for (std::size_t i = 0; i < self->GroupList.size(); ++i) {
    PushGroupConfig(L, self->GroupList[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return PopTable(L);
}

// The callback runs at once with the current value and on every later apply of the option.
template <class M>
engine::Delegate<void(M)> ApplyHandler(LuaFunction<void(M)> fn) {
  if (!fn) return {};
  return engine::Delegate<void(M)>([fn = std::move(fn)](M value) { fn(value); });
}
void SetApplyIntCallback(GameSettingSystem* self, int groupId, int optionId, LuaFunction<void(int)> fn) {
  self->SetApplyIntCallback(groupId, optionId, ApplyHandler(std::move(fn)));
}
void SetApplyFloatCallback(GameSettingSystem* self, int groupId, int optionId, LuaFunction<void(float)> fn) {
  self->SetApplyFloatCallback(groupId, optionId, ApplyHandler(std::move(fn)));
}
void SetApplyBoolCallback(GameSettingSystem* self, int groupId, int optionId, LuaFunction<void(bool)> fn) {
  self->SetApplyBoolCallback(groupId, optionId, ApplyHandler(std::move(fn)));
}
// nil is an empty path or list, refused by the manager with its warnings.
void PrecompileShaderAddSvc(Opt<std::string> path) { LuaHelper::PrecompileShaderAddSvc(path.get()); }
void PrecompileShaderAddSvcList(Opt<std::vector<std::string>> paths) { LuaHelper::PrecompileShaderAddSvcList(paths.get()); }
// The members of every group.
template <class H>
ClassBuilder<H> BindGroupMembers(ClassBuilder<H> builder) {
  builder.template Property<&GroupClassName<H>>("ClassName")
      .template Property<&GroupIdOf<H>>("GroupId")
      .template Method<&GroupLoad<H>>("Load")
      .template Method<&GroupUpdate<H>>("Update")
      .template Method<&GroupFindOption<H>>("FindOption");
  return builder;
}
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
  BindClass<SettingConfig, engine::Object>("SettingConfig").Property<&GroupList>("GroupList");
  BindClass<GameSettingSystem, engine::Object>("GameSettingSystem")
      .StaticProperty<&SettingsInstance>("Instance")
      .Method<&GameSettingSystem::GetIntOption>("GetIntOption")
      .Method<&GameSettingSystem::GetFloatOption>("GetFloatOption")
      .Method<&GameSettingSystem::GetBoolOption>("GetBoolOption")
      .Method<&GameSettingSystem::SetIntOption>("SetIntOption")
      .Method<&GameSettingSystem::SetFloatOption>("SetFloatOption")
      .Method<&GameSettingSystem::SetBoolOption>("SetBoolOption")
      .Method<&SetApplyIntCallback>("SetApplyIntCallback")
      .Method<&SetApplyFloatCallback>("SetApplyFloatCallback")
      .Method<&SetApplyBoolCallback>("SetApplyBoolCallback")
      .Method<&GetGroupConfig>("GetGroupConfig")
      .Method<&GetOptionConfig>("GetOptionConfig")
      .Method<&GameSettingSystem::OnUpdate>("OnUpdate")
      .Property<&UserSettings>("UserSettings")
      .Property<&ConfigOf>("SettingConfig")
      .Method<&InitFromConfig>("Init")
      .Method<&FindGroup>("FindGroup")
      .Static<&CreatOption>("CreatOption");
  BindGroupMembers(BindSharedHandle<SettingGroupHandle>("SettingGroupBase"))
      .Method<&CalcDevicePerformanceLevel>("CalcDevicePerformanceLevel")
      .Method<&GroupDecreaseFrame>("DecreaseFrame");
  BindGroupMembers(BindSharedHandle<CommonSettingHandle>("CommonSetting"));
  BindSharedHandle<SettingOptionHandle>("OptionBase")
      .Property<&OptionIdOf>("OptionId")
      .Property<&OptionValueType>("ValueType")
      .Method<&ApplyChange>("ApplyChange");
  BindClass<LuaHelper>("LuaHelper")
      .Static<&LuaHelper::OverridePerformanceSettings_High>("OverridePerformanceSettings_High")
      .Static<&LuaHelper::OverridePerformanceSettings_Mid>("OverridePerformanceSettings_Mid")
      .Static<&LuaHelper::OverridePerformanceSettings_Low>("OverridePerformanceSettings_Low")
      .Static<&LuaHelper::GetPerformanceLevel>("GetPerformanceLevel")
      .Static<&LuaHelper::SetFrameRateLevelOption>("SetFrameRateLevelOption")
      .Static<&PrecompileShaderAddSvc>("PrecompileShaderAddSvc")
      .Static<&PrecompileShaderAddSvcList>("PrecompileShaderAddSvcList")
      .Static<&LuaHelper::SetPrecompileShaderEnable>("SetPrecompileShaderEnable")
      .Static<&LuaHelper::SetPrecompileShaderStepFrame>("SetPrecompileShaderStepFrame")
      .Static<&LuaHelper::SetViewAsynLoadByName>("SetViewAsynLoadByName")
      .Static<&LuaHelper::SetWaitRecyleViewAsynLoadByName>("SetWaitRecyleViewAsynLoadByName");
}

}  // namespace vg::scripting
