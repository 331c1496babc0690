// Grid A* on a 512 x 512 home grid, 1 000 seeded queries per iteration, beside a textbook A*
// (a priority queue with lazy deletion and hash maps, all allocated per query). Both read the
// same cells through the grid's IsRoad and use the same heuristic. The grid A* reuses its pool
// and heaps: after the warm-up a search allocates nothing (allocs_per_iter).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <queue>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/time/Clock.h"
#include "home/grid/AStarPathFinding.h"
#include "home/grid/CityGridManager.h"
#include "support/AllocationCounter.h"
#include "support/RatioMain.h"

namespace vg {
namespace {

using engine::Vector2Int;
using home::grid::AStarPathFinding;
using home::grid::CityGridManager;

constexpr int kSize = 512;
constexpr int kQueries = 1000;

struct Query {
  Vector2Int start;
  Vector2Int end;
};

// Roads on every fourth row and column, plus 40 % of the other cells: many routes, detours.
struct RoadGrid {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  std::shared_ptr<CityGridManager> grid;
  std::vector<Query> queries;

  RoadGrid() {
    grid = CityGridManager::CreateInstance(CityGridManager::HomeSceneGridKey, kSize, 1, {});
    std::mt19937 random(20261229);
    std::uniform_int_distribution<int> percent(0, 99);
    const int half = kSize / 2;
    for (int x = 0; x < kSize; ++x) {
      for (int y = 0; y < kSize; ++y) {
        const bool lattice = x % 4 == 0 || y % 4 == 0;
        if (lattice || percent(random) < 40) grid->SetCell(x, y, static_cast<int>(CityGridManager::GridType::FreeRoad));
      }
    }
    std::uniform_int_distribution<int> line(0, kSize / 4 - 1);
    for (int i = 0; i < kQueries; ++i) {
      queries.push_back({{line(random) * 4 - half, line(random) * 4 - half},
                         {line(random) * 4 - half, line(random) * 4 - half}});
    }
  }
};

RoadGrid& Fixture() {
  static RoadGrid s_Grid;
  return s_Grid;
}

// The textbook form: open set as a priority queue of (f, cell) with stale entries skipped,
// g scores, parents and the closed set in hash maps made per query.
int TextbookAStar(const CityGridManager& grid, Vector2Int start, Vector2Int end) {
  const auto key = [](Vector2Int c) { return (static_cast<long long>(c.x) << 32) ^ static_cast<unsigned>(c.y); };
  const auto h = [&](Vector2Int c) { return 10 * (std::abs(c.x - end.x) + std::abs(c.y - end.y)); };
  using Entry = std::pair<int, Vector2Int>;
  const auto later = [](const Entry& a, const Entry& b) { return a.first > b.first; };
  std::priority_queue<Entry, std::vector<Entry>, decltype(later)> open(later);
  std::unordered_map<long long, int> g;
  std::unordered_map<long long, long long> parent;
  std::unordered_set<long long> closed;
  g[key(start)] = 0;
  open.push({h(start), start});
  while (!open.empty()) {
    const Vector2Int c = open.top().second;
    open.pop();
    if (!closed.insert(key(c)).second) continue;
    if (c == end) return g[key(c)];
    const int gc = g[key(c)];
    for (const Vector2Int n : {Vector2Int{c.x - 1, c.y}, Vector2Int{c.x, c.y - 1}, Vector2Int{c.x, c.y + 1},
                               Vector2Int{c.x + 1, c.y}}) {
      if (!grid.IsRoad(n.x, n.y) || closed.count(key(n)) != 0) continue;
      auto found = g.find(key(n));
      if (found != g.end() && found->second <= gc + 10) continue;
      g[key(n)] = gc + 10;
      parent[key(n)] = key(c);
      open.push({gc + 10 + h(n), n});
    }
  }
  return -1;
}

void BM_GridAStar(benchmark::State& state) {
  RoadGrid& fixture = Fixture();
  AStarPathFinding& astar = AStarPathFinding::Instance();
  for (const Query& q : fixture.queries) astar.FindPath(*fixture.grid, q.start, q.end, 0);  // warm-up
  long long reached = 0;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    for (const Query& q : fixture.queries) {
      bool arrived = false;
      benchmark::DoNotOptimize(astar.FindPath(*fixture.grid, q.start, q.end, 0, &arrived));
      reached += arrived ? 1 : 0;
    }
  }
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
  state.counters["reached"] = benchmark::Counter(static_cast<double>(reached) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GridAStar)->Unit(benchmark::kMillisecond);

void BM_TextbookAStar(benchmark::State& state) {
  RoadGrid& fixture = Fixture();
  long long reached = 0;
  for (auto _ : state) {
    for (const Query& q : fixture.queries) reached += TextbookAStar(*fixture.grid, q.start, q.end) >= 0 ? 1 : 0;
  }
  state.counters["reached"] = benchmark::Counter(static_cast<double>(reached) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TextbookAStar)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vg

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_GridAStar", "BM_TextbookAStar"})
