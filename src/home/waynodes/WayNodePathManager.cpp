/*
 * Loads the way-node type table and graph, then builds the look-ups that the manager's queries and
 * searches use. Initialize starts both loads; whichever completion comes second runs the indexing
 * pass in OnDataLoadCompleted. That pass sorts each record into maps by building, bridge, fence,
 * function and level gate, then adds one virtual node per building to the graph's adjacency table.
 * The id and adjacency tables live on the graph asset, while the other indexes belong to the
 * manager and are emptied by Clear before another load can start.
 */
#include "home/waynodes/WayNodePathManager.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "core/runtime/PerRuntime.h"
#include "engine/math/Random.h"
#include "engine/scene/Scenode.h"

namespace vg::home {

namespace {

class ManagerState final : public core::PerRuntime<ManagerState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() { instance = nullptr; }

  engine::Ref<WayNodePathManager> instance;
};

// Ids of one fault kind, bounded in the line.
void LogGraphFault(const char* what, const IdList& ids) {
  if (ids.empty()) return;
  // With 20 ids the line shows the first 16 and an ellipsis, while the count in brackets still
  // says 20.
  constexpr std::size_t kShown = 16;
  std::string text;
  for (std::size_t i = 0; i < ids.size() && i < kShown; ++i) text += " " + std::to_string(ids[i]);
  if (ids.size() > kShown) text += " ...";
  core::GLog::Error("[WayNodePathManager] way-node graph: " + std::string(what) + " (" +
                    std::to_string(ids.size()) + "):" + text);
}

// The manager's state is left alone by a failed load (it stays loading); the line says why.
assets::FailedCallback LogLoadFailure(const char* key) {
  // The key is captured as a bare pointer, so it must outlive the asynchronous load; the callers
  // pass the class's constexpr strings.
  return [key](std::exception_ptr error) {
    std::string what = "unknown error";
    try {
      // Rethrowing gives access to the message inside the exception_ptr. A null pointer, or an
      // exception not derived from std::exception, leaves "unknown error".
      if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    core::GLog::Error("[WayNodePathManager] loading " + std::string(key) + " failed: " + what);
  };
}

void AppendUnique(IdList& list, std::int32_t id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// A map entry made by operator[] starts as a null pointer, so the first id for a key creates its
// list here.
void Append(IdListPtr& list, std::int32_t id) {
  if (!list) list = std::make_shared<IdList>();
  list->push_back(id);
}

}  // namespace

WayNodePathManager* WayNodePathManager::Instance() {
  ManagerState& state = ManagerState::Get();
  if (state.instance == nullptr) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("WayNodePathManager");
    WayNodePathManager* manager = node->AddComponent<WayNodePathManager>();
    // Stored before Initialize runs, so a nested call to Instance() would find this component
    // instead of creating a second one.
    state.instance = manager;
    if (manager != nullptr) manager->Initialize();
    node->DontDestroyOnLoad();
  }
  return state.instance.Get();
}

void WayNodePathManager::Awake() {
  for (engine::Vector2& direction : _randomDirections) {
    const engine::Vector2 point = engine::Random::insideUnitCircle();
    const float length = point.magnitude();
    // Scales the point to unit length: (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8). A point
    // almost at the centre becomes the zero vector, which avoids dividing by a length near zero.
    direction = length > 1e-5f ? engine::Vector2(point.x / length, point.y / length) : engine::Vector2();
  }
}

void WayNodePathManager::OnDestroy() {
  if (_wayNodeTypeDataHandle) _wayNodeTypeDataHandle->Recycle();
  if (_dataHandle) _dataHandle->Recycle();
  // The slot is emptied only when it still refers to this component, so destroying another
  // instance does not unregister the current one.
  if (ManagerState* state = ManagerState::TryGet(); state != nullptr && state->instance.Get() == this) {
    state->instance = nullptr;
  }
}

void WayNodePathManager::Initialize(std::function<void()> loadCompleteCall) {
  // isReqLoad stays true after a failed load, so later calls just store their callback; Clear must
  // reset the flag before the loads can be started again.
  if (isReqLoad) {
    if (isLoaded) {
      if (loadCompleteCall) loadCompleteCall();
    } else {
      _loadCompleteInitCall = std::move(loadCompleteCall);
    }
    return;
  }
  _loadCompleteInitCall = std::move(loadCompleteCall);
  // Set before the loads are issued, so an Initialize call made while they are pending takes the
  // branch above and does not request the assets twice.
  isReqLoad = true;
  engine::Ref<WayNodePathManager> self(this);
  _wayNodeTypeDataHandle = assets::AssetManager::LoadAssetAsync<WayNodeTypeData>(
      kTypeDataKey, [self](const auto& handle) {
        if (WayNodePathManager* manager = self.Get()) manager->OnWayNodeTypeDataLoadCompleted(handle->Result());
      },
      LogLoadFailure(kTypeDataKey));
  _dataHandle = assets::AssetManager::LoadAssetAsync<WayNodeGraphData>(
      kGraphDataKey, [self](const auto& handle) {
        if (WayNodePathManager* manager = self.Get()) manager->OnGraphDataLoadCompleted(handle->Result());
      },
      LogLoadFailure(kGraphDataKey));
}

void WayNodePathManager::Clear() {
  if (_wayNodeTypeDataHandle) _wayNodeTypeDataHandle->Recycle();
  if (_dataHandle) _dataHandle->Recycle();
  _wayNodeTypeDataHandle.reset();
  _dataHandle.reset();
  wayNodeTypeData = nullptr;
  graphData = nullptr;
  _loadCompleteInitCall = {};
  isLoaded = isReqLoad = _isWayNodeTypeDataLoaded = _isWayNodeGraphDataLoaded = false;
  // The indexing steps append to these maps without emptying them, so entries kept across a reload
  // would be listed twice.
  _buildInsizeLinkNodeMaps.Clear();
  _buildOutsizeLinkNodeMaps.Clear();
  _bridgeLinkNodeMaps.Clear();
  _buildLinkNodeLevelMaps.Clear();
  _attackBuildNodeMaps.Clear();
  _attackBridgeNodeMaps.Clear();
  _attackFenceNodeMaps.Clear();
  _functionNodesMaps.Clear();
  _basicLevelNodes.clear();
  m_SearchIndex.Forget();
}

// The two loads may finish in either order. Each handler stores its asset and raises its flag
// before calling OnDataLoadCompleted, which returns early until both flags are set.
void WayNodePathManager::OnWayNodeTypeDataLoadCompleted(const engine::Ref<WayNodeTypeData>& data) {
  wayNodeTypeData = data;
  _isWayNodeTypeDataLoaded = true;
  OnDataLoadCompleted();
}

void WayNodePathManager::OnGraphDataLoadCompleted(const engine::Ref<WayNodeGraphData>& data) {
  graphData = data;
  _isWayNodeGraphDataLoaded = true;
  OnDataLoadCompleted();
}

// Without the type table (before loading, after Clear) no node is found either, so the flag
// does not matter; the queries stay silent then.
std::int32_t WayNodePathManager::RoadFlag(const char* key) const {
  const WayNodeTypeData* types = wayNodeTypeData.Get();
  return types != nullptr ? types->GetRoadTypeByKey(key) : 0;
}

std::int32_t WayNodePathManager::FunctionFlag(const char* key) const {
  const WayNodeTypeData* types = wayNodeTypeData.Get();
  return types != nullptr ? types->GetFunctionTypeByKey(key) : 0;
}

// Returns a non-owning pointer, valid while the graph or another holder keeps the record. It is
// null before the tables are built and for an id without a record, which includes a building id
// used purely as a virtual node.
const WayNode* WayNodePathManager::Record(std::int32_t id) const {
  const WayNodeGraphData* graph = graphData.Get();
  if (graph == nullptr || !graph->nodeDict) return nullptr;
  const WayNodePtr* found = graph->nodeDict->Find(id);
  return found != nullptr ? found->get() : nullptr;
}

// Clears the list in place and does not allocate a new one, so a caller still holding the pointer
// from an earlier query sees its contents vanish.
IdListPtr& WayNodePathManager::ResetCache() {
  _cacheNodeIds->clear();
  return _cacheNodeIds;
}

bool WayNodePathManager::isTargetFunctionTypeById(std::int32_t id, std::int32_t functionType) const {
  return isTargetFunctionType(Record(id), functionType);
}

void WayNodePathManager::OnDataLoadCompleted() {
  if (!_isWayNodeTypeDataLoaded || !_isWayNodeGraphDataLoaded) return;
  isLoaded = true;
  m_SearchIndex.Forget();  // a new asset may sit where an old one was
  WayNodeGraphData* graph = graphData.Get();
  if (graph != nullptr) {
    // A pooled graph that already has both tables keeps them, including virtual links added
    // earlier. Otherwise both are rebuilt together; for a duplicate id the later record wins. The
    // neighbour lists are copied, so links added to the table do not alter the authored records.
    if (!graph->adjacencyList || !graph->nodeDict) {
      graph->nodeDict.emplace();
      graph->adjacencyList.emplace();
      for (const WayNodePtr& node : graph->nodes) {
        if (!node) continue;
        (*graph->nodeDict)[node->id] = node;
        (*graph->adjacencyList)[node->id] = node->neighbors;
      }
    }
    CheckGraph();
    // The key look-ups are repeated per node by the indexing steps as authored; the three road
    // flags of the link index are looked up once for the whole pass.
    const std::int32_t inside = RoadFlag("BuildInsideNode");
    const std::int32_t outside = RoadFlag("BuildOutsideNode");
    const std::int32_t bridge = RoadFlag("BridgeRoadNode");
    const std::int32_t repair = FunctionFlag("Repair");
    for (const WayNodePtr& node : graph->nodes) {
      if (!node) continue;
      initLinkDynamicInfo(node, inside, outside, bridge);
      initAttackNodeInfo(node);
      initFunctionTypeNode(node);
      initFenceNodesInfo(node, repair);
      initBuildLinkNodeLevelInfo(*node);
      // The mask covers both level bytes: 0x0503 means valid level 3 and invalid level 5, and the
      // node is listed. A value such as 0x10000 has neither level and is left out.
      if ((node->extraParam2 & 0xFFFF) != 0) _basicLevelNodes.push_back(node->id);
    }
    InitializeVirtualNodes();
  }
  if (_loadCompleteInitCall) {
    // Moved out and cleared before the call, so the callback may itself call Initialize or Clear
    // without disturbing the function being run. isLoaded is already true, so a nested Initialize
    // runs its callback at once.
    std::function<void()> call = std::move(_loadCompleteInitCall);
    _loadCompleteInitCall = {};
    try {
      call();
    } catch (const std::exception& error) {
      core::GLog::Error(std::string("[WayNodePathManager] load-complete callback failed: ") + error.what());
    }
  }
}

void WayNodePathManager::CheckGraph() const {
  const WayNodeGraphData& graph = *graphData.Get();
  IdList duplicates, dangling, buildingClashes;
  std::unordered_set<std::int32_t> seen, reportedBuildings;
  // All ids are gathered before neighbours are checked, because a record may refer to one that
  // comes later in the list. An id found three times is reported twice, once per repeat.
  for (const WayNodePtr& node : graph.nodes) {
    if (node && !seen.insert(node->id).second) duplicates.push_back(node->id);
  }
  for (const WayNodePtr& node : graph.nodes) {
    if (!node) continue;
    for (std::int32_t neighbor : node->neighbors) {
      if (seen.count(neighbor) == 0) dangling.push_back(neighbor);
    }
    // Building ids share the adjacency table with node ids, so an equal pair would merge two
    // entries. Each such building is reported once, however many nodes name it.
    if (node->bId > 0 && seen.count(node->bId) != 0 && reportedBuildings.insert(node->bId).second) {
      buildingClashes.push_back(node->bId);
    }
  }
  LogGraphFault("duplicate node ids", duplicates);
  LogGraphFault("neighbour ids without a record", dangling);
  LogGraphFault("building ids equal to node ids", buildingClashes);
}

void WayNodePathManager::initLinkDynamicInfo(const WayNodePtr& node, std::int32_t insideFlag,
                                             std::int32_t outsideFlag, std::int32_t bridgeFlag) {
  // The road type is the low byte of cFlags and is compared as a whole value, not bit by bit: 257
  // (0x101) gives 1. Inside nodes are grouped by building id; outside and bridge nodes are grouped
  // by rRes and skipped when it is empty.
  const std::int32_t road = GetRoadType(node->cFlags);
  if (road == insideFlag) {
    Append(_buildInsizeLinkNodeMaps[node->bId], node->id);
  } else if (road == outsideFlag) {
    if (!node->rRes.empty()) Append(_buildOutsizeLinkNodeMaps[node->rRes], node->id);
  } else if (road == bridgeFlag) {
    if (!node->rRes.empty()) Append(_bridgeLinkNodeMaps[node->rRes], node->id);
  }
}

void WayNodePathManager::initAttackNodeInfo(const WayNodePtr& wayNode) {
  if (!wayNode) return;
  // The building test comes first, so a node carrying both attack flags is listed under its
  // building and not under the bridge.
  if (isTargetFunctionType(wayNode.get(), FunctionFlag("MonsterAttackBuild"))) {
    Append(_attackBuildNodeMaps[wayNode->extraParam], wayNode->id);
  } else if (isTargetFunctionType(wayNode.get(), FunctionFlag("MonsterAttackBridge")) &&
             !wayNode->extraParamStr.empty()) {
    Append(_attackBridgeNodeMaps[wayNode->extraParamStr], wayNode->id);
  }
}

void WayNodePathManager::initFunctionTypeNode(const WayNodePtr& node) {
  // The key is the whole flag word without the road byte, so 0x101 and 0x102 share key 0x100,
  // while a node with flags 0x300 gets a key of its own.
  _functionNodesMaps[GetFunctionType(node->cFlags)].push_back(node);
}

void WayNodePathManager::initFenceNodesInfo(const WayNodePtr& node, std::int32_t repairFlag) {
  if (isTargetFunctionType(node.get(), repairFlag)) Append(_attackFenceNodeMaps[node->fenceId], node->id);
}

void WayNodePathManager::initBuildLinkNodeLevelInfo(const WayNode& node) {
  // Nodes without a building, or with neither level above zero, have no gate and get no entry.
  if (node.bId > 0 && (node.linkBuildValidLevel > 0 || node.linkBuildInvalidLevel > 0)) {
    _buildLinkNodeLevelMaps[node.bId].push_back({node.id, node.linkBuildValidLevel, node.linkBuildInvalidLevel});
  }
}

// Builds a virtual node for each building from its non-secondary nodes, placed at their average
// position and linked both ways with each of them. Entrances at x = 2 and x = 6 put it at x = 4. A
// group exists only once a node has been added, so the count is never zero.
void WayNodePathManager::InitializeVirtualNodes() {
  _virtualNodes.Clear();
  WayNodeGraphData& graph = *graphData.Get();
  AdjacencyTable& adjacency = *graph.adjacencyList;
  OrderedMap<std::int32_t, std::vector<const WayNode*>> groups;
  for (const WayNodePtr& node : graph.nodes) {
    if (node && node->bId > 0 && !node->isSecondary) groups[node->bId].push_back(node.get());
  }
  for (const auto& [buildingId, group] : groups) {
    core::GLog::Debug("buildingId:" + std::to_string(buildingId));
    auto virtualNode = std::make_shared<VirtualBuildingNode>();
    virtualNode->buildingId = buildingId;
    engine::Vector3 sum;
    for (const WayNode* node : group) {
      sum = sum + node->position;
      virtualNode->entranceNodes.push_back(node->id);
    }
    const float count = static_cast<float>(group.size());
    virtualNode->position = engine::Vector3(sum.x / count, sum.y / count, sum.z / count);
    _virtualNodes[buildingId] = virtualNode;
    adjacency.try_emplace(buildingId);
    for (std::int32_t entrance : virtualNode->entranceNodes) {
      adjacency.try_emplace(entrance);
      // A pooled graph may already hold these links from an earlier pass; the duplicate check
      // makes repeating the step harmless.
      AppendUnique(adjacency[buildingId], entrance);
      AppendUnique(adjacency[entrance], buildingId);
    }
  }
  // Runs after the loop because it links a pair only when both buildings have a virtual node. The
  // revision is bumped last, once the table has its final links.
  AddVirtualNodeConnections();
  graph.AdjacencyChanged();
}

// Links two buildings directly when an entrance of one neighbours a node of the other. If entrance
// 101 of building 1 lists node 205 of building 2, then 1 gains 2 and 2 gains 1. The neighbour may
// itself be secondary; its building just needs a virtual node.
void WayNodePathManager::AddVirtualNodeConnections() {
  AdjacencyTable& adjacency = *graphData.Get()->adjacencyList;
  for (const auto& [buildingId, virtualNode] : _virtualNodes) {
    for (std::int32_t entrance : virtualNode->entranceNodes) {
      auto entry = adjacency.find(entrance);
      if (entry == adjacency.end()) continue;
      const IdList links = entry->second;  // the appends below may touch this entry
      for (std::int32_t neighbor : links) {
        if (neighbor == buildingId) continue;
        const WayNode* record = Record(neighbor);
        if (record == nullptr || record->bId < 1 || record->bId == buildingId || !_virtualNodes.Contains(record->bId)) {
          continue;
        }
        AppendUnique(adjacency[buildingId], record->bId);
        AppendUnique(adjacency[record->bId], buildingId);
      }
    }
  }
}

}  // namespace vg::home
