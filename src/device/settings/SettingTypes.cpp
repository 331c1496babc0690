/*
 * Reads the settings asset from JSON and turns its raw fields into typed ones. The from_json
 * overloads nest from group to option to value and do not check indexes or default texts;
 * SettingConfig::Resolve must run afterwards to fill the type flags and the default variants. The
 * lookups search in list order and return pointers into GroupList, valid while that list is
 * unchanged.
 */
#include "device/settings/SettingTypes.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "core/log/GLog.h"

namespace vg::device {

// Resolve casts a stored integer without matching it to an enumerator, so a level of 2 can arrive
// here and is named Unknown.
std::string_view FrameLevelName(EFrameLevel level) {
  switch (level) {
    case EFrameLevel::Low: return "Low";
    case EFrameLevel::High: return "High";
  }
  return "Unknown";
}

namespace {
// Succeeds only if the whole text is one number: " +7 " gives 7, while "7px", an empty text and
// "3000000000" as an int fail. The output may be written even on failure, so use it only after
// true.
template <class N>
bool ParseNumber(std::string_view text, N& out) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // std::from_chars accepts a minus sign but neither a plus sign nor leading blanks.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  // from_chars also reads "inf" and "nan", which are refused here.
  if constexpr (std::is_floating_point_v<N>) return std::isfinite(out);
  return true;
}

// Resolve tests for an integer first, so what throws there is a range failure such as 3000000000;
// the exception leaves Resolve and ends the pass over the configuration.
int StoredInt(const nlohmann::json& value) {
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= INT32_MIN && number <= INT32_MAX) return static_cast<int>(number);
  }
  throw std::runtime_error("an enumeration default must be a 32-bit integer");
}
}  // namespace

void SettingValue::Resolve() {
  typeKnown = TypeIndex >= 0 && TypeIndex < SettingSystemDefine::kValueTypeCount;
  // Cleared first, so an unknown type or a failed parse leaves it empty instead of keeping an
  // earlier result.
  Value = std::monostate{};
  if (!typeKnown) return;
  ValueType = static_cast<SettingValueType>(TypeIndex);
  switch (ValueType) {
    case SettingValueType::Int: {
      int number = 0;
      if (ParseNumber(StrValue, number)) Value = number;
      break;
    }
    case SettingValueType::Float: {
      float number = 0;
      if (ParseNumber(StrValue, number)) Value = number;
      break;
    }
    // A bool default is never empty: any text other than "True", even none, gives false.
    case SettingValueType::Bool: Value = StrValue == "True"; break;
    case SettingValueType::Switch:
      // Another JSON kind, null included, leaves the default empty.
      if (StoredValue.is_number_integer()) Value = static_cast<ESwitch>(StoredInt(StoredValue));
      break;
    case SettingValueType::PerformanceLevel:
      if (StoredValue.is_number_integer()) Value = static_cast<PerformanceLevel>(StoredInt(StoredValue));
      break;
    case SettingValueType::FrameLevel:
      if (StoredValue.is_number_integer()) Value = static_cast<EFrameLevel>(StoredInt(StoredValue));
      break;
  }
}

void from_json(const nlohmann::json& json, SettingValue& value) {
  // An absent key takes the fallback, so a missing TypeIndex means Int; a key of an incompatible
  // type makes the library throw.
  value.TypeIndex = json.value("TypeIndex", 0);
  value.StrValue = json.value("StrValue", std::string());
  value.StoredValue = json.contains("Value") ? json.at("Value") : nlohmann::json();
}

void from_json(const nlohmann::json& json, SettingOptionConfig& config) {
  config.OptionId = json.value("OptionId", 0);
  config.OptionName = json.value("OptionName", std::string());
  config.Description = json.value("Description", std::string());
  config.AdditionalInfo = json.value("AdditionalInfo", std::vector<std::string>());
  // Without the key the value keeps TypeIndex 0 and no text, which Resolve turns into an Int with
  // an empty default.
  if (json.contains("DefaultValue")) json.at("DefaultValue").get_to(config.DefaultValue);
}

void from_json(const nlohmann::json& json, SettingGroupConfig& config) {
  config.GroupId = json.value("GroupId", 0);
  config.GroupTypeIndex = json.value("GroupTypeIndex", 0);
  config.GroupName = json.value("GroupName", std::string());
  config.Description = json.value("Description", std::string());
  config.Options = json.value("Options", std::vector<SettingOptionConfig>());
}

void SettingConfig::Resolve() {
  for (SettingGroupConfig& group : GroupList) {
    group.groupTypeKnown =
        group.GroupTypeIndex >= 0 && group.GroupTypeIndex < SettingSystemDefine::kGroupTypeCount;
    // An index outside the table leaves GroupType as it was, so test groupTypeKnown before relying
    // on it.
    if (group.groupTypeKnown) group.GroupType = static_cast<SettingGroupType>(group.GroupTypeIndex);
    for (SettingOptionConfig& option : group.Options) option.DefaultValue.Resolve();
  }
}

const SettingGroupConfig* SettingConfig::GetSettingGroupConfig(int groupId) const {
  for (const SettingGroupConfig& group : GroupList) {
    if (group.GroupId == groupId) return &group;
  }
  core::GLog::ErrorFormat("SettingConfig: GroupId {0} not found in config!", groupId);
  return nullptr;
}

const SettingValue* SettingConfig::GetOptionValue(int optionId) const {
  for (const SettingGroupConfig& group : GroupList) {
    for (const SettingOptionConfig& option : group.Options) {
      if (option.OptionId == optionId) return &option.DefaultValue;
    }
  }
  core::GLog::ErrorFormat("SettingConfig: OptionId {0} not found in config!", optionId);
  return nullptr;
}

}  // namespace vg::device
