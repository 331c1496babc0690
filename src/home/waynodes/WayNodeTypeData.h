#pragma once
// The vocabulary of the way-node graph as a data asset: road types (matched against a node's
// road byte), function types (flags in bits 8-31 of a node's type field) and work types. The
// code looks entries up by key on every call; nothing caches them.
//   { "wayNodeRoadTypeList": [ { "desc": "inside", "wayNodeRoadType": "BuildInsideNode",
//     "shiftAmount": 0, "flag": 1 } ], "wayNodeFunctionTypeList": [ ... ], ... }

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/DataObject.h"

namespace vg::home {

class WayNodeTypeData final : public engine::DataObject {
 public:
  struct WayNodeRoadType {
    std::string desc;
    std::string wayNodeRoadType;
    std::int32_t shiftAmount = 0;
    std::int32_t flag = 0;
  };
  struct WayNodeFunctionType {
    std::string desc;
    std::string wayNodeFunctionType;
    std::int32_t shiftAmount = 0;
    std::int32_t flag = 0;
  };
  struct WayNodeWorkType {
    std::string desc;
    std::int32_t flag = 0;
  };

  // The flag of the first entry with that key (ordinal). That entry's flag 0, or no entry,
  // logs "获取路点类型失败，TypeKey = <key>" and gives 0; a later entry with the key never counts.
  std::int32_t GetRoadTypeByKey(std::string_view typeKey) const;
  std::int32_t GetFunctionTypeByKey(std::string_view typeKey) const;

  const std::vector<WayNodeRoadType>& WayNodeRoadTypeList() const { return wayNodeRoadTypeList; }
  const std::vector<WayNodeFunctionType>& WayNodeFunctionTypeList() const {
    return wayNodeFunctionTypeList;
  }
  const std::vector<WayNodeWorkType>& WayNodeWorkTypeList() const { return wayNodeWorkTypeList; }

  std::vector<WayNodeRoadType> wayNodeRoadTypeList;
  std::vector<WayNodeFunctionType> wayNodeFunctionTypeList;
  std::vector<WayNodeWorkType> wayNodeWorkTypeList;
};

void from_json(const nlohmann::json& json, WayNodeTypeData::WayNodeRoadType& entry);
void from_json(const nlohmann::json& json, WayNodeTypeData::WayNodeFunctionType& entry);
void from_json(const nlohmann::json& json, WayNodeTypeData::WayNodeWorkType& entry);

}  // namespace vg::home
