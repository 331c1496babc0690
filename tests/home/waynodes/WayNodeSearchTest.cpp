// Route searches over the demo graph: one table of (start, end, what is closed) -> route, each
// route cross-checked by a plain breadth-first search written here; the whole-graph search and
// its shared list; connectivity; the nearest open node; isolated nodes; conversions.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "WayNodeTest.h"

namespace vg::home::test {
namespace {

using Ids = std::vector<int>;

// Compares routes with a hand-written table and measures them again with an independent
// breadth-first search. CrossCheck cuts a route into the part inside the start building, the part
// between buildings and the part inside the end building, and asks Distance for the fewest links
// of each. Both helpers dereference `manager`, which is null until a test assigns it from Load.
// Closed nodes and cached building tables live in the manager and carry over from one search to
// the next within a test.
class WayNodeSearchTest : public WayNodeTest {
 protected:
  // Fewest authored links from any id of `from` to any id of `to`, walking only over ids that
  // `allowed` accepts (the seeds included); -1 when unreachable.
  int Distance(const Ids& from, const Ids& to, const std::function<bool(int)>& allowed) {
    // The map doubles as the visited set: emplace fails for an id seen before, so each id is
    // queued once and cycles end.
    std::unordered_map<int, int> depth;
    Ids queue;
    for (int id : from) {
      if (allowed(id) && depth.emplace(id, 0).second) queue.push_back(id);
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
      // Copied out of the vector, because push_back below may move its elements. Ids leave the
      // queue in order of depth, so the first goal met is a nearest one, and a seed that is itself
      // a goal gives 0.
      const int k = queue[head];
      if (std::find(to.begin(), to.end(), k) != to.end()) return depth[k];
      for (int n : manager->GetNodeById(k)->neighbors) {
        // The record is tested before `allowed`, since the predicates passed in may dereference
        // the node.
        if (manager->GetNodeById(n) && allowed(n) && depth.emplace(n, depth[k] + 1).second) queue.push_back(n);
      }
    }
    return -1;
  }

  // A route is a walk over authored links through open nodes (its start may be closed), and
  // each of its parts is as short as a plain search finds: the part inside the start building,
  // the part between the buildings (from the nearest entrance, over open primary nodes), the
  // part inside the end building.
  void CrossCheck(const Ids& route) {
    ASSERT_FALSE(route.empty());
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
      const Ids& links = manager->GetNodeById(route[i])->neighbors;
      EXPECT_NE(std::find(links.begin(), links.end(), route[i + 1]), links.end())
          << route[i] << " -> " << route[i + 1] << " is no authored link";
      EXPECT_FALSE(manager->GetNodesIsBlocked(route[i + 1])) << route[i + 1];
    }
    const int startBuilding = manager->GetNodeById(route.front())->bId;
    const int endBuilding = manager->GetNodeById(route.back())->bId;
    // The test for a positive id keeps nodes outside buildings from counting as one building,
    // which would swallow the part between the buildings.
    auto inBuilding = [&](int id, int building) { return building > 0 && manager->GetNodeById(id)->bId == building; };
    // For 101 to 305 with nothing closed, `first` stops at index 3 (node 105) and `last` at 16
    // (node 301), leaving 13 links between the buildings. For 102, 103, 104 both end at 2, because
    // `last` may not pass `first`.
    std::size_t first = 0, last = route.size() - 1;
    while (first + 1 < route.size() && inBuilding(route[first + 1], startBuilding)) ++first;
    while (last > first && inBuilding(route[last - 1], endBuilding)) --last;
    auto open = [&](int building) {
      return [this, building](int id) {
        return !manager->GetNodesIsBlocked(id) && manager->GetNodeById(id)->bId == building;
      };
    };
    if (startBuilding > 0) {
      // The start is admitted even when closed, since a route may leave a closed node inside a
      // building; the nodes after it must be open.
      EXPECT_EQ(Distance({route.front()}, {route[first]}, [&](int id) {
                  return id == route.front() || open(startBuilding)(id);
                }),
                static_cast<int>(first));
    }
    // Skipped when both ends share a building, as the check above has then measured the whole
    // route.
    if (endBuilding > 0 && last > first) {
      EXPECT_EQ(Distance({route[last]}, {route.back()}, open(endBuilding)), static_cast<int>(route.size() - 1 - last));
    }
    if (startBuilding > 0 || endBuilding > 0) {
      const auto* startVirtual = manager->VirtualNodes().Find(startBuilding);
      const auto* endVirtual = manager->VirtualNodes().Find(endBuilding);
      // An end outside buildings stands for itself; a building is represented by all its
      // entrances, so the nearest pair counts. For a route within one building both sets are equal
      // and the distance is 0, matching last - first, as long as one entrance is open.
      const Ids from = startVirtual ? (*startVirtual)->entranceNodes : Ids{route.front()};
      const Ids to = endVirtual ? (*endVirtual)->entranceNodes : Ids{route.back()};
      const int outer = Distance(from, to, [&](int id) {
        const WayNodePtr node = manager->GetNodeById(id);
        // Secondary nodes are barred here: going through 19 would cut the way from 16 to 17 from
        // three links (by 20 and 21) to two.
        return !manager->GetNodesIsBlocked(id) && !node->isSecondary;
      });
      EXPECT_EQ(outer, static_cast<int>(last - first)) << "the part between the buildings";
    } else {
      // With both ends outside buildings the secondary nodes do count, so 16 to 18 goes through 19
      // in three links.
      EXPECT_EQ(Distance({route.front()}, {route.back()}, [&](int id) {
                  return id == route.front() || !manager->GetNodesIsBlocked(id);
                }),
                static_cast<int>(route.size() - 1));
    }
  }

