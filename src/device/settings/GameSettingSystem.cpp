/*
 * Builds the setting groups from an asset, routes reads and writes to them by group id, and stores
 * what was changed in a JSON file. Init reads that file first, then creates and loads the groups,
 * and publishes the instance last. A write goes from SetOption to the group and, if the group
 * accepts it, through StoredForm to SaveOption; GetUserSetting is the way back, checking the
 * stored type before it converts. m_UserSettings mirrors the file in memory. OnDestroyed releases
 * the groups after detaching the frame watcher from them.
 */
#include "device/settings/GameSettingSystem.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "core/log/GLog.h"
#include "core/startup/StartupBase.h"
#include "device/settings/FrameControllerUtil.h"
#include "device/settings/QualitySetting.h"
#include "engine/loop/Runtime.h"
#include "engine/object/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/FileUtil.h"

namespace vg::device {
namespace {

constexpr std::size_t kMaxUserFileBytes = 1 << 20;

class SettingInstanceState final : public engine::RuntimeExtension {
 public:
  explicit SettingInstanceState(engine::Runtime&) {}
  engine::Ref<GameSettingSystem> instance;
};

// Gives the JSON form that GetUserSetting can read back. Enums become their integer, bool and int
// pass through. Widening a float directly would write 0.7f as 0.699999988079071, hence the detour
// through text.
template <class M>
nlohmann::ordered_json StoredForm(M value) {
  if constexpr (std::is_same_v<M, float>) {
    // The float's shortest decimal text, so 0.7f is stored as 0.7.
    return std::stod(fmt::format("{}", value));
  } else if constexpr (std::is_enum_v<M>) {
    return static_cast<int>(value);
  } else {
    return value;
  }
}

template <class M>
std::string ValueText(M value) {
  if constexpr (std::is_same_v<M, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_same_v<M, EFrameLevel>) {
    return std::string(FrameLevelName(value));
  } else if constexpr (std::is_same_v<M, PerformanceLevel>) {
    return std::string(PerformanceLevelName(value));
  } else {
    return fmt::format("{}", value);
  }
}

}  // namespace

engine::Ref<core::SystemBase> GameSettingStartup::CreateSystem(core::GameManager&) {
  engine::Ref<GameSettingSystem> system = engine::Object::Create<GameSettingSystem>();
  system->Init(*this);
  return system;
}

// Null without a current runtime as well as before Init has published, so callers must check the
// result.
GameSettingSystem* GameSettingSystem::Instance() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  if (runtime == nullptr) return nullptr;
  auto* state = runtime->FindExtension<SettingInstanceState>();
  return state ? state->instance.Get() : nullptr;
}

void GameSettingSystem::Init(GameSettingStartup& startup) {
  engine::Ref<device::SettingConfig> config = startup.settingConfig;
  if (!config && !startup.m_SettingConfigPath.empty()) {
    config = engine::Resources::Load<device::SettingConfig>(startup.m_SettingConfigPath);
  }
  if (!config) throw std::runtime_error("GameSettingStartup has no settings asset");
  Init(config);
}

void GameSettingSystem::Init(engine::Ref<device::SettingConfig> config) {
  m_Config = std::move(config);
  m_Config->Resolve();
  m_UserFilePath =
      (std::filesystem::path(engine::DataFolders::PersistentDataPath()) / USER_SETTING_FILE_NAME).string();
  // Read before the groups exist, so that GetUserSetting can already answer while options are
  // being set up.
  ReadUserFile();
  for (const SettingGroupConfig& groupConfig : m_Config->GroupList) {
    // Checked first because emplace would keep the earlier group and drop the second one without a
    // word.
    if (m_Groups.count(groupConfig.GroupId)) {
      throw std::runtime_error("group " + std::to_string(groupConfig.GroupId) + " appears twice");
    }
    if (!groupConfig.groupTypeKnown) {
      throw std::runtime_error("group " + std::to_string(groupConfig.GroupId) + " has the unknown type " +
                               std::to_string(groupConfig.GroupTypeIndex));
    }
    std::unique_ptr<SettingGroupBase> group;
    if (groupConfig.GroupType == SettingGroupType::Quality) {
      group = std::make_unique<QualitySetting>();
    } else {
      group = std::make_unique<CommonSetting>();
    }
    // The group enters m_Groups only after loading, so FindGroup cannot find it while its own Load
    // runs; groups earlier in the list can be found. Load gets the system as an argument because
    // Instance is not yet set to it either.
    group->Load(*this, groupConfig);
    m_Groups.emplace(groupConfig.GroupId, std::move(group));
  }
  // Last step: if anything above throws, Instance is not changed.
  engine::Runtime::Current().Extension<SettingInstanceState>().instance = engine::Ref<GameSettingSystem>(this);
}

