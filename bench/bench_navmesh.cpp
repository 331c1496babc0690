// Island path queries: 10 000 NavMeshPathfinder::FindPath calls between seeded points of the
// navigation fixture (land with a wall, joined water; every pair joined, so no warning is
// logged), beside Detour called directly for the same answer: the same snapping searches, the
// same filter over all areas, the same polygon and corner buffers, and the corners copied into a
// new list. Goal: at most 1.1x Detour.
//
//   bench_navmesh --benchmark_enable_random_interleaving --benchmark_repetitions=9

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cmath>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "core/CoreTypes.h"
#include "engine/loop/Runtime.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshWorld.h"
#include "island/navmesh/NavMeshPathfinder.h"
#include "support/NavMeshFixture.h"
#include "support/RatioMain.h"

namespace {

using namespace vg;
using engine::Vector3;

constexpr int kQueries = 10000;

// Points on the land and the water, clear of the wall.
std::vector<std::pair<Vector3, Vector3>> SeededPairs() {
  std::mt19937 random(46);
  std::uniform_real_distribution<float> x(1.0f, 29.0f);
  std::uniform_real_distribution<float> z(1.0f, 9.0f);
  auto point = [&] {
    for (;;) {
      const Vector3 p(x(random), 0.0f, z(random));
      if (p.x < 8.0f || p.x > 12.0f || p.z < 4.0f) return p;
    }
  };
  std::vector<std::pair<Vector3, Vector3>> pairs;
  for (int i = 0; i < kQueries; ++i) pairs.emplace_back(point(), point());
  return pairs;
}

// The same steps as the path finder, on Detour alone.
class DirectDetour {
 public:
  explicit DirectDetour(const dtNavMesh& mesh) { m_Query.init(&mesh, 4096); }

  std::optional<std::vector<Vector3>> FindPath(Vector3 from, Vector3 to) {
    float start[3];
    float end[3];
    if (!Snap(from, start)) return std::nullopt;
    const Vector3 probe(to.x, from.y, to.z);
    if (!Snap(probe, end)) return std::nullopt;
    const float extents[3] = {0.5f, 1.0f, 0.5f};
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float a[3];
    float b[3];
    m_Query.findNearestPoly(start, extents, &m_Filter, &startRef, a);
    m_Query.findNearestPoly(end, extents, &m_Filter, &endRef, b);
    if (startRef == 0 || endRef == 0) return std::nullopt;
    int count = 0;
    if (dtStatusFailed(m_Query.findPath(startRef, endRef, a, b, &m_Filter, m_Polys, &count, 256)) ||
        count == 0) {
      return std::nullopt;
    }
    float goal[3] = {b[0], b[1], b[2]};
    if (m_Polys[count - 1] != endRef) m_Query.closestPointOnPoly(m_Polys[count - 1], b, goal, nullptr);
    int corners = 0;
    m_Query.findStraightPath(a, goal, m_Polys, count, m_Corners, nullptr, nullptr, &corners, 256);
    std::vector<Vector3> out;
    out.reserve(static_cast<std::size_t>(corners));
    for (int i = 0; i < corners; ++i) out.emplace_back(m_Corners[i * 3], m_Corners[i * 3 + 1], m_Corners[i * 3 + 2]);
    return out;
  }

 private:
  bool Snap(Vector3 p, float* out) {
    const float extents[3] = {2.0f, 2.0f, 2.0f};
    dtPolyRef ref = 0;
    if (dtStatusFailed(m_Query.findNearestPoly(&p.x, extents, &m_Filter, &ref, out)) || ref == 0) return false;
    const float dx = out[0] - p.x;
    const float dy = out[1] - p.y;
    const float dz = out[2] - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= 2.0f;
  }

  dtNavMeshQuery m_Query;
  dtQueryFilter m_Filter;  // every area: include all flags, as the engine's filter of mask -1
  dtPolyRef m_Polys[256];
  float m_Corners[256 * 3];
};

// The types are registered before the runtime is made.
struct Registered {
  Registered() { core::RegisterCoreTypes(); }
};

struct Fixture : Registered {
  Fixture() {
    data = engine::Object::Create<engine::NavMeshData>();
    ok = data->Load(test::NavMeshFixtureSource(), {}, {test::kNavMeshFixtureWater}) &&
         engine::NavMesh::AddNavMeshData(*data);
  }
  engine::Runtime runtime;
  engine::Ref<engine::NavMeshData> data;
  bool ok = false;
};

template <class Find>
void RunQueries(benchmark::State& state, Find&& find) {
  const auto pairs = SeededPairs();
  std::size_t corners = 0;
  for (auto _ : state) {
    for (const auto& [from, to] : pairs) {
      auto path = find(from, to);
      corners += path ? path->size() : 0;
      benchmark::DoNotOptimize(path);
    }
  }
  state.counters["corners_per_query"] =
      benchmark::Counter(static_cast<double>(corners) / kQueries, benchmark::Counter::kAvgIterations);
}

void BM_FindPath(benchmark::State& state) {
  Fixture fixture;
  if (!fixture.ok) {
    state.SkipWithError("the fixture did not bake");
    return;
  }
  const island::NavMeshPathfinder& finder = island::NavMeshPathfinder::Instance();
  RunQueries(state, [&](Vector3 a, Vector3 b) { return finder.FindPath(a, b); });
}
BENCHMARK(BM_FindPath)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DetourDirect(benchmark::State& state) {
  Fixture fixture;
  if (!fixture.ok) {
    state.SkipWithError("the fixture did not bake");
    return;
  }
  DirectDetour detour(engine::NavMeshWorld::Current().mesh()->navMesh());
  // Same answers first: the two sides must do the same work.
  const island::NavMeshPathfinder& finder = island::NavMeshPathfinder::Instance();
  for (const auto& [from, to] : SeededPairs()) {
    if (finder.FindPath(from, to) != detour.FindPath(from, to)) {
      state.SkipWithError("the two sides disagree on a path");
      return;
    }
  }
  RunQueries(state, [&](Vector3 a, Vector3 b) { return detour.FindPath(a, b); });
}
BENCHMARK(BM_DetourDirect)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_FindPath", "BM_DetourDirect"})
