// Way-node routes: FindPathIdSync between seeded pairs of road nodes on a generated home graph of
// 10 000 nodes (a 100 x 90 road grid and 50 buildings of 20 nodes, each with two doors on the
// road), beside a plain breadth-first search over the same links (vector adjacency, flat visited
// and parent arrays) that finds the same routes. Goal: at most 1.5x the plain search.
//
//   bench_home_waynodes --benchmark_enable_random_interleaving --benchmark_repetitions=9

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/loop/Runtime.h"
#include "home/HomeServices.h"
#include "home/waynodes/WayNodePathManager.h"
#include "support/AssetBenchRuntime.h"
#include "support/RatioMain.h"

namespace {

using namespace vg;
using home::WayNodePathManager;

// Builds one graph in memory and searches it in two ways. The records from MakeGraph reach the
// manager as JSON, through Bundle and Manifest, and go straight into PlainBfs. Their link order
// decides which of several equally short routes PlainBfs returns, so changing it on one side alone
// can make the routes differ. BM_FindPathIdSync waits for the manager's data and compares 50
// routes with PlainBfs before it starts timing. Both benchmarks walk the same seeded pairs in the
// same order and start over after the last.
constexpr int kWidth = 100, kHeight = 90, kBuildings = 50, kBuildingNodes = 20;
// kInside equals the BuildInsideNode flag in the type table that Bundle writes; kLand shares no
// bit with any flag there.
constexpr int kInside = 1, kLand = 16;

// Road ids run from 10000 to 18999 and building ids from 100100 to 105019, so they cannot collide.
// A larger grid or more than 100 nodes per building would need wider spacing.
int RoadId(int x, int y) { return 10000 + y * kWidth + x; }
int BuildingNodeId(int building, int k) { return 100000 + building * 100 + k; }

// The generated graph: records in authored order (id, links, road flags, building, secondary).
struct GraphNode {
  int id;
  std::vector<int> links;
  int cFlags;
  int bId;
  bool secondary;
};

std::vector<GraphNode> MakeGraph() {
  std::vector<GraphNode> nodes;
  std::unordered_map<int, std::size_t> at;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      GraphNode node{RoadId(x, y), {}, kLand, 0, false};
      // Links go in as left, right, lower y, higher y, leaving out neighbours beyond the edge.
      // Door links are appended later, so they come last.
      if (x > 0) node.links.push_back(RoadId(x - 1, y));
      if (x + 1 < kWidth) node.links.push_back(RoadId(x + 1, y));
      if (y > 0) node.links.push_back(RoadId(x, y - 1));
      if (y + 1 < kHeight) node.links.push_back(RoadId(x, y + 1));
      // Taken before the push, when the size is still the index this node will get.
      at[node.id] = nodes.size();
      nodes.push_back(std::move(node));
    }
  }
  // The moduli keep both doors on the grid: x is 2..97, so x + 2 is at most 99, and y is 1..88.
  // Building 1 gets x = 39, y = 54, with its doors at columns 39 and 41.
  for (int b = 1; b <= kBuildings; ++b) {
    // Doors at two road cells of one row; the inside is a chain from door to door.
    const int x = (b * 37) % (kWidth - 4) + 2, y = (b * 53) % (kHeight - 2) + 1;
    const int doorA = BuildingNodeId(b, 0), doorB = BuildingNodeId(b, 1);
    nodes.push_back({doorA, {RoadId(x, y), BuildingNodeId(b, 2)}, kLand, b, false});
    nodes.push_back({doorB, {RoadId(x + 2, y), BuildingNodeId(b, kBuildingNodes - 1)}, kLand, b, false});
    // Nodes 2 to 19 form the chain: node 2 links back to doorA and node 19 on to doorB. Crossing a
    // building takes 21 links where the road takes 2, so a shortest route between road nodes never
    // goes through one, though a search may still visit the inside.
    for (int k = 2; k < kBuildingNodes; ++k) {
      std::vector<int> links{k == 2 ? doorA : BuildingNodeId(b, k - 1)};
      links.push_back(k + 1 < kBuildingNodes ? BuildingNodeId(b, k + 1) : doorB);
      nodes.push_back({BuildingNodeId(b, k), links, kInside, b, true});
    }
    // The doors already link to the road; these add the way back, without which no search from the
    // road could enter a building.
    nodes[at[RoadId(x, y)]].links.push_back(doorA);
    nodes[at[RoadId(x + 2, y)]].links.push_back(doorB);
  }
  return nodes;
}

