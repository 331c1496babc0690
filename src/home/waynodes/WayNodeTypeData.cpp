/*
 * Fills the way-node type records from JSON and answers flag lookups by key. The from_json
 * overloads are found by nlohmann::json through argument-dependent lookup and share one reader,
 * which leaves a member as it was when its key is absent or null. The two lookups share one linear
 * search over the lists.
 */
#include "home/waynodes/WayNodeTypeData.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/log/GLog.h"

namespace vg::home {

namespace {

// Counted in bytes by std::string::size, so text in UTF-8 reaches the limit with fewer characters
// than 1024.
constexpr std::size_t kMaxText = 1024;

template <class T>
void ReadIf(const nlohmann::json& json, const char* key, T& into) {
  if (!json.is_object()) throw std::invalid_argument("way-node type: an entry must be an object");
  // A value of the wrong type makes get_to throw, which ends the conversion of the whole entry.
  if (auto it = json.find(key); it != json.end() && !it->is_null()) it->get_to(into);
  if constexpr (std::is_same_v<T, std::string>) {
    if (into.size() > kMaxText) {
      throw std::length_error(std::string("way-node type: '") + key + "' longer than 1024 characters");
    }
  }
}

// With entries {"A", 0} and {"A", 4}, looking up "A" stops at the first, logs and returns 0.
template <class List, class KeyOf>
std::int32_t FlagByKey(const List& list, std::string_view typeKey, KeyOf keyOf) {
  for (const auto& entry : list) {
    if (keyOf(entry) != typeKey) continue;
    if (entry.flag != 0) return entry.flag;
    break;  // the first entry with the key decides
  }
  core::GLog::Error("获取路点类型失败，TypeKey = " + std::string(typeKey));
  return 0;
}

}  // namespace

std::int32_t WayNodeTypeData::GetRoadTypeByKey(std::string_view typeKey) const {
  return FlagByKey(wayNodeRoadTypeList, typeKey,
                   [](const WayNodeRoadType& e) -> const std::string& { return e.wayNodeRoadType; });
}

std::int32_t WayNodeTypeData::GetFunctionTypeByKey(std::string_view typeKey) const {
  return FlagByKey(wayNodeFunctionTypeList, typeKey, [](const WayNodeFunctionType& e) -> const std::string& {
    return e.wayNodeFunctionType;
  });
}

void from_json(const nlohmann::json& json, WayNodeTypeData::WayNodeRoadType& entry) {
  ReadIf(json, "desc", entry.desc);
  ReadIf(json, "wayNodeRoadType", entry.wayNodeRoadType);
  ReadIf(json, "shiftAmount", entry.shiftAmount);
  ReadIf(json, "flag", entry.flag);
}

void from_json(const nlohmann::json& json, WayNodeTypeData::WayNodeFunctionType& entry) {
  ReadIf(json, "desc", entry.desc);
  ReadIf(json, "wayNodeFunctionType", entry.wayNodeFunctionType);
  ReadIf(json, "shiftAmount", entry.shiftAmount);
  ReadIf(json, "flag", entry.flag);
}

void from_json(const nlohmann::json& json, WayNodeTypeData::WayNodeWorkType& entry) {
  ReadIf(json, "desc", entry.desc);
  ReadIf(json, "flag", entry.flag);
}

}  // namespace vg::home
