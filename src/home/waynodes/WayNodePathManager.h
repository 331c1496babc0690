#pragma once
// The home scene's way-node service: loads the type table and the graph through the pooled asset
// loads, indexes them once both have arrived, adds one virtual node per building to the adjacency
// table, and answers blocked state, route searches and node queries. Main thread only.
//
// Calling sequence: Instance() makes the component on its own persistent node
// ("WayNodePathManager") and calls Initialize() without a callback; Initialize(cb) runs cb once
// the graph is ready (at once when it is; a callback stored by an earlier call that is still
// waiting is replaced). Clear() gives the assets back and empties the indexes; the blocked sets,
// the virtual nodes, the per-building search tables and the random directions stay.
//
// Results: many list queries return the one shared result list (CacheNodeIds()), emptied and
// refilled by the next such query, so a caller copies what it keeps; others return an index list
// the manager owns. "None" is a null pointer (or an empty optional); a query that finds no node
// answers -1 where it returns one id.
//
// The graph is checked when it is loaded: duplicate node ids, neighbour ids without a record and
// building ids that are also node ids each log one error line; the graph is then used as it is.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/manager/PoolAssetHandle.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "home/waynodes/OrderedMap.h"
#include "home/waynodes/WayNodeGraphData.h"
#include "home/waynodes/WayNodeSearchIndex.h"
#include "home/waynodes/WayNodeTypeData.h"

namespace vg::home {

using IdList = std::vector<std::int32_t>;
using IdListPtr = std::shared_ptr<IdList>;
using PositionListPtr = std::shared_ptr<std::vector<engine::Vector3>>;

class WayNodePathManager final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeDataKey = "firstpkg/sceneres/home/prefabs/waynodetypedata.asset";
  static constexpr const char* kGraphDataKey = "firstpkg/sceneres/home/prefabs/waynodegraphdata.asset";
  static constexpr int kRandomDirectionCount = 100;

  struct VirtualBuildingNode {
    std::int32_t buildingId = 0;
    engine::Vector3 position;
    IdList entranceNodes;
  };
  using VirtualNodePtr = std::shared_ptr<VirtualBuildingNode>;

  // One level-gated node of a building: (node id, linkBuildValidLevel, linkBuildInvalidLevel).
  struct LevelGate {
    std::int32_t nodeId = 0;
    std::int32_t validLevel = 0;
    std::int32_t invalidLevel = 0;
  };

