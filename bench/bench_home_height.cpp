// The home ground's height service and height following.
// - 10^6 GetHeightMapYPadding lookups at seeded random points of a 256 x 256 map (a tenth of
//   them outside the square), beside the same lookups on a raw float array (the same lattice
//   index, no object, no bounds test). Goal: at most 1.5x the raw lookups.
// - One frame of height following with 4 000 followers riding 40 floating bodies (every follower's
//   height collected, the transform job scheduled and completed), beside a scalar loop writing the
//   same heights; allocs is the heap allocations per frame after warm-up (the follower buffers
//   are persistent; the job system's own per-job records are what remains).
//
//   bench_home_height --benchmark_enable_random_interleaving --benchmark_repetitions=9

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "home/HomeServices.h"
#include "home/height/HeightFollowsObj.h"
#include "home/height/HightMapDBManager.h"
#include "home/units/FollowTransformHeightComp.h"
#include "support/AllocationCounter.h"
#include "support/RatioMain.h"

namespace {

using namespace vg;
using engine::Vector3;

// Times two home services, each beside a plain loop doing the same work. The lookup pair builds a
// Ground, which hands a generated height map to the service, and both benchmarks sum heights over
// the same seeded points. The following pair builds a Riders scene whose bodies move before each
// frame; one benchmark leaves the writing to HeightFollowsObj, the other destroys it and writes
// the heights itself. Each fixture is built before the timed loop, with its fake clock and runtime
// declared ahead of the objects its constructor creates.
constexpr int kSide = 256;
constexpr float kRadius = 100.0f, kMaxHeight = 6.0f;
constexpr int kLookups = 1000000;
constexpr int kFollowers = 4000, kBodies = 40, kWarmUpFrames = 3;

// The fixed seed gives both lookup benchmarks the same points. Coordinates run from -110 to 110,
// so some points fall off the map and exercise the outside case.
std::vector<Vector3> Points() {
  std::mt19937 random(20261229);
  std::uniform_real_distribution<float> coordinate(-kRadius * 1.1f, kRadius * 1.1f);
  std::vector<Vector3> points(kLookups);
  for (Vector3& p : points) p = Vector3(coordinate(random), 0, coordinate(random));
  return points;
}

// Members are built in declaration order and destroyed in reverse, so scoped must stay below the
// clock it refers to, and map and service must stay below runtime.
struct Ground {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  engine::Ref<home::HeightMapData> map;
  home::HightMapDBManager service;
  std::vector<Vector3> points = Points();

  Ground() {
    home::RegisterHomeServices();
    map = engine::Object::Create<home::HeightMapData>();
    map->radius = kRadius;
    map->resolution = kSide;
    map->maxHeight = kMaxHeight;
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < kSide * kSide; ++k) {
      // The unsigned product wraps modulo 2^32 and its top 16 bits become the sample. k = 1 gives
      // 0x9E3779B1, so the sample is 0x9E37, stored low byte first as 0x37, 0x9E.
      const auto sample = static_cast<std::uint16_t>((k * 2654435761u) >> 16);
      bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(sample >> 8));
    }
    engine::Ref<engine::TextAsset> asset = engine::Object::Create<engine::TextAsset>();
    asset->m_Bytes.data = bytes;
    map->heightMapBytes.asset = asset;
    service.OnDataLoadCompleted(map);
  }
};

