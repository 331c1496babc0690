#pragma once
// The authored buoyancy areas of the home base: rotated rectangles on the ground plane, each of
// one kind (water, a floating building, a floating bridge, land), and four quadrant lists that
// name the areas which may hold points of each quadrant around the midpoint of the world bounds.
//   { "worldMin": {"x": -50, "y": -50}, "worldMax": {"x": 50, "y": 50},
//     "areas": [ { "areaType": 1, "buildingId": 7, "bridgePath": "", "center": {"x": 3, "y": 4},
//                  "size": {"x": 10, "y": 2}, "rotationY": 90 } ],
//     "quadrants": [ { "areaIndices": [0] }, { "areaIndices": [] }, ... ] }

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/DataObject.h"

namespace vg::home {

enum class BuoyancyAreaType : std::int32_t { Water = 0, Building = 1, Bridge = 2, Land = 3 };

struct BuoyancyAreaData {
  BuoyancyAreaType areaType = BuoyancyAreaType::Water;
  std::int32_t buildingId = 0;
  std::string bridgePath;
  engine::Vector2 center;  // (x, z)
  engine::Vector2 size;    // full extent along local x and local z
  float rotationY = 0.0f;  // degrees about the vertical axis
};

struct BuoyancyQuadrantData {
  std::vector<std::int32_t> areaIndices;
};

class HomeBuoyancyConfig final : public engine::DataObject {
 public:
  // Bounds on authored lists; a longer one fails the load.
  static constexpr std::size_t kMaxIndices = 65536;
  static constexpr std::size_t kMaxText = 1024;

  HomeBuoyancyConfig() { quadrants.reserve(4); }

  engine::Vector2 worldMin;
  engine::Vector2 worldMax;
  std::vector<BuoyancyAreaData> areas;
  std::vector<BuoyancyQuadrantData> quadrants;
};

void from_json(const nlohmann::json& json, BuoyancyAreaData& area);
void from_json(const nlohmann::json& json, BuoyancyQuadrantData& quadrant);

}  // namespace vg::home
