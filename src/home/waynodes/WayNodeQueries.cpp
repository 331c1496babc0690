// Node queries of the way-node path manager: attributes of one node, the nodes of a building,
// bridge, attack target, fence or function, and the node nearest to a point. Each is a look-up in
// the indexes built at load or a walk of one index list.
#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "core/log/GLog.h"
#include "home/waynodes/WayNodePathManager.h"

namespace vg::home {

namespace {

// Tests for shared bits rather than equal values: with cFlags 12, a list {2, 8} matches because 8
// & 12 is 8, while {1, 2} does not. An empty list or an entry of 0 matches nothing.
bool HasAnyFlag(const IdList& flags, std::int32_t cFlags) {
  return std::any_of(flags.begin(), flags.end(), [cFlags](std::int32_t flag) { return (flag & cFlags) != 0; });
}

// Hands back the pointer held in the index, not a copy of the list, so a change made through it
// would change the index itself. An unknown key gives null.
template <class Map, class Key>
IdListPtr IndexList(const Map& map, const Key& key) {
  const IdListPtr* found = map.Find(key);
  return found != nullptr ? *found : nullptr;
}

}  // namespace

// Null covers a missing graph, a missing dictionary and an unknown id alike, so a caller cannot
// tell them apart.
WayNodePtr WayNodePathManager::GetNodeById(std::int32_t nodeId) const {
  const WayNodeGraphData* graph = graphData.Get();
  if (graph == nullptr || !graph->nodeDict) return nullptr;
  const WayNodePtr* found = graph->nodeDict->Find(nodeId);
  return found != nullptr ? *found : nullptr;
}

// An unknown id is logged and gives a default vector, which by value looks like any other
// position. The random variant spreads callers around a node instead of stacking them on its
// centre.
engine::Vector3 WayNodePathManager::GetNodePositionById(std::int32_t nodeId, bool addRandom) {
  const WayNode* node = Record(nodeId);
  if (node == nullptr) {
    core::GLog::ErrorFormat("Node ID {0} not found in graph data!", nodeId);
    return {};
  }
  engine::Vector3 position = node->position;
  // Directions are taken in turn from a table and the index wraps at kRandomDirectionCount; it
  // advances only when an offset is applied. The 2D direction maps to x and z and leaves y alone:
  // radius 2 with direction (0.6, 0.8) adds 1.2 to x and 1.6 to z.
  if (addRandom && node->moveRadius > 0) {
    const engine::Vector2 direction = _randomDirections[static_cast<std::size_t>(_randomIndex)];
    _randomIndex = (_randomIndex + 1) % kRandomDirectionCount;
    position.x += node->moveRadius * direction.x;
    position.z += node->moveRadius * direction.y;
  }
  return position;
}

// The fallback 0 cannot be told from a node whose stored angle is 0; GetWorkTypeNodeById has the
// same ambiguity.
std::int32_t WayNodePathManager::GetNodeAngle(std::int32_t nodeId) const {
  const WayNode* node = Record(nodeId);
  return node != nullptr ? node->angle : 0;
}

std::int32_t WayNodePathManager::GetWorkTypeNodeById(std::int32_t nodeId) const {
  const WayNode* node = Record(nodeId);
  return node != nullptr ? node->workType : 0;
}

std::int32_t WayNodePathManager::GetNodeExtraParam(std::int32_t nodeId) const {
  const WayNode* node = Record(nodeId);
  return node != nullptr ? node->extraParam : -1;
}

std::string WayNodePathManager::GetNodeExtraParamStr(std::int32_t nodeId) const {
  const WayNode* node = Record(nodeId);
  return node != nullptr ? node->extraParamStr : std::string();
}

// A bId of 0 or less counts as no building and becomes -1, the same answer as for an unknown node.
std::int32_t WayNodePathManager::GetLinkBuildingIdByNodeID(std::int32_t nodeId) const {
  const WayNode* node = Record(nodeId);
  return node != nullptr && node->bId > 0 ? node->bId : -1;
}

std::string WayNodePathManager::GetLinkBridgeAddressByNodeID(std::int32_t nodeId) const {
  const WayNode* node = Record(nodeId);
  return node != nullptr ? node->rRes : std::string();
}

bool WayNodePathManager::IsOnSeaNode(std::int32_t nodeId) const {
  const WayNode* node = Record(nodeId);
  return node != nullptr && isTargetRoadype(node, RoadFlag("SeaRoadNode"));
}

// Compares the raw bId, so a basicBuildId of 0 matches a node with bId 0, which
// GetLinkBuildingIdByNodeID would report as -1.
bool WayNodePathManager::IsBasicTypeNode(std::int32_t basicNodeId, std::int32_t basicBuildId) const {
  const WayNode* node = Record(basicNodeId);
  return node != nullptr && node->bId == basicBuildId;
}

// An empty optional means either an unknown node or a node without virtual links.
std::optional<IdList> WayNodePathManager::GetVirtualLinkNodesById(std::int32_t nodeId) const {
  const WayNode* node = Record(nodeId);
  return node != nullptr ? node->virtualLinkNodes : std::nullopt;
}

// Filters the node's own neighbour list and keeps its order. Null means the node is unknown; a
// node whose neighbours are all filtered out gives an empty list.
IdListPtr WayNodePathManager::GetNeighborsNodeById(std::int32_t nodeId, bool isContainedBlocked, bool containInSea,
                                                   bool withoutBuildInside, const IdList* fiterBuildIds) {
  const WayNode* node = Record(nodeId);
  if (node == nullptr) return nullptr;
  // The two flags are looked up once before the loop, and just when their filter is on. The 0 used
  // otherwise is not tested, because the checks below repeat the same conditions.
  const std::int32_t sea = containInSea ? 0 : RoadFlag("SeaRoadNode");
  const std::int32_t inside = withoutBuildInside ? RoadFlag("BuildInsideNode") : 0;
  IdListPtr& list = ResetCache();
  for (std::int32_t id : node->neighbors) {
    if (!isContainedBlocked && blockedNodes.Contains(id)) continue;
    const WayNode* neighbor = Record(id);
    if (!containInSea && isTargetRoadype(neighbor, sea)) continue;
    if (withoutBuildInside && isTargetRoadype(neighbor, inside)) {
      // fiterBuildIds lists the buildings whose inside nodes may stay. With {7}, an inside
      // neighbour of building 7 is kept and one of building 9 dropped; a null or empty list drops
      // them all.
      const bool kept = fiterBuildIds != nullptr && !fiterBuildIds->empty() &&
                        std::find(fiterBuildIds->begin(), fiterBuildIds->end(), neighbor->bId) != fiterBuildIds->end();
      if (!kept) continue;
    }
    list->push_back(id);
  }
  return list;
}

IdListPtr WayNodePathManager::GetGraphAllNodeId() {
  const WayNodeGraphData* graph = graphData.Get();
  if (!isLoaded || graph == nullptr || !graph->nodeDict) return nullptr;
  IdListPtr& list = ResetCache();
  list->reserve(graph->nodeDict->size());
  for (const auto& entry : *graph->nodeDict) list->push_back(entry.first);
  return list;
}

// A null or empty type list gives null, not every node. A usable list that matches nothing gives
// an empty list, so callers should handle both results.
IdListPtr WayNodePathManager::GetAllNodeIdByRoadType(const IdList* roadTypeList) {
  const WayNodeGraphData* graph = graphData.Get();
  if (roadTypeList == nullptr || roadTypeList->empty() || !isLoaded || graph == nullptr || !graph->nodeDict) {
    return nullptr;
  }
  IdListPtr& list = ResetCache();
  for (const auto& [id, node] : *graph->nodeDict) {
    if (node && HasAnyFlag(*roadTypeList, node->cFlags)) list->push_back(id);
  }
  return list;
}

// Linear scan over all nodes that compares squared distances, since the root would not change the
// order: an offset of (3, 0, 4) scores 25 and beats (0, 6, 0) with 36. Blocked nodes are not left
// out. Returns -1 when nothing is loaded or there are no nodes.
std::int32_t WayNodePathManager::FindClosestNode(const engine::Vector3& position) const {
  const WayNodeGraphData* graph = graphData.Get();
  if (!isLoaded || graph == nullptr) return -1;
  std::int32_t closest = -1;
  double best = 0;
  for (const WayNodePtr& node : graph->nodes) {
    if (!node) continue;
    const double dx = node->position.x - position.x;
    const double dy = node->position.y - position.y;
    const double dz = node->position.z - position.z;
    const double distance = dx * dx + dy * dy + dz * dz;
    // The -1 test admits the first node, which could not beat the initial best of 0. The strict
    // comparison keeps the earlier node on a tie.
    if (closest == -1 || distance < best) {
      closest = node->id;
      best = distance;
    }
  }
  return closest;
}

// Without exclusions the caller receives the index's own list and must not edit it. With
// exclusions a separate list is filled, and ids that have no record are dropped as well.
IdListPtr WayNodePathManager::GetBuildingInsideNodes(std::int32_t buildId, const IdList* excludedFunctionTypes) {
  IdListPtr inside = IndexList(_buildInsizeLinkNodeMaps, buildId);
  if (!inside) return nullptr;
  if (excludedFunctionTypes == nullptr || excludedFunctionTypes->empty()) return inside;
  IdListPtr& list = ResetCache();
  for (std::int32_t id : *inside) {
    const WayNode* node = Record(id);
    if (node != nullptr && !HasAnyFlag(*excludedFunctionTypes, node->cFlags)) list->push_back(id);
  }
  return list;
}

// Returns the first match in list order, so if two inside nodes carry the same furniture id the
// later one is not reported.
std::int32_t WayNodePathManager::GetBuildingFurnitureNode(std::int32_t buildId, std::int32_t furnitureId) const {
  IdListPtr inside = IndexList(_buildInsizeLinkNodeMaps, buildId);
  if (!inside) return -1;
  for (std::int32_t id : *inside) {
    const WayNode* node = Record(id);
    if (node != nullptr && node->extraParam == furnitureId) return id;
  }
  return -1;
}

IdListPtr WayNodePathManager::GetBuildInsideFunctionTypeNodes(std::int32_t buildId, std::int32_t functionType,
                                                              std::int32_t targetFurnitureId) {
  IdListPtr inside = IndexList(_buildInsizeLinkNodeMaps, buildId);
  if (!inside) return nullptr;
  IdListPtr& list = ResetCache();
  for (std::int32_t id : *inside) {
    const WayNode* node = Record(id);
    if (!isTargetFunctionType(node, functionType)) continue;
    // A target of 0 accepts any furniture, and a positive one must equal extraParam. A negative
    // target matches nothing, which leaves the list empty rather than null.
    if (targetFurnitureId == 0 || (targetFurnitureId > 0 && node->extraParam == targetFurnitureId)) {
      list->push_back(id);
    }
  }
  return list;
}

// The keys collected here are building ids, so the result names the buildings that have an
// inside-node entry, not the nodes themselves.
IdList WayNodePathManager::GetAllBuildingInsideNodes() const {
  IdList buildings;
  for (const auto& entry : _buildInsizeLinkNodeMaps) buildings.push_back(entry.first);
  return buildings;
}

// Takes the node of each gate whatever its level, in stored order; a node listed by two gates
// appears twice.
IdListPtr WayNodePathManager::GetBuildLinkNodesByBuildId(std::int32_t buildId) {
  const std::vector<LevelGate>* gates = _buildLinkNodeLevelMaps.Find(buildId);
  if (gates == nullptr) return nullptr;
  IdListPtr& list = ResetCache();
  for (const LevelGate& gate : *gates) list->push_back(gate.nodeId);
  return list;
}

// The set merges inside nodes and gate nodes, so a node found in both indexes is listed once.
IdListPtr WayNodePathManager::GetBuildAllLinkNodes(std::int32_t buildId) {
  NodeSet ids;
  if (IdListPtr inside = IndexList(_buildInsizeLinkNodeMaps, buildId)) {
    for (std::int32_t id : *inside) ids.Add(id);
  }
  if (const std::vector<LevelGate>* gates = _buildLinkNodeLevelMaps.Find(buildId)) {
    for (const LevelGate& gate : *gates) ids.Add(gate.nodeId);
  }
  // Null stands for no nodes at all, so this method does not return an empty list.
  if (ids.empty()) return nullptr;
  IdListPtr& list = ResetCache();
  *list = ids.Ids();
  return list;
}

// Missing road types mean no filter and fall back to all gates. With types given, a known building
// without a matching gate yields an empty list, while an unknown building yields null.
IdListPtr WayNodePathManager::GetBuildLinkNodesByBuildIdAndRoadTypes(std::int32_t buildId, const IdList* roadTypes) {
  if (roadTypes == nullptr || roadTypes->empty()) return GetBuildLinkNodesByBuildId(buildId);
  const std::vector<LevelGate>* gates = _buildLinkNodeLevelMaps.Find(buildId);
  if (gates == nullptr) return nullptr;
  NodeSet ids;
  for (const LevelGate& gate : *gates) {
    const WayNode* node = Record(gate.nodeId);
    if (node != nullptr && HasAnyFlag(*roadTypes, node->cFlags)) ids.Add(gate.nodeId);
  }
  IdListPtr& list = ResetCache();
  *list = ids.Ids();
  return list;
}

// Gives out the index's own list, to be treated as read-only, or null for an unknown path. The two
// attack look-ups below follow the same rule.
IdListPtr WayNodePathManager::GetNodeIdListByBridgePath(const std::string& bridgePath) const {
  return IndexList(_bridgeLinkNodeMaps, bridgePath);
}

IdListPtr WayNodePathManager::GetAttackBuildNodesByBuildId(std::int32_t buildId) const {
  return IndexList(_attackBuildNodeMaps, buildId);
}

IdListPtr WayNodePathManager::GetAttackBridgeNodesByBridgeAddress(const std::string& bridgeAddress) const {
  return IndexList(_attackBridgeNodeMaps, bridgeAddress);
}

// Collects the keys of the fence index, which are the ids to pass to GetBeAttackNodesByFenceId.
IdListPtr WayNodePathManager::GetAllBeAttackFence() {
  IdListPtr& list = ResetCache();
  for (const auto& entry : _attackFenceNodeMaps) list->push_back(entry.first);
  return list;
}

// Unlike the other index look-ups this one throws std::out_of_range instead of returning null, so
// pass an id known to be in the index or catch the exception.
IdListPtr WayNodePathManager::GetBeAttackNodesByFenceId(std::int32_t fenceId) const {
  IdListPtr nodes = IndexList(_attackFenceNodeMaps, fenceId);
  if (!nodes) throw std::out_of_range("The given key '" + std::to_string(fenceId) + "' was not present in the dictionary.");
  return nodes;
}

// With no node registered under the flag the result is an empty list, whereas GetFunctionTypeNodes
// returns null in that case.
IdListPtr WayNodePathManager::GetAllBeAttackRoleNodes() {
  const std::vector<WayNodePtr>* nodes = _functionNodesMaps.Find(FunctionFlag("BeAttack"));
  IdListPtr& list = ResetCache();
  if (nodes != nullptr) {
    for (const WayNodePtr& node : *nodes) list->push_back(node->id);
  }
  return list;
}

// Searches just the nodes registered as "BeAttack", so an existing node without that function also
// gives -1.
std::int32_t WayNodePathManager::GetAttackRoleNode(std::int32_t beAttackNodeId) const {
  const std::vector<WayNodePtr>* nodes = _functionNodesMaps.Find(FunctionFlag("BeAttack"));
  if (nodes == nullptr) return -1;
  for (const WayNodePtr& node : *nodes) {
    if (node->id == beAttackNodeId) return node->extraParam;
  }
  return -1;
}

// The type is an exact key here, not a bit test as in HasAnyFlag, so a combined value finds nodes
// only if it is itself a key. If the filter removes every node, the list is empty, not null.
IdListPtr WayNodePathManager::GetFunctionTypeNodes(std::int32_t functionType, bool needFilterBlocked,
                                                   std::int32_t /*curBasicLevel*/) {
  const std::vector<WayNodePtr>* nodes = _functionNodesMaps.Find(functionType);
  if (nodes == nullptr) return nullptr;
  IdListPtr& list = ResetCache();
  for (const WayNodePtr& node : *nodes) {
    if (!needFilterBlocked || !blockedNodes.Contains(node->id)) list->push_back(node->id);
  }
  return list;
}

}  // namespace vg::home