// A missing file is the normal first start and stays silent. m_UserSettings is replaced only by a
// parsed object, so any problem leaves it as it was. Text such as [1, 2] is valid JSON but is
// handled like a damaged file.
void GameSettingSystem::ReadUserFile() {
  engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(m_UserFilePath, kMaxUserFileBytes);
  if (read.status == engine::ReadFileStatus::NotFound) return;
  std::string problem;
  if (read.status != engine::ReadFileStatus::Ok) {
    problem = read.error;
  } else {
    try {
      nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(read.content);
      if (parsed.is_object()) {
        m_UserSettings = std::move(parsed);
        return;
      }
      problem = "not a JSON object";
    } catch (const std::exception& error) {
      problem = error.what();
    }
  }
  // Keep the unreadable file for diagnosis and start from the defaults.
  const std::string bad = m_UserFilePath + ".bad";
  std::error_code ec;
  // The error_code overload does not throw. If the rename fails, the log says so, the file stays
  // in place and the next successful save replaces it.
  std::filesystem::rename(m_UserFilePath, bad, ec);
  core::GLog::WarningFormat("[GameSettingSystem] {0} cannot be read ({1}); kept as {2}, settings start from their defaults",
                            USER_SETTING_FILE_NAME, problem, ec ? std::string("nothing: ") + ec.message() : bad);
}

void GameSettingSystem::SetApplyIntCallback(int groupId, int optionId, engine::Event<int>::Handler callback) {
  // An unknown group is ignored without a log line, here and in the two setters below.
  if (SettingGroupBase* group = FindGroup(groupId)) group->SetApplyCallback<int>(optionId, std::move(callback));
}

void GameSettingSystem::SetApplyFloatCallback(int groupId, int optionId, engine::Event<float>::Handler callback) {
  if (SettingGroupBase* group = FindGroup(groupId)) group->SetApplyCallback<float>(optionId, std::move(callback));
}

void GameSettingSystem::SetApplyBoolCallback(int groupId, int optionId, engine::Event<bool>::Handler callback) {
  if (SettingGroupBase* group = FindGroup(groupId)) group->SetApplyCallback<bool>(optionId, std::move(callback));
}

template <class M>
M GameSettingSystem::GetOption(int groupId, int optionId) {
  M value{};
  SettingGroupBase* group = FindGroup(groupId);
  if (group != nullptr && group->GetOption<M>(optionId, value)) return value;
  core::GLog::ErrorFormat("Get Setting Option Failed: {0} not found!", optionId);
  return M{};
}

// The group decides first, so a refused value never reaches the file. An unknown group returns
// before anything is logged.
template <class M>
void GameSettingSystem::SetOption(int groupId, int optionId, M value) {
  SettingGroupBase* group = FindGroup(groupId);
  if (group == nullptr) return;
  core::GLog::DebugFormat("SetOption GroupId: {0}, OptionId: {1}, Value: {2}", groupId, optionId, ValueText(value));
  if (group->SetOption<M>(optionId, value)) SaveOption(optionId, StoredForm(value));
}

// Returns false and leaves value untouched when the id is not stored or the stored type does not
// fit, for example after the file was edited by hand, so the caller can keep its default.
template <class M>
bool GameSettingSystem::GetUserSetting(int optionId, M& value) const {
  auto it = m_UserSettings.find(std::to_string(optionId));
  if (it == m_UserSettings.end()) return false;
  const nlohmann::ordered_json& stored = *it;
  if constexpr (std::is_same_v<M, bool>) {
    if (!stored.is_boolean()) return false;
    value = stored.get<bool>();
  } else if constexpr (std::is_same_v<M, float>) {
    // Integers count as numbers too: a stored 1 reads as 1.0f.
    if (!stored.is_number()) return false;
    value = static_cast<float>(stored.get<double>());
  } else {
    if (!stored.is_number_integer()) return false;
    // The parser holds non-negative integers as unsigned. Clamping to INT64_MAX stops a huge one
    // from wrapping to a negative value: 18446744073709551615 would turn into -1 and pass the
    // range check below, but clamped it is refused.
    const auto number = stored.is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                          stored.get<std::uint64_t>(), INT64_MAX))
                                                    : stored.get<std::int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) return false;
    value = static_cast<M>(static_cast<int>(number));
  }
  return true;
}

void GameSettingSystem::SaveOption(int optionId, const nlohmann::ordered_json& value) {
  // The key is the option id without the group, so ids must be unique across groups. The entry
  // changes in memory before the write; if the write fails, it stays and goes out with the next
  // successful save.
  m_UserSettings[std::to_string(optionId)] = value;
  std::string error;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(m_UserFilePath).parent_path(), ec);
  if (!engine::FileUtil::WriteFileAtomically(m_UserFilePath, m_UserSettings.dump(2), &error)) {
    throw std::runtime_error("cannot write " + m_UserFilePath + ": " + error);
  }
}