std::string Bundle(const std::vector<GraphNode>& graph) {
  nlohmann::json nodes = nlohmann::json::array();
  for (const GraphNode& n : graph) {
    nodes.push_back({{"id", n.id}, {"neighbors", n.links}, {"cFlags", n.cFlags}, {"bId", n.bId},
                     {"isSecondary", n.secondary}});
  }
  nlohmann::json types = {{"wayNodeRoadTypeList",
                           {{{"wayNodeRoadType", "BuildInsideNode"}, {"flag", kInside}},
                            {{"wayNodeRoadType", "BuildOutsideNode"}, {"flag", 2}},
                            {{"wayNodeRoadType", "BridgeRoadNode"}, {"flag", 4}},
                            {{"wayNodeRoadType", "SeaRoadNode"}, {"flag", 8}}}},
                          {"wayNodeFunctionTypeList",
                           {{{"wayNodeFunctionType", "MonsterAttackBuild"}, {"flag", 0x100}},
                            {{"wayNodeFunctionType", "MonsterAttackBridge"}, {"flag", 0x200}},
                            {{"wayNodeFunctionType", "Repair"}, {"flag", 0x400}},
                            {{"wayNodeFunctionType", "BeAttack"}, {"flag", 0x800}}}}};
  return nlohmann::json{{"assets",
                         {{WayNodePathManager::kTypeDataKey, types}, {WayNodePathManager::kGraphDataKey, {{"nodes", nodes}}}}}}
      .dump();
}

// Locations and bundle name must match what Bundle writes: both use the manager's two key
// constants, so the asset entries stay in step.
std::string Manifest() {
  return nlohmann::json{{"version", "1"},
                        {"bundles", {{{"name", "bench.bundle"}, {"group", ""}}}},
                        {"assets",
                         {{{"location", WayNodePathManager::kTypeDataKey}, {"bundle", "bench.bundle"}, {"type", "WayNodeTypeData"}},
                          {{"location", WayNodePathManager::kGraphDataKey},
                           {"bundle", "bench.bundle"},
                           {"type", "WayNodeGraphData"}}}}}
      .dump();
}

// Start and end are drawn independently and may coincide; PlainBfs then returns a route of one
// node.
std::vector<std::pair<int, int>> SeededPairs() {
  std::mt19937 random(20261229);
  std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1);
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < 1000; ++i) pairs.emplace_back(RoadId(x(random), y(random)), RoadId(x(random), y(random)));
  return pairs;
}

// The plain search: dense indexes, vector adjacency in the same link order, flat arrays.
class PlainBfs {
 public:
  // All ids are indexed before any link is translated, because links point forward too: the first
  // road node already names its right neighbour. A link to an unknown id makes at() throw.
  explicit PlainBfs(const std::vector<GraphNode>& graph) {
    for (std::size_t i = 0; i < graph.size(); ++i) m_Index[graph[i].id] = static_cast<int>(i);
    m_Ids.reserve(graph.size());
    for (const GraphNode& n : graph) {
      m_Ids.push_back(n.id);
      std::vector<int> links;
      for (int id : n.links) links.push_back(m_Index.at(id));
      m_Links.push_back(std::move(links));
    }
    m_Visited.assign(graph.size(), 0);
    m_Parent.assign(graph.size(), -1);
  }