  WayNodePathManager* manager = nullptr;
};

struct RouteCase {
  const char* name;
  int start, end;
  Ids closed;
  std::optional<Ids> route;
  std::string line;  // an error line the search writes, or empty
};

TEST_F(WayNodeSearchTest, FindPathIdSyncRoutes) {
  manager = &Load();
  const Ids bridge{31, 32, 33, 15};
  // The nearer door is chosen by the part between the buildings, not by the whole route: from 101,
  // leaving by 105 takes 13 outer links against 14, though the full route has 18 links against 16.
  // A closed start is accepted inside a building (102) but refused outside (13), and start equals
  // end answers even for a closed node.
  const std::vector<RouteCase> cases{
      // First: any later search inside building 1 caches its table, which is not membership-tested.
      {"inside one building from a node that is neither inside nor a door", 106, 104, {}, std::nullopt,
       "Start or end node not in building 1: 106, 104"},
      {"cross-building, from the nearer door and through the inside", 101, 305, {},
       Ids{101, 102, 103, 105, 12, 13, 14, 31, 32, 33, 15, 16, 20, 21, 17, 18, 301, 304, 305}, ""},
      {"cross-building with the nearer door closed", 101, 305, {105},
       Ids{101, 11, 12, 13, 14, 31, 32, 33, 15, 16, 20, 21, 17, 18, 301, 304, 305}, ""},
      {"cross-building through the one-way door link", 202, 303, {}, Ids{202, 205, 206, 306, 305, 303}, ""},
      {"cross-building over a closed bridge", 101, 203, bridge, std::nullopt, ""},
      {"to a building node", 11, 305, {}, Ids{11, 12, 13, 14, 31, 32, 33, 15, 16, 20, 21, 17, 18, 301, 304, 305}, ""},
      {"from a building node", 305, 11, {}, Ids{305, 304, 301, 18, 17, 21, 20, 16, 15, 33, 32, 31, 14, 13, 12, 11}, ""},
      {"outside buildings the secondary shortcut counts", 16, 18, {}, Ids{16, 19, 17, 18}, ""},
      {"secondary start refused towards a building", 19, 305, {}, std::nullopt,
       "Start point 19 is secondary but primary required"},
      {"secondary end refused from a building", 305, 19, {}, std::nullopt, "End point 19 is secondary but primary required"},
      {"inside one building", 102, 104, {}, Ids{102, 103, 104}, ""},
      {"inside one building from a closed start", 102, 104, {102}, Ids{102, 103, 104}, ""},
      {"closed start outside buildings", 13, 11, {13}, std::nullopt, ""},
      {"closed end", 11, 13, {13}, std::nullopt, ""},
      {"from a building without a virtual node: the plain search", 901, 11, {}, std::nullopt,
       "Virtual node not found for building: 9 , nodeId:901"},
      {"between buildings, one without a virtual node", 901, 305, {}, std::nullopt,
       "Virtual nodes not found for buildings: 9 or 3 , startNode :901, endNode:305"},
      {"unknown id", 11, 999, {}, std::nullopt, "Invalid node IDs: 11->999"},
      {"start equals end", 11, 11, {11}, Ids{11}, ""},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Closed nodes and the log are reset for each row, but cached building tables are not, which
    // is why the order of the rows matters.
    manager->ClearAllNodesBlockedState();
    for (int id : c.closed) manager->UpdateBlockedNodes(id, true);
    logs->Clear();
    const std::optional<IdList> route = manager->FindPathIdSync(c.start, c.end);
    EXPECT_EQ(route, c.route);
    if (route && route->size() > 1) CrossCheck(*route);
    if (!c.line.empty()) EXPECT_EQ(logs->Count(c.line), 1) << ::testing::PrintToString(logs->Messages());
  }
}

TEST_F(WayNodeSearchTest, ABuildingTableOnceCachedIsNotMembershipTested) {
  manager = &Load();
  EXPECT_EQ(manager->FindPathIdSync(106, 104), std::nullopt);
  EXPECT_EQ(logs->Count("Start or end node not in building 1: 106, 104"), 1);
  // A refused search must not leave a table behind, or the next one would skip the membership
  // test.
  EXPECT_FALSE(manager->IsBuildingTableCached(1));
  EXPECT_EQ(manager->FindPathIdSync(102, 104), (Ids{102, 103, 104}));
  ASSERT_TRUE(manager->IsBuildingTableCached(1));
  logs->Clear();
  // The answer is the same as before the table was cached, so the log is what shows that the
  // search took the other way.
  EXPECT_EQ(manager->FindPathIdSync(106, 104), std::nullopt);
  EXPECT_FALSE(logs->Contains("not in building")) << "the cached table is searched, silently";
}

TEST_F(WayNodeSearchTest, BeforeLoadingSearchesReport) {
  Package();
  WayNodePathManager* early = WayNodePathManager::Instance();
  EXPECT_EQ(early->FindPathIdSync(11, 12), std::nullopt);
  EXPECT_EQ(early->FindPathIdSyncFullPath(11, 12), nullptr);
  EXPECT_FALSE(early->IsConnected(11, 12));
  EXPECT_TRUE(logs->Contains("Pathfinding data not loaded"));
  // Blocking needs no graph. With no links to follow, the nearest-node query gives back the closed
  // id itself, so its result does not prove that the node is open.
  early->UpdateBlockedNodes(5, true);
  EXPECT_EQ(early->GetNearestNeighborNode(5), 5);
  EXPECT_TRUE(early->CheckIsAcnodeById(5));
  EXPECT_EQ(early->ConvertIdsToPositions({11}), nullptr);
}

TEST_F(WayNodeSearchTest, FullPathSearchesTheWholeTableIntoTheSharedList) {
  manager = &Load();
  // 2 is the virtual node of building 2 and joins its entrances 201 and 206. Unlike
  // FindPathIdSync, this search leaves such ids in its result.
  const IdListPtr first = manager->FindPathIdSyncFullPath(201, 306);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, (Ids{201, 2, 206, 306})) << "virtual ids are walked through; ties follow the table order";
  const IdListPtr second = manager->FindPathIdSyncFullPath(11, 13);
  EXPECT_EQ(second, first) << "the same list object";
  EXPECT_EQ(*first, (Ids{11, 12, 13}));
  // The two searches disagree on a target with no links of its own: FindPathIdSync follows 41 to
  // 42, while the full search finds nothing.
  EXPECT_EQ(manager->FindPathIdSyncFullPath(13, 42), nullptr) << "42 lists no neighbour";
  EXPECT_EQ(manager->FindPathIdSync(13, 42), (Ids{13, 41, 42}));
  // Equal ends give a list apart from the shared one.
  const IdListPtr single = manager->FindPathIdSyncFullPath(12, 12);
  EXPECT_NE(single, first);
  EXPECT_EQ(*single, (Ids{12}));
}

