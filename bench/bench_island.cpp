// Chunk streaming of the island: a 1000-frame flight over the 2 x 2 area layout (a pitched camera
// crossing all four areas and the gaps, turning as it goes), one area-of-interest update per
// frame in each mode, beside a brute force that tests all 144 chunk boxes against the six frustum
// planes every frame and diffs the visible set with the previous frame's. Counters: heap
// allocations per update (must be 0) and chunk calls (enters plus exits) per flight.
//
// The frame number is stepped by hand so that each update runs its scan exactly once and no
// other frame work is timed.
//
// Ends with each mode's time over the brute force's (run it with
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true for medians).

#include <benchmark/benchmark.h>

#include <array>
#include <bitset>
#include <cmath>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "island/aoi/IslandAOIController.h"
#include "support/AllocationCounter.h"
#include "support/RatioMain.h"

namespace {

using namespace vg;
using engine::Vector3;
using island::IslandAOIController;

constexpr int kFrames = 1000;

struct Pose {
  Vector3 position;
  engine::Quaternion rotation;
};

struct Flight {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  engine::Ref<engine::Scenode> cameraNode;
  engine::Camera* camera = nullptr;
  std::vector<Pose> poses;

  Flight() {
    cameraNode = engine::Scenode::Create("Main Camera");
    cameraNode->SetTag("MainCamera");
    camera = cameraNode->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.0f);
    for (int i = 0; i < kFrames; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(kFrames - 1);
      // Out over the four areas and back, a little off the diagonal.
      const float s = t < 0.5f ? t * 2.0f : 2.0f - t * 2.0f;
      const Vector3 ground{-30.0f + 220.0f * s, 0.0f, -20.0f + 200.0f * s + 25.0f * std::sin(t * 19.0f)};
      poses.push_back({ground + Vector3(0, 35.0f, -20.0f), engine::Quaternion::Euler(60.0f, 15.0f * std::sin(t * 11.0f), 0.0f)});
    }
  }
  void Place(int frame) {
    const Pose& pose = poses[static_cast<std::size_t>(frame)];
    cameraNode->SetPositionAndRotation(pose.position, pose.rotation);
    ++runtime.TimeData().frameCount;
  }
};

void Measure(benchmark::State& state, IslandAOIController::AOIMode mode) {
  Flight flight;
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Areas");
  IslandAOIController* aoi = node->AddComponent<IslandAOIController>();
  aoi->m_Mode = mode;
  long long calls = 0;
  aoi->OnChunkEnter = [&calls](int, int) { ++calls; };
  aoi->OnChunkExit = [&calls](int, int) { ++calls; };
  for (int f = 0; f < kFrames; ++f) {  // warm-up flight
    flight.Place(f);
    aoi->UpdateAOI();
  }
  calls = 0;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) {
      flight.Place(f);
      aoi->UpdateAOI();
    }
    benchmark::DoNotOptimize(calls);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["allocs_per_update"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before) / (iterations * kFrames));
  state.counters["calls_per_flight"] = benchmark::Counter(static_cast<double>(calls) / iterations);
}

void BM_StreamingViewport(benchmark::State& state) { Measure(state, IslandAOIController::AOIMode::Viewport); }
BENCHMARK(BM_StreamingViewport)->Unit(benchmark::kMicrosecond);
void BM_StreamingCenterGrid(benchmark::State& state) { Measure(state, IslandAOIController::AOIMode::CenterGrid); }
BENCHMARK(BM_StreamingCenterGrid)->Unit(benchmark::kMicrosecond);
void BM_StreamingFrustumBounds(benchmark::State& state) { Measure(state, IslandAOIController::AOIMode::FrustumBounds); }
BENCHMARK(BM_StreamingFrustumBounds)->Unit(benchmark::kMicrosecond);

// Every chunk box against the six planes, every frame, then the diff with the last frame's set.
void BM_StreamingBruteForce(benchmark::State& state) {
  Flight flight;
  std::array<engine::Bounds, 144> boxes;
  for (int slot = 0; slot < 144; ++slot) {
    const int area = slot / 36;
    const int chunk = slot % 36;
    boxes[static_cast<std::size_t>(slot)] = engine::Bounds(
        {static_cast<float>(area % 2) * 100.0f + static_cast<float>(chunk % 6) * 10.0f + 5.0f, 0.0f,
         static_cast<float>(area / 2) * 100.0f + static_cast<float>(chunk / 6) * 10.0f + 5.0f},
        {10.0f, 0.01f, 10.0f});
  }
  std::bitset<144> previous;
  long long calls = 0;
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) {
      flight.Place(f);
      const std::array<engine::Plane, 6> planes = engine::GeometryUtility::CalculateFrustumPlanes(*flight.camera);
      std::bitset<144> visible;
      for (std::size_t slot = 0; slot < boxes.size(); ++slot) {
        if (engine::GeometryUtility::TestPlanesAABB(planes, boxes[slot])) visible.set(slot);
      }
      calls += static_cast<long long>((visible & ~previous).count() + (previous & ~visible).count());
      previous = visible;
    }
    benchmark::DoNotOptimize(calls);
  }
  state.counters["calls_per_flight"] = benchmark::Counter(static_cast<double>(calls) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StreamingBruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_StreamingViewport", "BM_StreamingBruteForce"},
                              {"BM_StreamingCenterGrid", "BM_StreamingBruteForce"},
                              {"BM_StreamingFrustumBounds", "BM_StreamingBruteForce"})
