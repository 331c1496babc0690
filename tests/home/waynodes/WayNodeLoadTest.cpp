// Loading the way-node graph: the Initialize callback cases, Clear and reloading from the pool,
// the indexes and virtual nodes of the demo graph against a hand-written table, and the checks
// made on a faulty graph.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WayNodeTest.h"

namespace vg::home::test {
namespace {

using Ids = std::vector<int>;

// Drives the manager through loading, clearing and reloading, then reads the indexes it builds
// from the graph. Tests about the loading itself call Package and Instance and step the frames by
// hand; those that need a ready graph start from Load. Building ids double as the ids of virtual
// nodes, so 1, 2 and 3 below name a building in one lookup and a node of the adjacency table in
// another.
class WayNodeLoadTest : public WayNodeTest {};

TEST_F(WayNodeLoadTest, InstanceStartsTheLoadAndTheGraphArrivesFramesLater) {
  Package();
  WayNodePathManager* manager = WayNodePathManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->node()->GetName(), "WayNodePathManager");
  EXPECT_EQ(WayNodePathManager::Instance(), manager);
  // The first Instance call alone requests the load, with no Initialize. Until the data arrives
  // the id list is null, not empty, so a caller has to test it before use.
  EXPECT_TRUE(manager->IsReqLoad());
  EXPECT_FALSE(manager->IsHaveData());
  EXPECT_EQ(manager->GetGraphAllNodeId(), nullptr);
  Step();
  Step();
  ASSERT_TRUE(manager->IsHaveData());
  EXPECT_EQ(manager->GetGraphAllNodeId()->size(), 39u);
}

TEST_F(WayNodeLoadTest, InitializeCallbacks) {
  Package();
  WayNodePathManager* manager = WayNodePathManager::Instance();
  std::vector<std::string> calls;
  // While loading, a second callback replaces the first.
  manager->Initialize([&] { calls.push_back("cb"); });
  manager->Initialize([&] { calls.push_back("cb2"); });
  Frames(3);
  EXPECT_EQ(calls, std::vector<std::string>{"cb2"});
  Frames(2);
  EXPECT_EQ(calls.size(), 1u) << "a callback runs once";

  // Once loaded, the callback runs inside the call.
  manager->Initialize([&] { calls.push_back("loaded"); });
  EXPECT_EQ(calls.back(), "loaded");

  // After Clear, with both assets still pooled, both completions and the callback run inside
  // the call.
  engine::Ref<WayNodeGraphData> graph = manager->graphData;
  // The reference taken above is compared again after the reload, which tells the pooled asset
  // from a newly built one.
  manager->Clear();
  EXPECT_FALSE(manager->IsHaveData());
  EXPECT_EQ(manager->graphData, nullptr);
  // Sampling IsHaveData inside the callback proves two things at once: the callback ran before
  // Initialize returned, and the data already counted as present when it ran.
  bool readyInside = false;
  manager->Initialize([&] { readyInside = manager->IsHaveData(); });
  EXPECT_TRUE(readyInside);
  EXPECT_EQ(manager->graphData, graph) << "the pool hands the same asset back";
}

TEST_F(WayNodeLoadTest, ClearDuringLoadingDropsTheCallbackAndALaterInitializeLoadsAnew) {
  Package();
  WayNodePathManager* manager = WayNodePathManager::Instance();
  int calls = 0;
  manager->Initialize([&] { ++calls; });
  // No frame has passed yet, so Clear hits a load that is still pending. The frames that follow
  // give a late completion the chance to show itself.
  manager->Clear();
  Frames(3);
  EXPECT_FALSE(manager->IsHaveData()) << "handles given back never report completion";
  EXPECT_EQ(calls, 0);
  // The total must end at 1. It would be 2 if the callback dropped by Clear came back with the new
  // load.
  manager->Initialize([&] { ++calls; });
  Frames(3);
  EXPECT_TRUE(manager->IsHaveData());
  EXPECT_EQ(calls, 1);
}

TEST_F(WayNodeLoadTest, ReloadFromThePoolKeepsTheMapsAndTheBlockedSets) {
  WayNodePathManager& manager = Load();
  // Copied by value before the reload: the pooled asset keeps the virtual links written by the
  // first load, and a reference would compare the table with itself.
  const AdjacencyTable before = *manager.graphData->adjacencyList;
  manager.UpdateBlockedNodes(13, true);
  manager.SetBridgeBlockedState(kBridgeAddress, true);
  manager.Clear();
  EXPECT_TRUE(manager.GetNodesIsBlocked(13));
  EXPECT_EQ(manager.GetNodeIdListByBridgePath(kBridgeAddress), nullptr) << "indexes are emptied";
  manager.Initialize();
  ASSERT_TRUE(manager.IsHaveData());
  EXPECT_EQ(*manager.graphData->adjacencyList, before) << "virtual links are not added twice";
  EXPECT_TRUE(manager.GetNodesIsBlocked(13));
  // Node 32 was closed through its bridge address alone, and it still reports that source although
  // Clear emptied the bridge index in between.
  EXPECT_EQ(manager.GetNodeBlockedSource(32), 1);
  // The way from 12 to 14 leads through 13, so the block on 13 that survived Clear leaves no
  // route.
  EXPECT_EQ(manager.FindPathIdSync(12, 14), std::nullopt);
}

TEST_F(WayNodeLoadTest, IndexesAndVirtualNodesOfTheDemoGraph) {
  WayNodePathManager& manager = Load();
  // Building index (inside road type), by building in first-appearance order.
  EXPECT_EQ(manager.GetAllBuildingInsideNodes(), (Ids{1, 2, 3}));
  // Inside nodes and the entrances tested further down are separate sets that may overlap: 105 is
  // in both, 101 is an entrance only and 102 is inside only.
  const std::map<int, Ids> inside{{1, {102, 103, 104, 105}}, {2, {202, 203, 204, 205}}, {3, {302, 303, 304, 305}}};
  for (const auto& [building, ids] : inside) {
    ASSERT_NE(manager.GetBuildingInsideNodes(building), nullptr) << building;
    EXPECT_EQ(*manager.GetBuildingInsideNodes(building), ids) << building;
  }
  EXPECT_EQ(manager.GetBuildingInsideNodes(9), nullptr);
  // Bridge and outside nodes under the bridge address; attack, fence and function indexes.
  EXPECT_EQ(*manager.GetNodeIdListByBridgePath(kBridgeAddress), (Ids{31, 32, 33}));
  EXPECT_EQ(*manager.GetAttackBuildNodesByBuildId(1), (Ids{12}));
  EXPECT_EQ(*manager.GetAttackBridgeNodesByBridgeAddress(kBridgeAddress), (Ids{14}));
  EXPECT_EQ(*manager.GetAllBeAttackFence(), (Ids{5}));
  EXPECT_EQ(*manager.GetBeAttackNodesByFenceId(5), (Ids{16, 17}));
  EXPECT_EQ(*manager.GetAllBeAttackRoleNodes(), (Ids{18})) << "16 carries another flag besides";
  EXPECT_EQ(manager.GetAttackRoleNode(18), 17);
  // Node 16 is left out of the role list because its flags hold more than the role flag, and the
  // single lookup misses it the same way, with -1.
  EXPECT_EQ(manager.GetAttackRoleNode(16), -1);
  // The index is keyed by a node's whole flag value, not by single bits. Node 16 has the repair
  // flag too but carries others, so it is absent here, and a combined mask that no node holds
  // exactly gives null instead of a union.
  EXPECT_EQ(*manager.GetFunctionTypeNodes(kRepair), (Ids{17}));
  EXPECT_EQ(manager.GetFunctionTypeNodes(kRepair | kAttackBuild), nullptr);
  // Level gates and basic-level nodes.
  EXPECT_EQ(*manager.GetBuildLinkNodesByBuildId(1), (Ids{106, 107, 108}));
  EXPECT_EQ(manager.GetBuildLinkNodesByBuildId(2), nullptr);
  EXPECT_EQ(*manager.GetBuildAllLinkNodes(1), (Ids{102, 103, 104, 105, 106, 107, 108}));
  EXPECT_EQ(*manager.GetBasicActiveNodes(), (Ids{20, 21, 23})) << "0x10000 is no basic gate";
  // The three numbers are the building, the valid level and the invalid level. A node without a
  // gate has 0 in first place and an unknown id has -1, so a caller can tell the two apart.
  EXPECT_EQ(manager.GetNodeBuildLinkInfo(108), (Ids{1, 5, 3}));
  EXPECT_EQ(manager.GetNodeBuildLinkInfo(12), (Ids{0, 0, 0}));
  EXPECT_EQ(manager.GetNodeBuildLinkInfo(999), (Ids{-1, 0, 0}));

  // Virtual nodes: the non-secondary nodes of each building, their mean position, and the
  // links both ways (2 and 3 are linked because door 206 lists 306, in one direction only).
  struct Expected {
    int building;
    Ids entrances;
    engine::Vector3 position;
    Ids adjacency;
  };
  const std::vector<Expected> table{
      {1, {101, 105}, {1, 0, 0}, {101, 105}},
      {2, {201, 206}, {15, 0, 3}, {201, 206, 3}},
      {3, {301, 306}, {21, 0, 3}, {301, 306, 2}},
  };
  const AdjacencyTable& adjacency = *manager.graphData->adjacencyList;
  // The size is compared first because the loop below walks the expected rows and would not notice
  // an extra virtual node.
  ASSERT_EQ(manager.VirtualNodes().size(), table.size());
  for (const Expected& row : table) {
    const auto* found = manager.VirtualNodes().Find(row.building);
    ASSERT_NE(found, nullptr) << row.building;
    EXPECT_EQ((*found)->entranceNodes, row.entrances) << row.building;
    EXPECT_EQ((*found)->position, row.position) << row.building;
    EXPECT_EQ(adjacency.at(row.building), row.adjacency) << row.building;
    // Checking the last element pins the order: the virtual link is appended after the authored
    // neighbours, which a search scanning the entry therefore meets first.
    for (int entrance : row.entrances) {
      EXPECT_EQ(adjacency.at(entrance).back(), row.building) << entrance;
    }
  }
  EXPECT_EQ(adjacency.count(9), 0u) << "a building of secondary nodes only has no virtual node";
  EXPECT_EQ(*manager.graphData->nodeDict->Find(101), manager.GetNodeById(101));
  EXPECT_TRUE(logs->Contains("buildingId:3"));
}

TEST_F(WayNodeLoadTest, AFaultyGraphLogsOneLinePerFaultKindAndIsUsedAsItIs) {
  // The type asset is lifted from the packaged bundle so that the graph is the one faulty part.
  // The slice runs from the key to the end of its line and must bring the trailing comma along,
  // since the graph entry follows directly.
  const std::string types = ReadContentFile("packages/DefaultPackage/home.bundle");
  const std::string typeKey = "\"firstpkg/sceneres/home/prefabs/waynodetypedata.asset\": ";
  const std::size_t at = types.find(typeKey);
  const std::string typeLine = types.substr(at, types.find('\n', at) - at);
  // Node 6 has two records and is also the building id of node 5, while 77 and 78 have no record.
  // 78 appears only in the record of 6 that gets replaced, yet it is reported, so the check has to
  // look at replaced records too.
  Package(R"({"assets": {)" + typeLine + R"(
    "firstpkg/sceneres/home/prefabs/waynodegraphdata.asset": {"nodes": [
      {"id": 5, "neighbors": [6, 77], "bId": 6},
      {"id": 6, "neighbors": [5, 78], "angle": 1},
      {"id": 6, "neighbors": [5], "angle": 2}]}}})");
  WayNodePathManager& manager = Load();
  EXPECT_EQ(logs->Count("way-node graph: duplicate node ids (1): 6"), 1);
  EXPECT_EQ(logs->Count("way-node graph: neighbour ids without a record (2): 77 78"), 1);
  EXPECT_EQ(logs->Count("way-node graph: building ids equal to node ids (1): 6"), 1);
  EXPECT_EQ(*manager.GetGraphAllNodeId(), (Ids{5, 6}));
  EXPECT_EQ(manager.GetNodeAngle(6), 2) << "the later record replaces the earlier";
}