TEST_F(WayNodeSearchTest, Connectivity) {
  manager = &Load();
  struct Case {
    int a, b;
    Ids closed;
    bool connected;
  };
  // Two nodes of one building count as connected even with 103 closed between them, so true does
  // not promise an open route there. Closing 18 cuts 16 off from building 3, because the way in to
  // 301 passes through it.
  const std::vector<Case> cases{
      {102, 104, {103}, true},  // one building: no search
      {102, 203, {}, true},
      {102, 203, {31, 32, 33}, false},
      {11, 13, {12}, false},
      {305, 16, {}, true},
      {16, 305, {18}, false},
      {11, 999, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " ~ " << c.b);
    manager->ClearAllNodesBlockedState();
    for (int id : c.closed) manager->UpdateBlockedNodes(id, true);
    EXPECT_EQ(manager->IsConnected(c.a, c.b), c.connected);
  }
}

TEST_F(WayNodeSearchTest, NearestOpenNodeAndIsolatedNodes) {
  manager = &Load();
  EXPECT_EQ(manager->GetNearestNeighborNode(13), 13);
  manager->UpdateBlockedNodes(13, true);
  // 12 and 14 are both open and next to 13; 12 comes first in its list.
  EXPECT_EQ(manager->GetNearestNeighborNode(13), 12);
  EXPECT_FALSE(manager->CheckIsAcnodeById(13));
  for (int id : {105, 103, 12}) manager->UpdateBlockedNodes(id, true);
  // The answer may thus be a virtual id, so a caller that needs a real node has to check it.
  EXPECT_EQ(manager->GetNearestNeighborNode(105), 1) << "the building's virtual id is open";
  manager->UpdateBlockedNodes(901, true);
  // With nothing open to be found, the query falls back to the id it was given, closed or not, and
  // logs it.
  EXPECT_EQ(manager->GetNearestNeighborNode(901), 901);
  EXPECT_TRUE(logs->Contains("没有找到附近的连通点, NodeId = 901"));
  EXPECT_TRUE(manager->CheckIsAcnodeById(901)) << "an empty entry";
  manager->UpdateBlockedNodes(23, true);
  // The neighbours decide, not the node's own state: 23 is closed here but 22 is still open.
  // Closing 22 as well turns the answer.
  EXPECT_FALSE(manager->CheckIsAcnodeById(23));
  manager->UpdateBlockedNodes(22, true);
  EXPECT_TRUE(manager->CheckIsAcnodeById(23));
  EXPECT_FALSE(manager->CheckIsAcnodeById(11));
}