  // ---- Life cycle (WayNodePathManager.cpp) ----
  static WayNodePathManager* Instance();
  void Initialize(std::function<void()> loadCompleteCall = {});
  bool IsHaveData() const { return isLoaded; }
  void Clear();
  static std::int32_t GetRoadType(std::int32_t cFlags) { return cFlags & 0xFF; }
  static std::int32_t GetFunctionType(std::int32_t cFlags) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(cFlags) & ~0xFFu);
  }
  static bool isTargetRoadype(const WayNode* node, std::int32_t roadTypeData) {
    return node != nullptr && (roadTypeData & node->cFlags) != 0;
  }
  static bool isTargetFunctionType(const WayNode* node, std::int32_t functionType) {
    return node != nullptr && (functionType & node->cFlags) != 0;
  }
  bool isTargetFunctionTypeById(std::int32_t id, std::int32_t functionType) const;
  void initAttackNodeInfo(const WayNodePtr& wayNode);

  // The two assets (none until loaded) and the combined blocked set.
  engine::Ref<WayNodeTypeData> wayNodeTypeData;
  engine::Ref<WayNodeGraphData> graphData;
  OrderedIdSet blockedNodes;

  // ---- Blocked state and level gates (WayNodeBlocked.cpp) ----
  void SetBuildBlockedState(std::int32_t buildId, bool blocked, std::int32_t buildLevel = 0);
  void UpdateBuildLinkNodesBlockedByLevel(std::int32_t buildId, std::int32_t buildLevel);
  void SetBridgeBlockedState(const std::string& brigdeAddress, bool blocked);
  void SetCurrentBasicLevel(std::int32_t level, std::int32_t basicBuildId);
  void UpdateBlockedNodes(std::int32_t nodeId, bool isBlocked);
  void ClearAllNodesBlockedState();
  bool GetNodesIsBlocked(std::int32_t nodeId) const { return blockedNodes.Contains(nodeId); }
  // 1 bridge, 2 basic level, 4 building; else 8 when closed directly, else 0.
  std::int32_t GetNodeBlockedSource(std::int32_t nodeId) const;
  IdListPtr GetAllBlockedNodeIds();
  IdList GetNodeBuildLinkInfo(std::int32_t nodeId = 0) const;
  bool IsNodeLinkBuildActive(std::int32_t nodeId) const;
  bool IsNodeBasicActive(std::int32_t nodeId) const;
  IdListPtr GetBasicActiveNodes();
  IdListPtr GetNodesValidAtBuildLevel(std::int32_t buildId, std::int32_t level);
  IdListPtr GetNodesValidAtBasicLevel(std::int32_t level);
  IdListPtr GetNodesValidAtLevels(std::int32_t buildId, std::int32_t buildLevel, std::int32_t basicLevel);
  IdListPtr GetUnBlockedBasicNodes(std::int32_t basicBuildId);
  IdListPtr GetUnBlockedTargetGradeNodesByBid(std::int32_t buildingId, std::int32_t grade);
  static void GetDecompressLevels(std::int32_t mask, std::int32_t& basicValidLevel,
                                  std::int32_t& basicInvalidLevel);
  static bool CalNodeValidValues(std::int32_t level, std::int32_t basicValidLevel,
                                 std::int32_t basicInvalidLevel, bool& isValid);
  // The two level rules over plain values (true: open).
  static bool IsOpenAtBasicLevel(std::int32_t extraParam2, std::int32_t level);
  static bool IsOpenAtBuildLevel(std::int32_t validLevel, std::int32_t invalidLevel, std::int32_t level);

  // ---- Path search (WayNodeSearch.cpp) ----
  std::optional<IdList> FindPathIdSync(std::int32_t startId, std::int32_t endId);
  IdListPtr FindPathIdSyncFullPath(std::int32_t startId, std::int32_t endId);
  bool IsConnected(std::int32_t a, std::int32_t b);
  std::int32_t GetNearestNeighborNode(std::int32_t nodeId) const;
  bool CheckIsAcnodeById(std::int32_t nodeId) const;
  PositionListPtr ConvertIdsToPositions(const IdList& pathIds) const;
  // Reads ids until the first 0 or the end.
  PositionListPtr ConvertToWorldPositions(const std::int32_t* nodeIds, std::size_t count) const;
  std::string logPath(const std::optional<IdList>& path, const std::string& extra) const;
  bool IsVirtualPoint(std::int32_t nodeId) const { return _virtualNodes.Contains(nodeId); }
  static bool IsSecondaryPoint(const WayNode* node) { return node != nullptr && node->bId > 0; }

  // ---- Queries (WayNodeQueries.cpp) ----
  WayNodePtr GetNodeById(std::int32_t nodeId) const;
  engine::Vector3 GetNodePositionById(std::int32_t nodeId, bool addRandom = false);
  std::int32_t GetNodeAngle(std::int32_t nodeId) const;
  std::int32_t GetWorkTypeNodeById(std::int32_t nodeId) const;
  std::int32_t GetNodeExtraParam(std::int32_t nodeId) const;
  std::string GetNodeExtraParamStr(std::int32_t nodeId) const;
  std::int32_t GetLinkBuildingIdByNodeID(std::int32_t nodeId) const;
  std::string GetLinkBridgeAddressByNodeID(std::int32_t nodeId) const;
  bool IsOnSeaNode(std::int32_t nodeId) const;
  bool IsBasicTypeNode(std::int32_t basicNodeId, std::int32_t basicBuildId) const;
  std::optional<IdList> GetVirtualLinkNodesById(std::int32_t nodeId) const;
  IdListPtr GetNeighborsNodeById(std::int32_t nodeId, bool isContainedBlocked, bool containInSea,
                                 bool withoutBuildInside, const IdList* fiterBuildIds);
  IdListPtr GetGraphAllNodeId();
  IdListPtr GetAllNodeIdByRoadType(const IdList* roadTypeList);
  std::int32_t FindClosestNode(const engine::Vector3& position) const;
  IdListPtr GetBuildingInsideNodes(std::int32_t buildId, const IdList* excludedFunctionTypes = nullptr);
  std::int32_t GetBuildingFurnitureNode(std::int32_t buildId, std::int32_t furnitureId) const;
  IdListPtr GetBuildInsideFunctionTypeNodes(std::int32_t buildId, std::int32_t functionType,
                                            std::int32_t targetFurnitureId = 0);
  IdList GetAllBuildingInsideNodes() const;
  IdListPtr GetBuildLinkNodesByBuildId(std::int32_t buildId);
  IdListPtr GetBuildAllLinkNodes(std::int32_t buildId);
  IdListPtr GetBuildLinkNodesByBuildIdAndRoadTypes(std::int32_t buildId, const IdList* roadTypes);
  IdListPtr GetNodeIdListByBridgePath(const std::string& bridgePath) const;
  IdListPtr GetAttackBuildNodesByBuildId(std::int32_t buildId) const;
  IdListPtr GetAttackBridgeNodesByBridgeAddress(const std::string& bridgeAddress) const;
  IdListPtr GetAllBeAttackFence();
  // Throws std::out_of_range for a fence without repair nodes.
  IdListPtr GetBeAttackNodesByFenceId(std::int32_t fenceId) const;
  IdListPtr GetAllBeAttackRoleNodes();
  std::int32_t GetAttackRoleNode(std::int32_t beAttackNodeId) const;
  IdListPtr GetFunctionTypeNodes(std::int32_t functionType, bool needFilterBlocked = false,
                                 std::int32_t curBasicLevel = 0);

  // ---- Inspection ----
  const IdListPtr& CacheNodeIds() const { return _cacheNodeIds; }
  const OrderedMap<std::int32_t, VirtualNodePtr>& VirtualNodes() const { return _virtualNodes; }
  const std::array<engine::Vector2, kRandomDirectionCount>& RandomDirections() const { return _randomDirections; }
  int RandomIndex() const { return _randomIndex; }
  bool IsReqLoad() const { return isReqLoad; }
  bool IsBuildingTableCached(std::int32_t buildingId) const { return _cacheBuildingAdjacency.count(buildingId) != 0; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  using NodeSet = OrderedIdSet;

  // Loading and indexing (WayNodePathManager.cpp).
  void OnWayNodeTypeDataLoadCompleted(const engine::Ref<WayNodeTypeData>& data);
  void OnGraphDataLoadCompleted(const engine::Ref<WayNodeGraphData>& data);
  void OnDataLoadCompleted();
  void CheckGraph() const;
  void initLinkDynamicInfo(const WayNodePtr& node, std::int32_t insideFlag, std::int32_t outsideFlag,
                           std::int32_t bridgeFlag);
  void initFunctionTypeNode(const WayNodePtr& node);
  void initFenceNodesInfo(const WayNodePtr& node, std::int32_t repairFlag);
  void initBuildLinkNodeLevelInfo(const WayNode& node);
  void InitializeVirtualNodes();
  void AddVirtualNodeConnections();
  std::int32_t RoadFlag(const char* key) const;
  std::int32_t FunctionFlag(const char* key) const;
  const WayNode* Record(std::int32_t id) const;
  IdListPtr& ResetCache();

  // Blocked state (WayNodeBlocked.cpp).
  void UpdateNodeBlockedState(std::int32_t nodeId);
  bool IsNodeBlockedByLevel(std::int32_t nodeId, std::int32_t buildLevel) const;
  void setBasicNodeLevelBlocked(const WayNode& node, std::int32_t level);
  static void SetMember(std::unordered_set<std::int32_t>& set, std::int32_t id, bool member);

  // Search steps (WayNodeSearch.cpp).
  std::optional<IdList> FindPathWithinBuilding(std::int32_t startId, std::int32_t endId, std::int32_t buildingId);
  std::optional<IdList> FindCrossBuildingPath(const WayNode& startNode, const WayNode& endNode,
                                              bool isNeedContainBuildIn);
  std::optional<IdList> FindPathFromSecondaryPoint(const WayNode& startNode, std::int32_t startId,
                                                   std::int32_t endId, bool isNeedBuildIn);
  std::optional<IdList> FindPathToSecondaryPoint(const WayNode& endNode, std::int32_t startId,
                                                 std::int32_t endId, bool isNeedBuildIn);
  std::optional<IdList> FindPathIdSyncOriginal(std::int32_t startId, std::int32_t endId,
                                               bool allowOnlyPrimaryPoints);
  std::optional<IdList> BFS(std::int32_t startId, std::int32_t endId, const AdjacencyTable& table);
  IdList GetEntrancePointsForVirtual(std::int32_t virtualId) const;
  bool CheckSearchable(std::int32_t startId, std::int32_t endId) const;
  // The whole-graph search index, brought up to the loaded graph's table.
  WayNodeSearchIndex& SearchIndex();

  // Loading state.
  bool isLoaded = false;
  bool isReqLoad = false;
  bool _isWayNodeTypeDataLoaded = false;
  bool _isWayNodeGraphDataLoaded = false;
  std::shared_ptr<assets::PoolAssetHandle<WayNodeTypeData>> _wayNodeTypeDataHandle;
  std::shared_ptr<assets::PoolAssetHandle<WayNodeGraphData>> _dataHandle;
  std::function<void()> _loadCompleteInitCall;

  // Reason sets of the blocked state.
  std::unordered_set<std::int32_t> _bridgeBlockedNodes;
  std::unordered_set<std::int32_t> _basicLevelBlockedNodes;
  std::unordered_set<std::int32_t> _buildLevelBlockedNodes;

  // Indexes, in authored node order.
  OrderedMap<std::int32_t, IdListPtr> _buildInsizeLinkNodeMaps;
  OrderedMap<std::string, IdListPtr> _buildOutsizeLinkNodeMaps;
  OrderedMap<std::string, IdListPtr> _bridgeLinkNodeMaps;
  OrderedMap<std::int32_t, IdListPtr> _attackBuildNodeMaps;
  OrderedMap<std::string, IdListPtr> _attackBridgeNodeMaps;
  OrderedMap<std::int32_t, IdListPtr> _attackFenceNodeMaps;
  OrderedMap<std::int32_t, std::vector<WayNodePtr>> _functionNodesMaps;
  OrderedMap<std::int32_t, std::vector<LevelGate>> _buildLinkNodeLevelMaps;
  IdList _basicLevelNodes;
  OrderedMap<std::int32_t, VirtualNodePtr> _virtualNodes;
  std::unordered_map<std::int32_t, AdjacencyTable> _cacheBuildingAdjacency;

  std::array<engine::Vector2, kRandomDirectionCount> _randomDirections{};
  int _randomIndex = 0;
  IdListPtr _cacheNodeIds = std::make_shared<IdList>();

  // Scratch of the searches, kept between calls so that a search allocates little.
  std::unordered_map<std::int32_t, std::int32_t> m_Parent;
  std::vector<std::int32_t> m_Queue;
  WayNodeSearchIndex m_SearchIndex;
};

}  // namespace vg::home
