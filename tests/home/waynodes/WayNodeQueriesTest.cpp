// Node queries over the demo graph: attributes with their misses, the random spread around a
// node, the nearest node, neighbour filters, building, bridge, attack, fence and function lists,
// and which lists are the manager's own or the one shared result list.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "WayNodeTest.h"

namespace vg::home::test {
namespace {

using Ids = std::vector<int>;

// Asks the loaded demo graph for node attributes and lists, with hits and misses side by side. A
// miss has no common form: depending on the query it is null, -1, 0, an empty string, false, a
// zero vector or an exception. Lists come either from an index the manager keeps or from one
// shared list that a later query refills, so C++ code that holds a shared result across queries
// has to copy it.
class WayNodeQueriesTest : public WayNodeTest {};

TEST_F(WayNodeQueriesTest, AttributesAndTheirMisses) {
  WayNodePathManager& manager = Load();
  EXPECT_EQ(manager.GetNodeAngle(101), 90);
  EXPECT_EQ(manager.GetNodeExtraParam(104), 7);
  EXPECT_EQ(manager.GetNodeExtraParamStr(14), kBridgeAddress);
  EXPECT_EQ(manager.GetLinkBuildingIdByNodeID(203), 2);
  EXPECT_EQ(manager.GetLinkBuildingIdByNodeID(12), -1);
  EXPECT_EQ(manager.GetLinkBridgeAddressByNodeID(32), kBridgeAddress);
  EXPECT_EQ(manager.GetLinkBridgeAddressByNodeID(12), "");
  EXPECT_TRUE(manager.IsOnSeaNode(41));
  EXPECT_FALSE(manager.IsOnSeaNode(13));
  EXPECT_TRUE(manager.IsBasicTypeNode(102, 1));
  EXPECT_FALSE(manager.IsBasicTypeNode(102, 2));
  EXPECT_TRUE(manager.isTargetFunctionTypeById(16, kRepair));
  EXPECT_FALSE(manager.isTargetFunctionTypeById(999, kRepair));
  EXPECT_EQ(manager.GetVirtualLinkNodesById(11), std::nullopt);
  // Missing ids.
  EXPECT_EQ(manager.GetNodeById(999), nullptr);
  // 0 can be a real angle as well, so this answer does not prove that the node exists; GetNodeById
  // does.
  EXPECT_EQ(manager.GetNodeAngle(999), 0);
  EXPECT_EQ(manager.GetWorkTypeNodeById(999), 0);
  EXPECT_EQ(manager.GetNodeExtraParam(999), -1);
  EXPECT_EQ(manager.GetNodeExtraParamStr(999), "");
  EXPECT_EQ(manager.GetLinkBuildingIdByNodeID(999), -1);
  EXPECT_FALSE(manager.IsOnSeaNode(999));
  EXPECT_EQ(manager.GetNeighborsNodeById(999, true, true, false, nullptr), nullptr);
  // The zero vector is also the position of node 101, so the result alone cannot reveal a miss.
  EXPECT_EQ(manager.GetNodePositionById(999), engine::Vector3());
  EXPECT_TRUE(logs->Contains("Node ID 999 not found in graph data!"));
}

TEST_F(WayNodeQueriesTest, RandomSpreadTakesSuccessiveDirections) {
  WayNodePathManager& manager = Load();
  const engine::Vector3 centre{2, 0, 1};  // node 103, moveRadius 2
  const auto& directions = manager.RandomDirections();
  // The directions are random, so their lengths are tested instead of their values. With length 1
  // or 0, a spread position lies exactly moveRadius from the node or right on it.
  for (const engine::Vector2& d : directions) {
    const float length = d.magnitude();
    EXPECT_TRUE(length == 0 || std::fabs(length - 1) < 1e-5f) << length;
  }
  EXPECT_EQ(manager.GetNodePositionById(103, false), centre);
  EXPECT_EQ(manager.RandomIndex(), 0) << "no offset asked: the index stays";
  // A node without a radius takes no direction from the sequence, which is why the loop below can
  // start comparing at direction 0.
  EXPECT_EQ(manager.GetNodePositionById(101, true), engine::Vector3(0, 0, 0)) << "moveRadius 0";
  EXPECT_EQ(manager.RandomIndex(), 0);
  for (int i = 0; i < 2; ++i) {
    const engine::Vector3 p = manager.GetNodePositionById(103, true);
    // The direction is two-dimensional and its y goes to world z, leaving the height alone.
    // Direction (0, 1) would move node 103 from (2, 0, 1) to (2, 0, 3).
    EXPECT_FLOAT_EQ(p.x, centre.x + 2 * directions[i].x);
    EXPECT_FLOAT_EQ(p.z, centre.z + 2 * directions[i].y);
    EXPECT_EQ(p.y, centre.y);
  }
  // Two directions are used up, so this loop takes the other 98 and the index wraps to 0.
  for (int i = 2; i < WayNodePathManager::kRandomDirectionCount; ++i) manager.GetNodePositionById(103, true);
  EXPECT_EQ(manager.RandomIndex(), 0) << "the directions repeat after 100";
}

TEST_F(WayNodeQueriesTest, ClosestNodeKeepsTheEarlierOnATie) {
  WayNodePathManager& manager = Load();
  EXPECT_EQ(manager.FindClosestNode({0.1f, 0, -1.9f}), 11);
  // 11 stands at x 0 and 12 at x 2, both at distance 1 from the point, so an equal distance must
  // not replace the node already found.
  EXPECT_EQ(manager.FindClosestNode({1, 0, -2}), 11) << "11 and 12 are as near; 11 comes first";
  // There is no distance limit: a point far from everything still gets a node.
  EXPECT_EQ(manager.FindClosestNode({1000, 0, 0}), 901);
}

TEST_F(WayNodeQueriesTest, NeighbourFilter) {
  WayNodePathManager& manager = Load();
  manager.UpdateBlockedNodes(12, true);
  struct Case {
    int node;
    bool withBlocked, withSea, withoutInside;
    std::optional<Ids> keepBuildings;
    Ids neighbours;
  };
  // With 12 closed, the second row loses it and the third loses the sea node 41. For 206 the last
  // flag drops inside nodes unless their building is listed: 205 and 204 pass only when 2 is
  // named, while 306 is not an inside node and stays in each row.
  const std::vector<Case> cases{
      {13, true, true, false, std::nullopt, {12, 14, 41}},
      {13, false, true, false, std::nullopt, {14, 41}},
      {13, true, false, false, std::nullopt, {12, 14}},
      {103, true, true, true, std::nullopt, {}},
      {206, true, true, true, Ids{}, {306}},
      {206, true, true, true, Ids{2}, {205, 204, 306}},
      {206, true, true, true, Ids{3}, {306}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    const IdListPtr list = manager.GetNeighborsNodeById(c.node, c.withBlocked, c.withSea, c.withoutInside,
                                                        c.keepBuildings ? &*c.keepBuildings : nullptr);
    // A known node whose neighbours are all filtered out, such as 103 here, gives an empty list;
    // an unknown id gives null.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, c.neighbours);
  }
}

TEST_F(WayNodeQueriesTest, BuildingBridgeAttackFenceAndFunctionLists) {
  WayNodePathManager& manager = Load();
  const IdListPtr inside = manager.GetBuildingInsideNodes(1);
  EXPECT_EQ(manager.GetBuildingInsideNodes(1), inside) << "the index list itself, every call";
  EXPECT_EQ(manager.GetBuildingInsideNodes(1, nullptr), inside);
  const Ids empty;
  EXPECT_EQ(manager.GetBuildingInsideNodes(1, &empty), inside);
  // Nodes 102 to 105 carry no function flags and all remain, so this list names flags to leave
  // out. The ids are compared by content because a real filter need not return the index object.
  const Ids noMonsters{kAttackBuild};
  EXPECT_EQ(*manager.GetBuildingInsideNodes(1, &noMonsters), (Ids{102, 103, 104, 105}));
  EXPECT_EQ(manager.GetBuildingFurnitureNode(1, 7), 104);
  EXPECT_EQ(manager.GetBuildingFurnitureNode(1, 8), -1);
  EXPECT_EQ(manager.GetBuildingFurnitureNode(9, 7), -1);
  // Null means the building has no inside list at all; an empty list, as for building 1 below,
  // means it has one but no node matches.
  EXPECT_EQ(manager.GetBuildInsideFunctionTypeNodes(5, kRepair), nullptr);
  EXPECT_TRUE(manager.GetBuildInsideFunctionTypeNodes(1, kRepair)->empty());
  EXPECT_TRUE(manager.GetBuildInsideFunctionTypeNodes(1, -1, -1)->empty()) << "a negative furniture id matches none";
  const Ids byRoad{kInside};
  EXPECT_EQ(*manager.GetAllNodeIdByRoadType(&byRoad), (Ids{102, 103, 104, 105, 202, 203, 204, 205, 302, 303, 304, 305}));
  EXPECT_EQ(manager.GetAllNodeIdByRoadType(&empty), nullptr);
  const Ids gatedLand{kLand};
  EXPECT_EQ(*manager.GetBuildLinkNodesByBuildIdAndRoadTypes(1, &gatedLand), (Ids{106, 107, 108}));
  const Ids gatedSea{kSea};
  EXPECT_TRUE(manager.GetBuildLinkNodesByBuildIdAndRoadTypes(1, &gatedSea)->empty());
  EXPECT_EQ(manager.GetNodeIdListByBridgePath("nowhere"), nullptr);
  EXPECT_EQ(manager.GetAttackBuildNodesByBuildId(2), nullptr);
  EXPECT_EQ(manager.GetAttackBridgeNodesByBridgeAddress("nowhere"), nullptr);
  // The sibling lookups answer null for an unknown key, but this one throws, so an uncertain fence
  // id should first be looked up in GetAllBeAttackFence.
  EXPECT_THROW(manager.GetBeAttackNodesByFenceId(6), std::out_of_range);
  EXPECT_EQ(*manager.GetFunctionTypeNodes(0), (Ids{101, 102, 103, 104, 105, 106, 107, 108, 11, 13, 41, 42, 31, 32,
                                                   33, 15, 19, 20, 21, 22, 23, 201, 202, 203, 204, 205, 206, 301, 302,
                                                   303, 304, 305, 306, 901}))
      << "mask 0: the nodes without function flags";
  manager.UpdateBlockedNodes(17, true);
  // 17 is the sole node with exactly this flag value; closing it leaves an empty list, not null.
  EXPECT_TRUE(manager.GetFunctionTypeNodes(kRepair, true, 3)->empty());
  // The shared list: the next query overwrites it; the index lists stay as they are.
  const IdListPtr all = manager.GetGraphAllNodeId();
  EXPECT_EQ(all->size(), 39u);
  manager.GetAllBeAttackFence();
  EXPECT_EQ(*all, (Ids{5}));
  EXPECT_EQ(*inside, (Ids{102, 103, 104, 105}));
}

TEST_F(WayNodeQueriesTest, AfterClearEveryQueryAnswersAsForAMissingNode) {
  WayNodePathManager& manager = Load();
  manager.Clear();
  // Emptied after Clear, so that the final check sees messages from the queries alone.
  logs->Clear();
  EXPECT_EQ(manager.GetNodeById(11), nullptr);
  EXPECT_EQ(manager.GetGraphAllNodeId(), nullptr);
  EXPECT_EQ(manager.FindClosestNode({}), -1);
  EXPECT_EQ(manager.GetBuildingInsideNodes(1), nullptr);
  EXPECT_TRUE(manager.GetAllBuildingInsideNodes().empty());
  // This list can still be dereferenced after Clear, while GetBuildingInsideNodes answers null.
  EXPECT_TRUE(manager.GetAllBeAttackRoleNodes()->empty());
  EXPECT_EQ(manager.GetNodeExtraParam(12), -1);
  EXPECT_FALSE(manager.IsOnSeaNode(41));
  EXPECT_TRUE(logs->Messages().empty()) << "silent, as for a missing node";
}

}  // namespace
}  // namespace vg::home::test
