#pragma once
// The settings model: the value and group type tables, and the settings asset that describes
// which groups and options exist (ids, value types, defaults, option data). The asset is data:
// after it is read, Resolve() derives each value's type from its type index and parses the
// int, float and bool defaults from their text.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "device/performance/PerformanceSuggestion.h"
#include "engine/scene/DataObject.h"

namespace vg::device {

enum class ESwitch : std::int32_t { Off = 0, On = 1 };
enum class EFrameLevel : std::int32_t { Low = 0, High = 1 };
using PerformanceLevel = PerformanceSuggestion::PerformanceLevel;

// The value types of the table, by index.
enum class SettingValueType { Int = 0, Float = 1, Bool = 2, Switch = 3, PerformanceLevel = 4, FrameLevel = 5 };
enum class SettingGroupType { Common = 0, Quality = 1 };

std::string_view FrameLevelName(EFrameLevel level);

// A default value: the enumeration defaults keep what the asset stored; int, float and bool
// are parsed from StrValue ("True" is the only true text). Empty when the text did not parse.
using SettingVariant = std::variant<std::monostate, int, float, bool, ESwitch, PerformanceLevel, EFrameLevel>;

struct SettingValue {
  int TypeIndex = 0;
  std::string StrValue;
  nlohmann::json StoredValue;  // the asset's own "Value"
  // Derived by Resolve.
  bool typeKnown = false;
  SettingValueType ValueType = SettingValueType::Int;
  SettingVariant Value;

  void Resolve();
};

struct SettingOptionConfig {
  int OptionId = 0;
  std::string OptionName;
  std::string Description;
  std::vector<std::string> AdditionalInfo;
  SettingValue DefaultValue;
};

struct SettingGroupConfig {
  int GroupId = 0;
  int GroupTypeIndex = 0;
  std::string GroupName;
  std::string Description;
  std::vector<SettingOptionConfig> Options;
  // Derived by Resolve; false for an index outside the group-type table.
  bool groupTypeKnown = false;
  SettingGroupType GroupType = SettingGroupType::Common;
};

void from_json(const nlohmann::json& json, SettingValue& value);
void from_json(const nlohmann::json& json, SettingOptionConfig& config);
void from_json(const nlohmann::json& json, SettingGroupConfig& config);

class SettingConfig : public engine::DataObject {
 public:
  std::vector<SettingGroupConfig> GroupList;

  // Derives the types and parses the defaults (idempotent).
  void Resolve();
  // The first group with the id; logs "SettingConfig: GroupId {0} not found in config!".
  const SettingGroupConfig* GetSettingGroupConfig(int groupId) const;
  // The default of the first option with the id in any group; logs
  // "SettingConfig: OptionId {0} not found in config!".
  const SettingValue* GetOptionValue(int optionId) const;
};

// The fixed type tables.
struct SettingSystemDefine {
  static constexpr int kValueTypeCount = 6;
  static constexpr int kGroupTypeCount = 2;
};

}  // namespace vg::device
