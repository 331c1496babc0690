/*
 * Fills the area and quadrant records from JSON, field by field, through one helper that leaves
 * defaults in place for missing keys and throws on entries of the wrong shape or size.
 */
#include "home/buoyancy/HomeBuoyancyConfig.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/math/MathJson.h"

namespace vg::home {

namespace {

template <class T>
void ReadIf(const nlohmann::json& json, const char* key, T& into) {
  if (!json.is_object()) throw std::invalid_argument("buoyancy config: an entry must be an object");
  auto it = json.find(key);
  // A missing or null key keeps the value the field already has, so authored entries may be
  // partial.
  if (it == json.end() || it->is_null()) return;
  if constexpr (std::is_same_v<T, std::string>) {
    // Checked before the copy; 1024 bytes pass, 1025 throw.
    if (it->is_string() && it->get_ref<const std::string&>().size() > HomeBuoyancyConfig::kMaxText) {
      throw std::length_error(std::string("buoyancy config: '") + key + "' longer than 1024 characters");
    }
  }
  if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
    if (it->is_array() && it->size() > HomeBuoyancyConfig::kMaxIndices) {
      throw std::length_error(std::string("buoyancy config: '") + key + "' has too many entries");
    }
  }
  it->get_to(into);
}

}  // namespace

void from_json(const nlohmann::json& json, BuoyancyAreaData& area) {
  // Read as a plain integer with no range check: a kind outside 0 to 3 is kept, and
  // HomeBuoyancyManager::PriorityOf ranks it -1 unless an override names it.
  std::int32_t type = static_cast<std::int32_t>(area.areaType);
  ReadIf(json, "areaType", type);
  area.areaType = static_cast<BuoyancyAreaType>(type);
  ReadIf(json, "buildingId", area.buildingId);
  ReadIf(json, "bridgePath", area.bridgePath);
  ReadIf(json, "center", area.center);
  ReadIf(json, "size", area.size);
  ReadIf(json, "rotationY", area.rotationY);
}

void from_json(const nlohmann::json& json, BuoyancyQuadrantData& quadrant) {
  ReadIf(json, "areaIndices", quadrant.areaIndices);
}

}  // namespace vg::home