// (graph asset, what the failure says)
using UnreadableGraph = std::pair<std::string, std::string>;
class UnreadableGraphTest : public WayNodeTest, public ::testing::WithParamInterface<UnreadableGraph> {};

TEST_P(UnreadableGraphTest, FailsTheLoadAndLeavesTheManagerEmpty) {
  Package(R"({"assets": {"firstpkg/sceneres/home/prefabs/waynodetypedata.asset": {},
              "firstpkg/sceneres/home/prefabs/waynodegraphdata.asset": )" + GetParam().first + "}}");
  WayNodePathManager* manager = WayNodePathManager::Instance();
  int calls = 0;
  manager->Initialize([&] { ++calls; });
  Frames(3);
  // The callback is not run on failure, so code that waits for it hears nothing. Queries on the
  // empty manager still have to answer with their miss values.
  EXPECT_FALSE(manager->IsHaveData());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(manager->FindClosestNode({}), -1);
  EXPECT_EQ(manager->FindPathIdSync(1, 2), std::nullopt);
  EXPECT_TRUE(logs->Contains(GetParam().second)) << ::testing::PrintToString(logs->Messages());
}

// Builds one node that lists its own id `count` times. The string starts with the first id, so the
// loop begins at 1: a count of 3 gives "1,1,1", and 0 would still give one id.
std::string NodeWithLinks(int count) {
  std::string ids = "1";
  for (int i = 1; i < count; ++i) ids += ",1";
  return R"({"nodes": [{"id": 1, "neighbors": [)" + ids + "]}]}";
}

// 4097 links is one past the limit of 4096 and pins that boundary from above. The ids are all
// equal, so the limit counts entries, not distinct ids.
INSTANTIATE_TEST_SUITE_P(Graphs, UnreadableGraphTest,
                         ::testing::Values(
                             UnreadableGraph{R"({"nodes": {"id": 1}})", "'nodes' must be an array"},
                             UnreadableGraph{R"({"nodes": [7]})", "a record must be an object"},
                             UnreadableGraph{R"({"nodes": [{"id": 1, "rRes": ")" + std::string(2000, 'x') + R"("}]})",
                                             "'rRes' longer than 1024 characters"},
                             UnreadableGraph{NodeWithLinks(4097), "more than 4096 ids in 'neighbors'"}));

}  // namespace
}  // namespace vg::home::test
