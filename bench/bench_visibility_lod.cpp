// The visibility scheduler's frame: 20 000 components of intervals 1..30 against one camera,
// the camera still and turning a little every frame, beside a tight loop of the same plane-box
// tests (the boxes the frame tests, against six planes computed once). Counters: heap
// allocations per frame (must be 0) and boxes tested per frame.
//
// The frame count stays where the set-up left it, so each iteration tests the same buckets;
// the reference tests exactly as many boxes.
//
// Ends with each measured benchmark's time over its reference's (run it with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true for medians).

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "support/AllocationCounter.h"
#include "support/RatioMain.h"
#include "worldrender/sprites/VisibilityLOD.h"
#include "worldrender/sprites/VisibilityLODRuntime.h"

namespace {

using namespace vg;
using engine::Vector3;
using worldrender::VisibilityLOD;
using worldrender::VisibilityLODRuntime;

constexpr int kComponents = 20000;

struct LodWorld {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  engine::Ref<engine::Scenode> cameraNode;
  engine::Camera* camera = nullptr;
  std::vector<VisibilityLOD*> lods;

  LodWorld() {
    engine::Random::InitState(20000);
    cameraNode = engine::Scenode::Create("Main Camera");
    cameraNode->SetTag("MainCamera");
    cameraNode->SetPosition({100, 60, -40});
    cameraNode->SetRotation(engine::Quaternion::Euler(35, 0, 0));
    camera = cameraNode->AddComponent<engine::Camera>();
    for (int i = 0; i < kComponents; ++i) {
      engine::Ref<engine::Scenode> node = engine::Scenode::Create("Tower");
      node->SetPosition({static_cast<float>(i % 200), 0, static_cast<float>(i / 200) * 2.0f});
      VisibilityLOD* lod = node->AddComponent<VisibilityLOD>();
      lod->checkInterval = i % 30 + 1;
      lods.push_back(lod);
    }
    // Two turns of every interval move each component into its bucket and warm the caches.
    for (int f = 0; f < 60; ++f) {
      clock.Advance(1.0 / 30.0);
      runtime.RunFrame();
    }
  }
  std::int64_t Tests() const {
    std::int64_t total = 0;
    for (const VisibilityLOD* lod : lods) total += lod->testCount();
    return total;
  }
};

void Measure(benchmark::State& state, bool moving) {
  LodWorld world;
  VisibilityLODRuntime::ProcessFrame();
  float yaw = 0;
  const std::int64_t testsBefore = world.Tests();
  const long long before = bench::Allocations();
  for (auto _ : state) {
    if (moving) {
      yaw = yaw > 20 ? -20 : yaw + 0.5f;
      world.cameraNode->SetRotation(engine::Quaternion::Euler(35, yaw, 0));
    }
    VisibilityLODRuntime::ProcessFrame();
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before) / iterations);
  state.counters["tests_per_frame"] = benchmark::Counter(static_cast<double>(world.Tests() - testsBefore) / iterations);
}

void BM_LodFrameStatic(benchmark::State& state) { Measure(state, false); }
BENCHMARK(BM_LodFrameStatic)->Unit(benchmark::kMicrosecond);

void BM_LodFrameMoving(benchmark::State& state) { Measure(state, true); }
BENCHMARK(BM_LodFrameMoving)->Unit(benchmark::kMicrosecond);

void BM_LodPlaneBoxLoop(benchmark::State& state) {
  LodWorld world;
  // The boxes one scheduler frame tests.
  std::vector<std::int64_t> counts;
  for (const VisibilityLOD* lod : world.lods) counts.push_back(lod->testCount());
  VisibilityLODRuntime::ProcessFrame();
  std::vector<engine::Bounds> boxes;
  for (std::size_t i = 0; i < world.lods.size(); ++i) {
    if (world.lods[i]->testCount() != counts[i]) boxes.push_back(world.lods[i]->WorldBounds());
  }
  int visible = 0;
  for (auto _ : state) {
    const std::array<engine::Plane, 6> planes = engine::GeometryUtility::CalculateFrustumPlanes(*world.camera);
    for (const engine::Bounds& box : boxes) visible += engine::GeometryUtility::TestPlanesAABB(planes, box) ? 1 : 0;
    benchmark::DoNotOptimize(visible);
  }
  state.counters["tests_per_frame"] = static_cast<double>(boxes.size());
}
BENCHMARK(BM_LodPlaneBoxLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_LodFrameStatic", "BM_LodPlaneBoxLoop"}, {"BM_LodFrameMoving", "BM_LodPlaneBoxLoop"})