TEST_F(WayNodeSearchTest, Conversions) {
  manager = &Load();
  const PositionListPtr positions = manager->ConvertIdsToPositions({11, 12});
  ASSERT_NE(positions, nullptr);
  EXPECT_EQ(*positions, (std::vector<engine::Vector3>{{0, 0, -2}, {2, 0, -2}}));
  // One unknown id voids the whole conversion instead of giving a shorter list.
  EXPECT_EQ(manager->ConvertIdsToPositions({11, 999}), nullptr);
  EXPECT_TRUE(logs->Contains("Missing node in path: 999"));
  // A 0 ends the list early, so of these three ids only 31 is converted; the count passed in is an
  // upper bound.
  const std::int32_t ids[] = {31, 0, 32};
  const PositionListPtr world = manager->ConvertToWorldPositions(ids, 3);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(*world, (std::vector<engine::Vector3>{{8, 0.5f, -2}}));
  EXPECT_EQ(manager->ConvertToWorldPositions(ids + 1, 2), nullptr) << "no position before the 0";
  // An unknown id discards the position already found for 31, unlike the 0, which keeps what came
  // before it.
  const std::int32_t unknown[] = {31, 999};
  EXPECT_EQ(manager->ConvertToWorldPositions(unknown, 2), nullptr);
  EXPECT_TRUE(logs->Contains("Node ID 999 not found in graph data!"));
  // Each id is followed by a space, the last one included.
  EXPECT_EQ(manager->logPath(Ids{1, 2}, "demo"), "1 2 ");
  EXPECT_TRUE(logs->Contains("demo path: 1 2 "));
  EXPECT_EQ(manager->logPath(std::nullopt, "demo"), "");
}

}  // namespace
}  // namespace vg::home::test