void BM_GetHeightMapYPadding(benchmark::State& state) {
  Ground ground;
  for (auto _ : state) {
    float sum = 0.0f;
    for (const Vector3& p : ground.points) sum += ground.service.GetHeightMapYPadding(p);
    // Using the sum keeps the compiler from dropping the lookups as dead code.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_RawFloatArray(benchmark::State& state) {
  Ground ground;
  const std::vector<float> heights = ground.map->NormalizedHeights();
  const float* raw = heights.data();
  for (auto _ : state) {
    float sum = 0.0f;
    for (const Vector3& p : ground.points) {
      // Maps -100..100 onto columns 0..255: x = 0 gives 127.5, so column 127. floor matters just
      // outside the edge: x = -100.1 gives about -0.13 and must become -1, while a bare cast would
      // make it 0, a column inside the map.
      const int xi = static_cast<int>(std::floor((p.x + kRadius) / (kRadius + kRadius) * (kSide - 1)));
      const int zi = static_cast<int>(std::floor((p.z + kRadius) / (kRadius + kRadius) * (kSide - 1)));
      const bool inside = xi >= 0 && xi < kSide && zi >= 0 && zi < kSide;
      sum += inside ? raw[xi + kSide * zi] : 0.0f;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

struct Riders {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  std::vector<engine::Scenode*> bodies;
  std::vector<home::FollowTransformHeightComp*> followers;
  int frame = 0;

  Riders() {
    home::RegisterHomeServices();
    engine::Scenode::Create("HomeScene")->AddComponent<home::HeightFollowsObj>();
    for (int b = 0; b < kBodies; ++b) {
      bodies.push_back(engine::Scenode::Create("Body").Get());
      bodies.back()->SetPosition(Vector3(static_cast<float>(b) * 10.0f, 0, 0));
    }
    for (int i = 0; i < kFollowers; ++i) {
      engine::Scenode* node = engine::Scenode::Create("Unit").Get();
      // Units stand 100 to a row: unit 250 is at x = 50, z = 2 and rides body 250 % 40 = 10. Each
      // body carries 100 followers.
      node->SetPosition(Vector3(static_cast<float>(i % 100), 0, static_cast<float>(i / 100)));
      auto* follower = node->AddComponent<home::FollowTransformHeightComp>();
      follower->followHeightOffset = 0.25f;
      follower->SetTargetTransform(bodies[static_cast<std::size_t>(i % kBodies)]);
      followers.push_back(follower);
    }
  }
  // Each body runs 0.1 rad ahead of the one before it on the same sine, so heights differ between
  // bodies and keep changing from frame to frame.
  void Bob() {
    ++frame;
    for (std::size_t b = 0; b < bodies.size(); ++b) {
      bodies[b]->SetPosition(Vector3(static_cast<float>(b) * 10.0f, std::sin(0.1f * static_cast<float>(frame + b)), 0));
    }
  }
  // The bodies move first so that the frame sees their new heights. CompleteJob keeps the end of
  // the job inside the timed call; without it, work could slip past the measurement.
  void JobFrame() {
    Bob();
    clock.Advance(1.0 / 30.0);
    runtime.RunFrame();
    home::HeightFollowsObj::CompleteJob();
  }
  // Repeats JobFrame's body motion, clock step and RunFrame, so that shared frame cost weighs on
  // both sides of the ratio.
  void ScalarFrame() {
    Bob();
    clock.Advance(1.0 / 30.0);
    runtime.RunFrame();
    for (home::FollowTransformHeightComp* follower : followers) {
      engine::Scenode* node = follower->node();
      const Vector3 p = node->position();
      node->SetPosition(Vector3(p.x, follower->GetHeight(), p.z));
    }
  }
};

void BM_HeightFollowJob(benchmark::State& state) {
  Riders riders;
  for (int i = 0; i < kWarmUpFrames; ++i) riders.JobFrame();
  // Read after the warm-up, so buffers that grow in the first three frames stay out of the count.
  const long long before = bench::Allocations();
  for (auto _ : state) riders.JobFrame();
  state.counters["allocs"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}

void BM_ScalarHeightFollow(benchmark::State& state) {
  Riders riders;
  engine::Object::Destroy(home::HeightFollowsObj::Instance());  // the loop alone writes
  for (int i = 0; i < kWarmUpFrames; ++i) riders.ScalarFrame();
  const long long before = bench::Allocations();
  for (auto _ : state) riders.ScalarFrame();
  state.counters["allocs"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_GetHeightMapYPadding)->UseRealTime();
BENCHMARK(BM_RawFloatArray)->UseRealTime();
// Wall time also counts the main thread's wait for job work, which its CPU time would miss.
BENCHMARK(BM_HeightFollowJob)->UseRealTime();
BENCHMARK(BM_ScalarHeightFollow)->UseRealTime();

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_GetHeightMapYPadding", "BM_RawFloatArray"},
                              {"BM_HeightFollowJob", "BM_ScalarHeightFollow"})