  // Breadth-first search that returns the ids from start to end, both included, or an empty vector
  // if end is not reached. From 10000 to 10101, node 10001 is queued before 10100 and claims 10101
  // first, so the route is 10000, 10001, 10101.
  std::vector<int> Route(int startId, int endId) {
    const int start = m_Index.at(startId), end = m_Index.at(endId);
    // A node counts as visited when its entry equals the current stamp, so a new query needs no
    // clearing of the array. When the counter wraps to 0, old stamps could match again, so the
    // array is reset and counting restarts at 1.
    if (++m_Stamp == 0) {
      std::fill(m_Visited.begin(), m_Visited.end(), 0);
      m_Stamp = 1;
    }
    m_Queue.clear();
    m_Queue.push_back(start);
    m_Visited[start] = m_Stamp;
    m_Parent[start] = -1;
    for (std::size_t head = 0; head < m_Queue.size(); ++head) {
      const int k = m_Queue[head];
      if (k == end) break;
      for (int n : m_Links[k]) {
        if (m_Visited[n] == m_Stamp) continue;
        // Marked when queued, not when taken out, so a node enters the queue at most once and
        // keeps the first parent that found it.
        m_Visited[n] = m_Stamp;
        m_Parent[n] = k;
        m_Queue.push_back(n);
      }
    }
    std::vector<int> route;
    // Must come before the walk back: the parent of an unreached node may be left over from an
    // earlier query.
    if (m_Visited[end] != m_Stamp) return route;
    for (int at = end; at != -1; at = m_Parent[at]) route.push_back(m_Ids[at]);
    std::reverse(route.begin(), route.end());
    return route;
  }

 private:
  std::unordered_map<int, int> m_Index;
  std::vector<int> m_Ids;
  std::vector<std::vector<int>> m_Links;
  std::vector<std::uint32_t> m_Visited;
  std::vector<int> m_Parent;
  std::vector<int> m_Queue;
  std::uint32_t m_Stamp = 0;
};

void BM_FindPathIdSync(benchmark::State& state) {
  const std::vector<GraphNode> graph = MakeGraph();
  bench::AssetBenchRuntime runtime("home_waynodes", Manifest(), Bundle(graph));
  home::RegisterHomeServices();
  WayNodePathManager* manager = WayNodePathManager::Instance();
  // Loading may need some frames, so up to five are run before giving up.
  for (int i = 0; i < 5 && !manager->IsHaveData(); ++i) runtime.runtime().RunFrame();
  if (!manager->IsHaveData()) {
    state.SkipWithError("the generated graph did not load");
    return;
  }
  const auto pairs = SeededPairs();
  PlainBfs plain(graph);
  // Runs untimed. A missing result is compared as an empty route, so both sides may agree that
  // there is none.
  for (std::size_t i = 0; i < 50; ++i) {
    if (manager->FindPathIdSync(pairs[i].first, pairs[i].second).value_or(std::vector<int>{}) !=
        plain.Route(pairs[i].first, pairs[i].second)) {
      state.SkipWithError("the two searches disagree on a route");
      return;
    }
  }
  std::size_t next = 0;
  std::size_t links = 0;
  for (auto _ : state) {
    const auto& [from, to] = pairs[next];
    next = (next + 1) % pairs.size();
    auto route = manager->FindPathIdSync(from, to);
    // Adds route sizes, so it counts nodes, not links: a route over 3 links adds 4. kAvgIterations
    // later divides the sum by the iterations.
    links += route ? route->size() : 0;
    benchmark::DoNotOptimize(route);
  }
  state.counters["route_nodes"] = benchmark::Counter(static_cast<double>(links), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindPathIdSync)->UseRealTime();

void BM_PlainBfs(benchmark::State& state) {
  const std::vector<GraphNode> graph = MakeGraph();
  // Built outside the loop, so the timed calls reuse its arrays and queue; only the returned route
  // is a new vector.
  PlainBfs plain(graph);
  const auto pairs = SeededPairs();
  std::size_t next = 0;
  std::size_t links = 0;
  for (auto _ : state) {
    const auto& [from, to] = pairs[next];
    next = (next + 1) % pairs.size();
    auto route = plain.Route(from, to);
    links += route.size();
    benchmark::DoNotOptimize(route);
  }
  state.counters["route_nodes"] = benchmark::Counter(static_cast<double>(links), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainBfs)->UseRealTime();

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_FindPathIdSync", "BM_PlainBfs"})
