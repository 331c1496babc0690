#pragma once
// The player's settings: the groups and options of the settings asset, with what the player
// changed kept in "optionSettings.json" in the persistent data folder (one JSON object, option
// id -> last value, members in the order their ids first appeared, indented by two spaces).
// Every successful set rewrites the whole file through a temporary file and a rename. A file
// that does not parse is kept beside it as "optionSettings.json.bad" and the settings start from
// their defaults. Main thread only.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/startup/SystemBase.h"
#include "core/startup/SystemStartup.h"
#include "device/settings/SettingGroup.h"

namespace vg::device {

class GameSettingSystem;

class GameSettingStartup final : public core::SystemStartup {
 public:
  // The settings asset's resource path (read when no asset is set directly).
  std::string m_SettingConfigPath;
  engine::Ref<device::SettingConfig> settingConfig;

  engine::Ref<core::SystemBase> CreateSystem(core::GameManager& manager) override;
};

class GameSettingSystem final : public core::SystemBase {
 public:
  static constexpr const char* USER_SETTING_FILE_NAME = "optionSettings.json";

  // The system once Init has finished; null before.
  static GameSettingSystem* Instance();

  // Reads the user file, creates every group (each option applies its first value) and then
  // publishes Instance. Throws on an invalid asset (duplicate ids, the quality group's frame
  // option missing, its white list unreadable).
  void Init(GameSettingStartup& startup);
  // Same, from an asset (tests and the start-up).
  void Init(engine::Ref<device::SettingConfig> config);

  int GetIntOption(int groupId, int optionId) { return GetOption<int>(groupId, optionId); }
  float GetFloatOption(int groupId, int optionId) { return GetOption<float>(groupId, optionId); }
  bool GetBoolOption(int groupId, int optionId) { return GetOption<bool>(groupId, optionId); }
  void SetIntOption(int groupId, int optionId, int value) { SetOption<int>(groupId, optionId, value); }
  void SetFloatOption(int groupId, int optionId, float value) { SetOption<float>(groupId, optionId, value); }
  void SetBoolOption(int groupId, int optionId, bool value) { SetOption<bool>(groupId, optionId, value); }
  void SetApplyIntCallback(int groupId, int optionId, engine::Event<int>::Handler callback);
  void SetApplyFloatCallback(int groupId, int optionId, engine::Event<float>::Handler callback);
  void SetApplyBoolCallback(int groupId, int optionId, engine::Event<bool>::Handler callback);

  template <class M>
  M GetOption(int groupId, int optionId);
  // A successful set is saved at once (also when the value did not change); a failed write of
  // the user file throws after the option has applied the value.
  template <class M>
  void SetOption(int groupId, int optionId, M value);
  template <class M>
  bool GetUserSetting(int optionId, M& value) const;
  void SaveOption(int optionId, const nlohmann::ordered_json& value);

  const SettingGroupConfig* GetGroupConfig(int groupId) const;
  const SettingOptionConfig* GetOptionConfig(int groupId, int optionId) const;
  SettingGroupBase* FindGroup(int groupId) const;

  static std::unique_ptr<OptionBase> CreatOption(GameSettingSystem& system, SettingGroupBase& group,
                                                 const SettingOptionConfig& config);

  void OnUpdate() override;
  void OnDestroyed() override;

  const nlohmann::ordered_json& UserSettings() const { return m_UserSettings; }
  const engine::Ref<device::SettingConfig>& settingConfig() const { return m_Config; }
  const std::string& userFilePath() const { return m_UserFilePath; }

 private:
  void ReadUserFile();

  nlohmann::ordered_json m_UserSettings = nlohmann::ordered_json::object();
  engine::Ref<device::SettingConfig> m_Config;
  std::map<int, std::unique_ptr<SettingGroupBase>> m_Groups;
  std::string m_UserFilePath;
};

// Registers the settings asset, start-up and system types. Idempotent.
void RegisterSettingTypes();

}  // namespace vg::device