SettingGroupBase* GameSettingSystem::FindGroup(int groupId) const {
  auto it = m_Groups.find(groupId);
  return it == m_Groups.end() ? nullptr : it->second.get();
}

const SettingGroupConfig* GameSettingSystem::GetGroupConfig(int groupId) const {
  SettingGroupBase* group = FindGroup(groupId);
  if (group == nullptr) {
    core::GLog::ErrorFormat("Get Group Config Failed: {0} not found!", groupId);
    return nullptr;
  }
  return group->GroupConfig();
}

const SettingOptionConfig* GameSettingSystem::GetOptionConfig(int groupId, int optionId) const {
  const SettingGroupConfig* group = GetGroupConfig(groupId);
  if (group == nullptr) return nullptr;
  for (const SettingOptionConfig& option : group->Options) {
    if (option.OptionId == optionId) return &option;
  }
  core::GLog::ErrorFormat("Get Option Config Failed: {0} not found in group {1}!", optionId, groupId);
  return nullptr;
}

// Builds one option from the type of its default value. Every std::exception, including one thrown
// by the option's Init, ends as a log entry and a null result, so one bad option does not abort
// the loading here; the caller must handle null.
std::unique_ptr<OptionBase> GameSettingSystem::CreatOption(GameSettingSystem& system, SettingGroupBase& group,
                                                           const SettingOptionConfig& config) {
  try {
    const SettingValue& value = config.DefaultValue;
    if (!value.typeKnown) {
      throw std::runtime_error("unknown value type index " + std::to_string(value.TypeIndex));
    }
    std::unique_ptr<OptionBase> option;
    switch (value.ValueType) {
      case SettingValueType::PerformanceLevel: option = std::make_unique<QualityOption>(); break;
      case SettingValueType::FrameLevel: option = std::make_unique<FrameOption>(); break;
      case SettingValueType::Float: option = std::make_unique<FloatOption>(); break;
      case SettingValueType::Bool: option = std::make_unique<BoolOption>(); break;
      case SettingValueType::Int:
      case SettingValueType::Switch: option = std::make_unique<IntOption>(); break;
    }
    option->Init(system, group, config);
    return option;
  } catch (const std::exception& error) {
    core::GLog::ErrorFormat("Create {0} Option Failed: {1}, {2} \n {3}", config.OptionId, error.what(), "", "");
    return nullptr;
  }
}

void GameSettingSystem::OnUpdate() {
  for (auto& [id, group] : m_Groups) group->Update();
}

void GameSettingSystem::OnDestroyed() {
  for (auto& [id, group] : m_Groups) {
    // The watcher holds a raw pointer to the quality group and must let go before clear destroys
    // it.
    if (dynamic_cast<QualitySetting*>(group.get())) FrameControllerUtil::SetQualitySetting(nullptr);
  }
  m_Groups.clear();
}

// The template bodies are in this file, so other files can link only against the types listed
// here. A new value type needs its own lines.
template int GameSettingSystem::GetOption<int>(int, int);
template float GameSettingSystem::GetOption<float>(int, int);
template bool GameSettingSystem::GetOption<bool>(int, int);
template void GameSettingSystem::SetOption<int>(int, int, int);
template void GameSettingSystem::SetOption<float>(int, int, float);
template void GameSettingSystem::SetOption<bool>(int, int, bool);
template void GameSettingSystem::SetOption<EFrameLevel>(int, int, EFrameLevel);
template void GameSettingSystem::SetOption<PerformanceLevel>(int, int, PerformanceLevel);
template bool GameSettingSystem::GetUserSetting<int>(int, int&) const;
template bool GameSettingSystem::GetUserSetting<float>(int, float&) const;
template bool GameSettingSystem::GetUserSetting<bool>(int, bool&) const;
template bool GameSettingSystem::GetUserSetting<EFrameLevel>(int, EFrameLevel&) const;
template bool GameSettingSystem::GetUserSetting<PerformanceLevel>(int, PerformanceLevel&) const;

void RegisterSettingTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<SettingConfig, engine::DataObject>("SettingConfig").Field("GroupList", &SettingConfig::GroupList);
  types.Register<GameSettingStartup, core::SystemStartup>("GameSettingStartup")
      .Field("m_SettingConfigPath", &GameSettingStartup::m_SettingConfigPath)
      .Attribute(core::StartupAttribute{0, false});
  types.Register<GameSettingSystem, core::SystemBase>("GameSettingSystem");
}

}  // namespace vg::device
