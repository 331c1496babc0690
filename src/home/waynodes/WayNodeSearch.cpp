// Route searches of the way-node path manager: fewest-links walks that avoid blocked nodes, kept
// inside a building among its own nodes, and between buildings run from entrance to entrance
// through the buildings' virtual nodes, then completed inside each building.
#include <algorithm>
#include <unordered_set>

#include "core/log/GLog.h"
#include "home/waynodes/WayNodePathManager.h"

namespace vg::home {

namespace {

using OptionalPath = std::optional<IdList>;

// path1 followed by path2 without repeating the joint (path1 is changed in place).
OptionalPath CombinePaths(OptionalPath path1, OptionalPath path2) {
  // A missing or empty half is passed over and the other half is returned unchanged, so the result
  // may be one half alone.
  if (!path1 || path1->empty()) return path2;
  if (!path2 || path2->empty()) return path1;
  auto from = path2->begin();
  // Drops one shared id at the joint: {1, 2, 3} and {3, 4} give {1, 2, 3, 4}, while {1, 2} and {3,
  // 4} are simply appended.
  if (path2->front() == path1->back()) ++from;
  path1->insert(path1->end(), from, path2->end());
  return path1;
}

OptionalPath CombinePaths(OptionalPath path1, OptionalPath path2, OptionalPath path3) {
  return CombinePaths(CombinePaths(std::move(path1), std::move(path2)), std::move(path3));
}

// With virtual ids 100 and 200, {100, 5, 6, 200} becomes {5, 6}. Emptiness is tested again before
// the second step because a path of one id may be used up by the first.
void TrimVirtualPointsFromPath(IdList& path, std::int32_t startVirtualId, std::int32_t endVirtualId) {
  if (!path.empty() && path.front() == startVirtualId) path.erase(path.begin());
  if (!path.empty() && path.back() == endVirtualId) path.pop_back();
}

// The ids from the seed (parent -1) to `end`, start first.
IdList TracePath(const std::unordered_map<std::int32_t, std::int32_t>& parent, std::int32_t end) {
  IdList path;
  // Walks back from the end and then reverses: with parents 3→2, 2→1 and 1→-1, end 3 gives {1, 2,
  // 3}. The end must have been reached, since at() throws for an id that has no parent entry.
  for (std::int32_t at = end; at != -1; at = parent.at(at)) path.push_back(at);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

// Gate for the public searches: once it returns true, both records exist and callers dereference
// them without another test.
bool WayNodePathManager::CheckSearchable(std::int32_t startId, std::int32_t endId) const {
  if (!isLoaded) {
    core::GLog::Error("Pathfinding data not loaded");
    return false;
  }
  if (Record(startId) == nullptr || Record(endId) == nullptr) {
    core::GLog::ErrorFormat("Invalid node IDs: {0}->{1}", startId, endId);
    return false;
  }
  return true;
}

// Picks one of four searches by whether each end lies inside a building. Equal ids return a path
// of one node before any blocked check, so a blocked node still has a path to itself.
std::optional<IdList> WayNodePathManager::FindPathIdSync(std::int32_t startId, std::int32_t endId) {
  if (!CheckSearchable(startId, endId)) return std::nullopt;
  if (startId == endId) return IdList{startId};
  const WayNode& start = *Record(startId);
  const WayNode& end = *Record(endId);
  const bool startInBuilding = IsSecondaryPoint(&start);
  const bool endInBuilding = IsSecondaryPoint(&end);
  // Two nodes of one building are searched among that building's nodes alone, even if a route
  // through the outside would be shorter. The true passed to the other searches asks for the legs
  // inside the buildings.
  if (startInBuilding && endInBuilding) {
    if (start.bId == end.bId) return FindPathWithinBuilding(startId, endId, start.bId);
    return FindCrossBuildingPath(start, end, true);
  }
  if (startInBuilding) return FindPathFromSecondaryPoint(start, startId, endId, true);
  if (endInBuilding) return FindPathToSecondaryPoint(end, startId, endId, true);
  return FindPathIdSyncOriginal(startId, endId, false);
}

// Builds a reduced link table for the building on first use and runs BFS on it. Blocked nodes are
// not baked into the table; BFS tests them each time, so blocking a node needs no rebuild. Changes
// to the links or to the building's nodes do need the cached table dropped.
std::optional<IdList> WayNodePathManager::FindPathWithinBuilding(std::int32_t startId, std::int32_t endId,
                                                                 std::int32_t buildingId) {
  if (startId == endId) return IdList{startId};
  // A cache hit skips the membership check below. An outside id then has no row and appears in
  // none, so BFS still finds no path, but nothing is logged.
  if (auto cached = _cacheBuildingAdjacency.find(buildingId); cached != _cacheBuildingAdjacency.end()) {
    return BFS(startId, endId, cached->second);
  }
  NodeSet members;
  if (const IdListPtr* inside = _buildInsizeLinkNodeMaps.Find(buildingId); inside != nullptr && *inside) {
    for (std::int32_t id : **inside) members.Add(id);
  }
  // Entrances must count as members because the legs built by the cross-building searches begin or
  // end at one.
  if (const VirtualNodePtr* virtualNode = _virtualNodes.Find(buildingId)) {
    for (std::int32_t id : (*virtualNode)->entranceNodes) members.Add(id);
  }
  if (!members.Contains(startId) || !members.Contains(endId)) {
    core::GLog::ErrorFormat("Start or end node not in building {0}: {1}, {2}", buildingId, startId, endId);
    return std::nullopt;
  }
  const AdjacencyTable& shared = *graphData.Get()->adjacencyList;
  AdjacencyTable table;
  // Keeps links between members and cuts those to virtual ids: with members {1, 2, 3}, a row {2,
  // 9, 100} where 100 is virtual shrinks to {2}. Rows left empty are omitted, which BFS treats as
  // dead ends.
  for (std::int32_t id : members.Ids()) {
    auto entry = shared.find(id);
    if (id < 0 || entry == shared.end()) continue;
    IdList kept;
    for (std::int32_t neighbor : entry->second) {
      if (members.Contains(neighbor) && !IsVirtualPoint(neighbor)) kept.push_back(neighbor);
    }
    if (!kept.empty()) table.emplace(id, std::move(kept));
  }
  return BFS(startId, endId, _cacheBuildingAdjacency.emplace(buildingId, std::move(table)).first->second);
}

// Breadth-first search over a given table, so the first time a node is reached is by the fewest
// links. m_Parent also serves as the visited set, and the queue is walked by index rather than
// popped. Both are members reused between calls, so two searches must not overlap on one manager.
std::optional<IdList> WayNodePathManager::BFS(std::int32_t startId, std::int32_t endId, const AdjacencyTable& table) {
  if (startId == endId) return IdList{startId};
  m_Parent.clear();
  m_Queue.clear();
  m_Parent.emplace(startId, -1);
  m_Queue.push_back(startId);
  for (std::size_t head = 0; head < m_Queue.size(); ++head) {
    const std::int32_t k = m_Queue[head];
    if (k == endId) break;
    auto entry = table.find(k);
    if (entry == table.end()) continue;
    for (std::int32_t n : entry->second) {
      // Blocked is tested first so that a blocked id gets no parent entry; a blocked end is
      // therefore unreachable. The start is not tested. A failed emplace means the node was
      // already reached, and its earlier parent stands.
      if (blockedNodes.Contains(n) || !m_Parent.emplace(n, k).second) continue;
      m_Queue.push_back(n);
    }
  }
  // The loop also ends when the queue runs dry, so a parent entry for the end is what proves
  // success.
  if (m_Parent.count(endId) == 0) return std::nullopt;
  return TracePath(m_Parent, endId);
}

// An unknown id yields an empty list, which leaves the caller's search without seeds or ends and
// thus without a path.
IdList WayNodePathManager::GetEntrancePointsForVirtual(std::int32_t virtualId) const {
  if (const VirtualNodePtr* virtualNode = _virtualNodes.Find(virtualId)) return (*virtualNode)->entranceNodes;
  core::GLog::ErrorFormat("Virtual node not found for ID: {0}", virtualId);
  return {};
}

// Searches the whole graph, with a virtual id at either end standing for all of its building's
// entrances, so the search itself chooses which entrance to use.
std::optional<IdList> WayNodePathManager::FindPathIdSyncOriginal(std::int32_t startId, std::int32_t endId,
                                                                 bool allowOnlyPrimaryPoints) {
  if (startId == endId) return IdList{startId};
  const bool startVirtual = IsVirtualPoint(startId);
  const bool endVirtual = IsVirtualPoint(endId);
  const IdList startSet = startVirtual ? GetEntrancePointsForVirtual(startId) : IdList{startId};
  const IdList endList = endVirtual ? GetEntrancePointsForVirtual(endId) : IdList{endId};
  auto isSecondary = [this](std::int32_t id) {
    const WayNode* node = Record(id);
    return node != nullptr && node->isSecondary;
  };
  // One secondary entrance is enough to refuse the whole request, even if other entrances are
  // primary.
  if (allowOnlyPrimaryPoints) {
    if (auto it = std::find_if(startSet.begin(), startSet.end(), isSecondary); it != startSet.end()) {
      core::GLog::ErrorFormat("Start point {0} is secondary but primary required", *it);
      return std::nullopt;
    }
    if (auto it = std::find_if(endList.begin(), endList.end(), isSecondary); it != endList.end()) {
      core::GLog::ErrorFormat("End point {0} is secondary but primary required", *it);
      return std::nullopt;
    }
  }
  IdList seeds;
  seeds.reserve(startSet.size());
  for (std::int32_t seed : startSet) {
    // Search does not test its seeds, so blocked ones have to be removed here. A blocked start
    // thus has no path, unlike in BFS.
    if (blockedNodes.Contains(seed) || (allowOnlyPrimaryPoints && isSecondary(seed))) continue;
    seeds.push_back(seed);
  }
  WayNodeSearchIndex::Rules rules;
  rules.skipVirtualOutsideEnds = true;
  rules.primaryOnly = allowOnlyPrimaryPoints;
  std::optional<IdList> path = SearchIndex().Search(seeds, endList, rules, blockedNodes);
  if (!path) return std::nullopt;
  // Puts the virtual ids back around the entrances: with start 100 and end 200, {5, 7, 9} becomes
  // {100, 5, 7, 9, 200}. A route that was found holds at least one id, so front and back are
  // valid.
  if (startVirtual && path->front() != startId) path->insert(path->begin(), startId);
  if (endVirtual && path->back() != endId) path->push_back(endId);
  if (allowOnlyPrimaryPoints) {
    for (std::int32_t id : *path) {
      if (!IsVirtualPoint(id) && isSecondary(id)) {
        core::GLog::ErrorFormat("Path contains secondary point {0} when primary only required", id);
        return std::nullopt;
      }
    }
  }
  return path;
}

// Every whole-graph search goes through here so that the index matches the current links; Sync
// returns at once when neither the graph object nor its revision has changed. A graph must be
// present.
WayNodeSearchIndex& WayNodePathManager::SearchIndex() {
  m_SearchIndex.Sync(*graphData.Get(), [this](std::int32_t id) { return IsVirtualPoint(id); });
  return m_SearchIndex;
}

// A building's id doubles as the id of its virtual node. For node 11 in building 100 and node 21
// in building 200, the outer route {100, 5, 7, 9, 200} is trimmed to {5, 7, 9}; inner legs {11,
// 12, 5} and {9, 20, 21} then complete it to {11, 12, 5, 7, 9, 20, 21}.
std::optional<IdList> WayNodePathManager::FindCrossBuildingPath(const WayNode& startNode, const WayNode& endNode,
                                                                bool isNeedContainBuildIn) {
  const std::int32_t vs = IsVirtualPoint(startNode.bId) ? startNode.bId : -1;
  if (!IsVirtualPoint(endNode.bId) || vs < 0) {
    core::GLog::ErrorFormat("Virtual nodes not found for buildings: {0} or {1} , startNode :{2}, endNode:{3}",
                            startNode.bId, endNode.bId, startNode.id, endNode.id);
    return std::nullopt;
  }
  const std::int32_t ve = endNode.bId;
  std::optional<IdList> path = FindPathIdSyncOriginal(vs, ve, true);
  if (!path || path->empty()) return std::nullopt;
  TrimVirtualPointsFromPath(*path, vs, ve);
  if (!isNeedContainBuildIn || path->empty()) return path;
  // Both ids are copied before the path is moved, because the order in which the call's arguments
  // are evaluated is not fixed.
  const std::int32_t first = path->front();
  const std::int32_t last = path->back();
  return CombinePaths(FindPathWithinBuilding(startNode.id, first, startNode.bId), std::move(path),
                      FindPathWithinBuilding(last, endNode.id, endNode.bId));
}

// Without a virtual node this falls back to a plain search that may enter secondary nodes, whereas
// FindCrossBuildingPath gives up in that case.
std::optional<IdList> WayNodePathManager::FindPathFromSecondaryPoint(const WayNode& startNode, std::int32_t startId,
                                                                     std::int32_t endId, bool isNeedBuildIn) {
  if (!IsVirtualPoint(startNode.bId)) {
    core::GLog::ErrorFormat("Virtual node not found for building: {0} , nodeId:{1}", startNode.bId, startId);
    return FindPathIdSyncOriginal(startId, endId, false);
  }
  const std::int32_t vs = startNode.bId;
  std::optional<IdList> path = FindPathIdSyncOriginal(vs, endId, true);
  if (!path || path->empty()) return std::nullopt;
  // Removing the virtual id leaves the chosen entrance in front, which is where the inner leg has
  // to end.
  if (path->front() == vs) path->erase(path->begin());
  if (!isNeedBuildIn || path->empty()) return path;
  const std::int32_t first = path->front();
  return CombinePaths(FindPathWithinBuilding(startId, first, startNode.bId), std::move(path));
}

// Mirror of FindPathFromSecondaryPoint: the virtual id comes off the back, and the inner leg runs
// from the last entrance to the end node.
std::optional<IdList> WayNodePathManager::FindPathToSecondaryPoint(const WayNode& endNode, std::int32_t startId,
                                                                   std::int32_t endId, bool isNeedBuildIn) {
  if (!IsVirtualPoint(endNode.bId)) {
    core::GLog::ErrorFormat("Virtual node not found for building: {0}", endNode.bId);
    return FindPathIdSyncOriginal(startId, endId, false);
  }
  const std::int32_t ve = endNode.bId;
  std::optional<IdList> path = FindPathIdSyncOriginal(startId, ve, true);
  if (!path || path->empty()) return std::nullopt;
  if (path->back() == ve) path->pop_back();
  if (!isNeedBuildIn || path->empty()) return path;
  const std::int32_t last = path->back();
  return CombinePaths(std::move(path), FindPathWithinBuilding(last, endId, endNode.bId));
}

// Searches node to node with no rules, so secondary and virtual ids may be crossed and buildings
// get no special treatment. A blocked start is accepted, but a blocked end is not reached.
IdListPtr WayNodePathManager::FindPathIdSyncFullPath(std::int32_t startId, std::int32_t endId) {
  if (!CheckSearchable(startId, endId)) return nullptr;
  if (startId == endId) return std::make_shared<IdList>(IdList{startId});
  if (Record(endId)->neighbors.empty()) return nullptr;
  std::optional<IdList> path = SearchIndex().Search({startId}, {endId}, {}, blockedNodes);
  if (!path) return nullptr;
  IdListPtr& list = ResetCache();
  *list = std::move(*path);
  return list;
}

// Makes the same four-way choice as FindPathIdSync but leaves out the inner legs, so the answer
// concerns the route between entrances. Two nodes of one building count as connected without a
// search, whatever is blocked inside.
bool WayNodePathManager::IsConnected(std::int32_t a, std::int32_t b) {
  if (!CheckSearchable(a, b)) return false;
  if (a == b) return true;
  const WayNode& first = *Record(a);
  const WayNode& second = *Record(b);
  const bool firstInBuilding = IsSecondaryPoint(&first);
  const bool secondInBuilding = IsSecondaryPoint(&second);
  std::optional<IdList> path;
  if (firstInBuilding && secondInBuilding) {
    if (first.bId == second.bId) return true;
    path = FindCrossBuildingPath(first, second, false);
  } else if (firstInBuilding) {
    path = FindPathFromSecondaryPoint(first, a, b, false);
  } else if (secondInBuilding) {
    path = FindPathToSecondaryPoint(second, a, b, false);
  } else {
    path = FindPathIdSyncOriginal(a, b, false);
  }
  return path && !path->empty();
}

// For a blocked node, spreads outward through blocked nodes until it meets the first free one: if
// 1 and 2 are blocked and the links run 1→2→3, the answer is 3. If none is found the blocked id
// itself comes back, so callers may need to test the result.
std::int32_t WayNodePathManager::GetNearestNeighborNode(std::int32_t nodeId) const {
  if (!blockedNodes.Contains(nodeId)) return nodeId;
  const WayNodeGraphData* graph = graphData.Get();
  if (graph != nullptr && graph->adjacencyList) {
    const AdjacencyTable& adjacency = *graph->adjacencyList;
    std::unordered_set<std::int32_t> visited;
    IdList queue{nodeId};
    for (std::size_t head = 0; head < queue.size(); ++head) {
      auto entry = adjacency.find(queue[head]);
      if (entry == adjacency.end()) continue;
      for (std::int32_t n : entry->second) {
        if (visited.count(n) != 0) continue;
        if (!blockedNodes.Contains(n)) return n;
        visited.insert(n);
        queue.push_back(n);
      }
    }
  }
  core::GLog::DebugFormat("没有找到附近的连通点, NodeId = {0}", nodeId);
  return nodeId;
}

// True for a blocked node with no free direct neighbour, which includes one without links, since
// all_of is true for an empty range. It looks one link deep, so GetNearestNeighborNode may still
// find a free node further away.
bool WayNodePathManager::CheckIsAcnodeById(std::int32_t nodeId) const {
  if (!blockedNodes.Contains(nodeId)) return false;
  const WayNodeGraphData* graph = graphData.Get();
  if (graph == nullptr || !graph->adjacencyList) return true;
  auto entry = graph->adjacencyList->find(nodeId);
  if (entry == graph->adjacencyList->end()) return true;
  return std::all_of(entry->second.begin(), entry->second.end(),
                     [this](std::int32_t n) { return blockedNodes.Contains(n); });
}

// All or nothing: one missing node discards the whole list. An empty path gives an empty list, not
// null.
PositionListPtr WayNodePathManager::ConvertIdsToPositions(const IdList& pathIds) const {
  auto positions = std::make_shared<std::vector<engine::Vector3>>();
  positions->reserve(pathIds.size());
  for (std::int32_t id : pathIds) {
    const WayNode* node = Record(id);
    if (node == nullptr) {
      core::GLog::ErrorFormat("Missing node in path: {0}", id);
      return nullptr;
    }
    positions->push_back(node->position);
  }
  return positions;
}

PositionListPtr WayNodePathManager::ConvertToWorldPositions(const std::int32_t* nodeIds, std::size_t count) const {
  auto positions = std::make_shared<std::vector<engine::Vector3>>();
  // An id of 0 ends the input early: {4, 7, 0, 9} with count 4 converts 4 and 7. If nothing was
  // converted the result is null, unlike in ConvertIdsToPositions.
  for (std::size_t i = 0; i < count && nodeIds[i] != 0; ++i) {
    const WayNode* node = Record(nodeIds[i]);
    if (node == nullptr) {
      core::GLog::ErrorFormat("Node ID {0} not found in graph data!", nodeIds[i]);
      return nullptr;
    }
    positions->push_back(node->position);
  }
  return positions->empty() ? nullptr : positions;
}

// Each id is followed by a space, so {1, 2} gives "1 2 " with a trailing one. A missing or empty
// path is not logged.
std::string WayNodePathManager::logPath(const std::optional<IdList>& path, const std::string& extra) const {
  if (!path || path->empty()) return {};
  std::string text;
  for (std::int32_t id : *path) text += std::to_string(id) + " ";
  core::GLog::Debug(extra + " path: " + text);
  return text;
}

}  // namespace vg::home
