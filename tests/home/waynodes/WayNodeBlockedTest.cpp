// Blocked state and level gates: the two level rules and the type-field split as plain values,
// one table of what the scripts change and which nodes end up closed (with their reason), the
// level queries, and the type-key look-up.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WayNodeTest.h"

namespace vg::home::test {
namespace {

using Ids = std::vector<int>;
using Manager = WayNodePathManager;

// Adds nothing to WayNodeTest, whose Load() supplies a manager with nodes; the tests of plain
// rules below need no loaded data and do without a fixture.
class WayNodeBlockedTest : public WayNodeTest {};

TEST(WayNodeLevelRules, BasicLandAndBuildingRulesAndTheTypeField) {
  struct Basic {
    // The low byte is the level v from which a node is open, the next byte the level i from which
    // it is closed, and 0 in either means no such gate. 0x0503 has v 3 and i 5, so levels 3 and 4
    // are open.
    int extraParam2;
    Ids openAt, closedAt;
  };
  const std::vector<Basic> basic{
      {0x0305, {0, 2}, {3, 5, 9}},          // v 5 > i 3: only i counts
      {0x0503, {3, 4}, {0, 2, 5, 9}},       // v 3 <= i 5
      {0x0404, {}, {0, 3, 4, 5, 255}},      // v = i: closed at every level
      {0x0003, {3, 200}, {0, 2}},           // only a lower gate
      {0x0300, {0, 2}, {3, 9}},             // only an upper gate
      {0x10000, {0, 5, 255}, {}},           // bit 16 is no gate
      {0x0080, {128}, {127}},               // unsigned bytes
  };
  for (const Basic& b : basic) {
    // Shown in hex, so that a failure names the row as it is written in the table.
    SCOPED_TRACE(::testing::Message() << std::hex << b.extraParam2);
    int valid = 0, invalid = 0;
    Manager::GetDecompressLevels(b.extraParam2, valid, invalid);
    for (const auto& [levels, open] : {std::pair{b.openAt, true}, std::pair{b.closedAt, false}}) {
      for (int level : levels) {
        EXPECT_EQ(Manager::IsOpenAtBasicLevel(b.extraParam2, level), open) << level;
        // Starts as the opposite of the expected result, so a call that leaves it alone fails the
        // check.
        bool isValid = !open;
        Manager::CalNodeValidValues(level, valid, invalid, isValid);
        EXPECT_EQ(isValid, open) << "the scripts' form agrees at " << level;
      }
    }
  }
  bool isValid = false;
  // The return value tells whether there is a gate at all; the node's state comes back in isValid,
  // which is true when nothing restricts it.
  EXPECT_FALSE(Manager::CalNodeValidValues(3, 0, 0, isValid)) << "no gate";
  EXPECT_TRUE(isValid);

  // The building rule takes the two levels apart already and differs in one case: with valid 5
  // above invalid 3 it closes every level, where the basic rule lets the upper gate alone decide.
  struct Build {
    int valid, invalid;
    Ids openAt, closedAt;
  };
  const std::vector<Build> build{
      {5, 3, {}, {0, 3, 5, 9}},  // valid above a non-zero invalid: closed at every level
      {3, 0, {3, 9}, {0, 2}},
      {0, 3, {0, 2}, {3, 9}},
      {2, 4, {2, 3}, {1, 4}},
  };
  for (const Build& b : build) {
    for (int level : b.openAt) EXPECT_TRUE(Manager::IsOpenAtBuildLevel(b.valid, b.invalid, level)) << level;
    for (int level : b.closedAt) EXPECT_FALSE(Manager::IsOpenAtBuildLevel(b.valid, b.invalid, level)) << level;
  }

  // Only the low byte counts: 0x180 leaves 0x80, which is 128 and not a negative number.
  EXPECT_EQ(Manager::GetRoadType(0x180), 128) << "the road byte is unsigned";
  EXPECT_EQ(Manager::GetRoadType(-1), 255);
  EXPECT_EQ(Manager::GetFunctionType(0x1FF), 0x100);
  // Everything but the low byte is kept, the sign included, so -1 becomes -256.
  EXPECT_EQ(Manager::GetFunctionType(-1), -256);
}

struct BlockCase {
  const char* name;
  std::function<void(Manager&)> change;
  // The reasons seen below are 1 for a bridge, 2 for the basic level, 4 for a building and 8 for a
  // direct block. Nodes that are not listed are not checked.
  std::map<int, int> source;  // node -> expected blocked-source mask (0: open)
};

TEST_F(WayNodeBlockedTest, ChangesAndTheNodesTheyClose) {
  Manager& manager = Load();
  const std::vector<BlockCase> cases{
      {"basic level 3", [](Manager& m) { m.SetCurrentBasicLevel(3, 0); }, {{20, 2}, {21, 2}, {22, 0}, {23, 0}}},
      {"basic level 5", [](Manager& m) { m.SetCurrentBasicLevel(5, 0); }, {{20, 2}, {21, 2}, {22, 0}, {23, 2}}},
      {"basic level 2 after 5 opens again",
       [](Manager& m) {
         m.SetCurrentBasicLevel(5, 0);
         // Node 20 closes at 5 and opens again at 2. Node 23 is open at 3 but at neither 5 nor 2,
         // so lowering the level does not open everything.
         m.SetCurrentBasicLevel(2, 0);
       },
       {{20, 0}, {21, 2}, {23, 2}}},
      {"building closed at level 7", [](Manager& m) { m.SetBuildBlockedState(1, true, 7); },
       {{102, 4}, {103, 4}, {104, 4}, {105, 4}, {106, 4}, {107, 0}, {108, 4}, {101, 0}}},
      {"building open at the default level", [](Manager& m) { m.SetBuildBlockedState(1, false); },
       {{102, 0}, {105, 0}, {106, 4}, {107, 0}, {108, 4}}},
      {"building open at level 4", [](Manager& m) { m.SetBuildBlockedState(1, false, 4); },
       {{102, 0}, {106, 0}, {107, 4}, {108, 4}}},
      {"building-link gates alone at level 3", [](Manager& m) { m.UpdateBuildLinkNodesBlockedByLevel(1, 3); },
       {{106, 0}, {107, 4}, {108, 4}, {102, 0}}},
      {"bridge closed", [](Manager& m) { m.SetBridgeBlockedState(kBridgeAddress, true); },
       {{31, 1}, {32, 1}, {33, 1}, {15, 1}, {14, 0}}},
      {"a direct block is dropped by the bridge's recompute",
       [](Manager& m) {
         // Sets reason 8 on a node of the bridge. Opening the bridge then leaves 0, so the
         // recompute drops that reason as well.
         m.UpdateBlockedNodes(32, true);
         m.SetBridgeBlockedState(kBridgeAddress, false);
       },
       {{32, 0}}},
      {"a direct open does not undo a building reason",
       [](Manager& m) {
         m.SetBuildBlockedState(1, true);
         // A direct open leaves the building's 4 in place, and the node stays closed.
         m.UpdateBlockedNodes(103, false);
       },
       {{103, 4}}},
      {"two reasons", [](Manager& m) {
         m.SetBridgeBlockedState(kBridgeAddress, true);
         m.SetCurrentBasicLevel(3, 0);
         // Each call closes nodes for its own reason, and none of them disturbs what the others
         // did.
         m.UpdateBlockedNodes(13, true);
       },
       {{15, 1}, {20, 2}, {13, 8}}},
      {"unknown building, bridge and level change nothing",
       [](Manager& m) {
         // Unknown ids must be ignored quietly; nodes 12 and 202 stand in for the rest of the
         // graph.
         m.SetBuildBlockedState(77, true, 1);
         m.SetBridgeBlockedState("nowhere", true);
         m.UpdateBuildLinkNodesBlockedByLevel(2, 9);
       },
       {{12, 0}, {202, 0}}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one manager, and blocks stay until something removes them, so each case
    // starts from open nodes.
    manager.ClearAllNodesBlockedState();
    c.change(manager);
    for (const auto& [node, source] : c.source) {
      EXPECT_EQ(manager.GetNodeBlockedSource(node), source) << node;
      // A node is blocked exactly when at least one reason is set.
      EXPECT_EQ(manager.GetNodesIsBlocked(node), source != 0) << node;
    }
  }
  manager.ClearAllNodesBlockedState();
  EXPECT_TRUE(manager.GetAllBlockedNodeIds()->empty());
}

TEST_F(WayNodeBlockedTest, LevelQueries) {
  Manager& manager = Load();
  EXPECT_EQ(*manager.GetNodesValidAtBuildLevel(1, 4), (Ids{106}));
  EXPECT_EQ(*manager.GetNodesValidAtBuildLevel(1, 0), (Ids{107}));
  // The result here is null and not an empty list, so a caller has to test it before use.
  EXPECT_EQ(manager.GetNodesValidAtBuildLevel(2, 0), nullptr);
  EXPECT_EQ(*manager.GetNodesValidAtBasicLevel(3), (Ids{23}));
  EXPECT_EQ(*manager.GetNodesValidAtBasicLevel(0), (Ids{20}));
  EXPECT_EQ(*manager.GetNodesValidAtLevels(1, 4, 0), (Ids{106})) << "no basic gate on 106";
  EXPECT_TRUE(manager.IsNodeLinkBuildActive(107));
  EXPECT_FALSE(manager.IsNodeLinkBuildActive(102));
  EXPECT_TRUE(manager.IsNodeBasicActive(20));
  // Node 22 has no basic gate in effect, which fits its staying open at levels 3 and 5 in the
  // table above.
  EXPECT_FALSE(manager.IsNodeBasicActive(22));

  // Takes 103 out of the building's open nodes, so it is absent from the lists that follow.
  manager.UpdateBlockedNodes(103, true);
  EXPECT_EQ(*manager.GetUnBlockedBasicNodes(1), (Ids{102, 104, 105}));
  // Grade 0 returns the open nodes of every grade; a grade that no node has, or a negative one,
  // gives an empty list.
  const std::map<int, Ids> grades{{0, {102, 104, 105}}, {1, {105}}, {2, {102, 104}}, {3, {}}, {-1, {}}};
  for (const auto& [grade, ids] : grades) {
    EXPECT_EQ(*manager.GetUnBlockedTargetGradeNodesByBid(1, grade), ids) << grade;
  }
  EXPECT_TRUE(manager.GetUnBlockedTargetGradeNodesByBid(9, 0)->empty());
  manager.UpdateBlockedNodes(12, true);
  manager.UpdateBlockedNodes(11, true);
  const IdListPtr blocked = manager.GetAllBlockedNodeIds();
  EXPECT_EQ(*blocked, (Ids{103, 12, 11})) << "in the order the ids were closed";
  // Compares the pointers and not the contents: both calls hand out the same list, so changing it
  // through one would show in the other.
  EXPECT_EQ(manager.GetBasicActiveNodes(), blocked) << "one shared list";
}

TEST(WayNodeTypeLookup, TheFirstEntryOfAKeyDecides) {
  vg::test::LogCapture logs;
  // Lets messages of every level through, so the failed look-ups below can be found in the log.
  core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  WayNodeTypeData types;
  // Each key appears twice with different flags, which shows which entry is used.
  types.wayNodeRoadTypeList = {{"a", "Sea", 0, 0}, {"b", "Sea", 1, 8}, {"c", "Land", 2, 16}, {"d", "Land", 3, 32}};
  types.wayNodeFunctionTypeList = {{"e", "Repair", 10, 0x400}};
  // By its value alone, a flag of 0 cannot be told from a key that was not found.
  EXPECT_EQ(types.GetRoadTypeByKey("Sea"), 0) << "flag 0 of the first entry, the second is not read";
  EXPECT_EQ(types.GetRoadTypeByKey("Land"), 16);
  EXPECT_EQ(types.GetRoadTypeByKey("land"), 0) << "ordinal comparison";
  EXPECT_EQ(types.GetFunctionTypeByKey("Repair"), 0x400);
  // The key exists only among the road types; the two lists are searched separately.
  EXPECT_EQ(types.GetFunctionTypeByKey("Sea"), 0);
  EXPECT_TRUE(logs.Contains("获取路点类型失败，TypeKey = Sea"));
  EXPECT_TRUE(logs.Contains("获取路点类型失败，TypeKey = land"));
}

}  // namespace
}  // namespace vg::home::test
