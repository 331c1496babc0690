/*
 * Turns a naming scheme in the scene tree into lookups by number. CollectNodes walks the slots
 * into buildingNodeList, InitMappingDic turns that list into maps keyed by slot and then by
 * anchor, and the Get methods reach the maps through Entry, which builds them on demand. A missing
 * slot, parent or anchor ends as a null pointer, so callers must test the result.
 */
#include "home/buoyancy/BuildingNodeCollector.h"

#include <algorithm>
#include <string>

namespace vg::home {

namespace {

// Looks one level down only and takes the first match, so a second child of the same name is
// ignored.
engine::Scenode* DirectChild(const engine::Scenode& parent, const std::string& name) {
  for (int i = 0; i < parent.childCount(); ++i) {
    engine::Scenode* child = parent.GetChild(i);
    if (child != nullptr && child->GetName() == name) return child;
  }
  return nullptr;
}

// The member pointers let one body serve furniture and decoration nodes. An anchor's id is its
// child index, not its name: the third child gets id 2, so reordering children in the scene
// renumbers them.
template <class Node, class Root>
std::vector<Node> Anchors(const engine::Scenode* parent, Root Node::*root, std::int32_t Node::*id) {
  std::vector<Node> nodes;
  if (parent == nullptr) return nodes;
  for (int i = 0; i < parent->childCount(); ++i) {
    Node node;
    node.*id = i;
    node.*root = parent->GetChild(i);
    nodes.push_back(std::move(node));
  }
  return nodes;
}

// An id that occurs twice keeps its last node, since operator[] overwrites.
template <class Node, class Root>
std::optional<BuildingNodeCollector::AnchorMap> MapOf(const std::vector<Node>& nodes, Root Node::*root,
                                                       std::int32_t Node::*id) {
  BuildingNodeCollector::AnchorMap map;
  for (const Node& node : nodes) map[node.*id] = node.*root;
  return map;
}

engine::Scenode* Lookup(const std::optional<BuildingNodeCollector::AnchorMap>& map, std::int32_t pos) {
  if (!map || map->empty()) return nullptr;
  auto it = map->find(pos);
  return it != map->end() ? it->second.Get() : nullptr;
}

}  // namespace

void BuildingNodeCollector::CollectNodes() {
  // Without a list nothing happens, and an existing map stays. Otherwise the map is dropped below,
  // so the next lookup is answered from the new list.
  if (!buildingNodeList) return;
  buildingNodeList->clear();
  // The slot lists are built anew; a map built earlier is dropped with them.
  buildingNodeDic.reset();
  engine::Scenode* root = node();
  if (root == nullptr) return;
  const std::int32_t count = std::clamp(buildingCount, 0, kMaxBuildingCount);
  for (std::int32_t i = 0; i < count; ++i) {
    engine::Scenode* slot = DirectChild(*root, std::to_string(i));
    // Gaps are allowed: with only slots "0" and "2" the list has two entries, so a position in the
    // list is not a slot number; bNodeId is.
    if (slot == nullptr) continue;
    BuildingNode building;
    building.bNodeId = i;
    building.furnitureNode = Anchors(DirectChild(*slot, m_FurnitureParentName), &FurnitureNode::furnitureRoot,
                                     &FurnitureNode::fNodeId);
    building.decorationNode = Anchors(DirectChild(*slot, m_DecorationRootName), &DecorationNode::decorationRoot,
                                      &DecorationNode::dNodeId);
    building.buildingWidgetRoot = DirectChild(*slot, m_BuildingWidgetName);
    buildingNodeList->push_back(std::move(building));
  }
}

void BuildingNodeCollector::InitMappingDic() {
  // An empty map counts as not built, so each call tries again until the list yields a slot.
  if (buildingNodeDic && !buildingNodeDic->empty()) return;
  buildingNodeDic.emplace();
  if (!buildingNodeList) return;
  for (const BuildingNode& building : *buildingNodeList) {
    BuildingNodeMappingStruct entry;
    entry.furnitureNode = MapOf(building.furnitureNode, &FurnitureNode::furnitureRoot, &FurnitureNode::fNodeId);
    entry.buildingWidgetRoot = building.buildingWidgetRoot;
    entry.decorationNode =
        MapOf(building.decorationNode, &DecorationNode::decorationRoot, &DecorationNode::dNodeId);
    buildingNodeDic->emplace(building.bNodeId, std::move(entry));
  }
}

// The pointer leads into buildingNodeDic and dies when that map is cleared or reset, so use it at
// once and do not store it.
const BuildingNodeCollector::BuildingNodeMappingStruct* BuildingNodeCollector::Entry(std::int32_t buildingPos) {
  InitMappingDic();
  if (!buildingNodeDic || buildingNodeDic->empty()) return nullptr;
  auto it = buildingNodeDic->find(buildingPos);
  return it != buildingNodeDic->end() ? &it->second : nullptr;
}

engine::Scenode* BuildingNodeCollector::GetBuildingWidgetByPos(std::int32_t buildingPos) {
  const BuildingNodeMappingStruct* entry = Entry(buildingPos);
  return entry != nullptr ? entry->buildingWidgetRoot.Get() : nullptr;
}

engine::Scenode* BuildingNodeCollector::GetFurnitureRootByPos(std::int32_t buildingPos, std::int32_t furniturePos) {
  const BuildingNodeMappingStruct* entry = Entry(buildingPos);
  return entry != nullptr ? Lookup(entry->furnitureNode, furniturePos) : nullptr;
}

engine::Scenode* BuildingNodeCollector::GetDecorationRootByPos(std::int32_t buildingPos, std::int32_t decorationPos) {
  const BuildingNodeMappingStruct* entry = Entry(buildingPos);
  return entry != nullptr ? Lookup(entry->decorationNode, decorationPos) : nullptr;
}

void BuildingNodeCollector::OnDisable() {
  // The list survives, so the next lookup rebuilds the map from it.
  if (buildingNodeDic) buildingNodeDic->clear();
}

}  // namespace vg::home
