#pragma once
// Indexes the building slots under its node: slot children named "0", "1", ... each with an
// optional "FurnitureParent" (its children are the furniture anchors), "DecorationRoot" (the
// decoration anchors) and "BuildingWidget". CollectNodes rebuilds the list; the lookups answer
// from a map built from the list on first use and kept until the component is disabled, so a
// later CollectNodes does not change what they answer while the map stands.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"

namespace vg::home {

class BuildingNodeCollector final : public engine::Behaviour {
 public:
  static constexpr const char* m_FurnitureParentName = "FurnitureParent";
  static constexpr const char* m_BuildingWidgetName = "BuildingWidget";
  static constexpr const char* m_DecorationRootName = "DecorationRoot";
  // Bound on the slot count a script may ask for.
  static constexpr std::int32_t kMaxBuildingCount = 4096;

  struct FurnitureNode {
    std::int32_t fNodeId = 0;
    engine::Ref<engine::Scenode> furnitureRoot;
  };
  struct DecorationNode {
    std::int32_t dNodeId = 0;
    engine::Ref<engine::Scenode> decorationRoot;
  };
  struct BuildingNode {
    std::int32_t bNodeId = 0;
    std::vector<FurnitureNode> furnitureNode;
    engine::Ref<engine::Scenode> buildingWidgetRoot;
    std::vector<DecorationNode> decorationNode;
  };
  using AnchorMap = std::unordered_map<std::int32_t, engine::Ref<engine::Scenode>>;
  struct BuildingNodeMappingStruct {
    std::optional<AnchorMap> furnitureNode;
    engine::Ref<engine::Scenode> buildingWidgetRoot;
    std::optional<AnchorMap> decorationNode;
  };

  void CollectNodes();
  void InitMappingDic();
  engine::Scenode* GetBuildingWidgetByPos(std::int32_t buildingPos);
  engine::Scenode* GetFurnitureRootByPos(std::int32_t buildingPos, std::int32_t furniturePos);
  engine::Scenode* GetDecorationRootByPos(std::int32_t buildingPos, std::int32_t decorationPos);

  std::int32_t buildingCount = 17;
  std::optional<std::vector<BuildingNode>> buildingNodeList = std::vector<BuildingNode>();
  std::optional<std::unordered_map<std::int32_t, BuildingNodeMappingStruct>> buildingNodeDic;

 protected:
  void OnDisable() override;

 private:
  const BuildingNodeMappingStruct* Entry(std::int32_t buildingPos);
};

}  // namespace vg::home
