// One late update of the floating objects: 5 000 floating objects, with 0 or 100 centre-of-mass
// changes per frame, through the job chain (complete the last chain, apply the dirty set,
// schedule the three jobs, wait for them) on 1, 2, 4 and 8 job workers, beside a scalar loop of
// the same formula on one thread (world centre, mean wave height, world y written). The main
// thread's share of the chain (everything up to the scheduled chain, without the wait) is the
// counter main_us; allocs is the heap allocations per frame after warm-up.
// Goals: with one worker at most 1.2x the loop; the time falls with the workers, at 8 at least
// 4x faster than the loop.
//
//   bench_ocean_floaters --benchmark_enable_random_interleaving --benchmark_repetitions=9

#include <benchmark/benchmark.h>

#include <chrono>
#include <span>
#include <thread>
#include <vector>

#include "engine/jobs/JobWorkers.h"
#include "engine/loop/Runtime.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "island/ocean/BuoyantObject.h"
#include "island/ocean/GerstnerWavesJobs.h"
#include "support/AllocationCounter.h"
#include "support/RatioMain.h"

namespace {

using namespace vg;
using engine::Vector3;
using island::BuildWaveBuoyancy;
using island::BuoyantObject;
using island::GerstnerWavesJobs;

constexpr int kFloaters = 5000;
constexpr int kWarmUpFrames = 3;
constexpr float kWater = 1.5f;

const BuildWaveBuoyancy kWaves[] = {{0.3f, 341.0f, 11.0f, 0.1f},
                                    {0.3f, 402.5f, 47.0f, 0.5f},
                                    {0.3f, 377.0f, 98.0f, 0.9f},
                                    {0.3f, 290.0f, 160.0f, 1.2f}};

struct Sea {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  engine::NativeArray<BuildWaveBuoyancy> waves{std::span<const BuildWaveBuoyancy>(kWaves),
                                               engine::Allocator::Persistent};
  std::vector<BuoyantObject*> floaters;
  std::vector<engine::Scenode*> nodes;
  std::vector<Vector3> centres;  // the scalar loop's copy of the centres
  float time = 0.0f;
  int frame = 0;

  explicit Sea(int workers) {
    if (workers > 0) runtime.Extension<engine::JobWorkers>().SetWorkerCount(workers);
    GerstnerWavesJobs::Init();
    for (int i = 0; i < kFloaters; ++i) {
      engine::Scenode* node = engine::Scenode::Create("Floater").Get();
      node->SetPosition(Vector3(static_cast<float>(i % 100) * 3.0f, 0,
                                static_cast<float>(i / 100) * 3.0f));
      node->SetRotation(engine::Quaternion::Euler(0, static_cast<float>(i % 360), 0));
      BuoyantObject* floater = node->AddComponent<BuoyantObject>();
      floater->SetCenterOfMass(Vector3(0.2f, 0.5f, 0));
      floaters.push_back(floater);
      nodes.push_back(node);
      centres.push_back(floater->centerOfMass());
    }
  }
  ~Sea() { GerstnerWavesJobs::Cleanup(); }

  // Moves the centres of `changes` objects far enough to count as changed.
  void ChangeCentres(int changes) {
    const float y = frame % 2 == 0 ? 0.8f : 0.5f;
    for (int i = 0; i < changes; ++i) {
      const std::size_t at = static_cast<std::size_t>((frame * 37 + i * 47) % kFloaters);
      floaters[at]->SetCenterOfMass(Vector3(0.2f, y, 0));
      centres[at] = Vector3(0.2f, y, 0);
    }
  }

  void ChainFrame(int changes, double& mainSeconds) {
    ChangeCentres(changes);
    time += 1.0f / 30.0f;
    ++frame;
    const auto start = std::chrono::steady_clock::now();
    GerstnerWavesJobs::Update(waves, time, kWater);
    mainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    GerstnerWavesJobs::Complete();
  }

  void ScalarFrame(int changes) {
    ChangeCentres(changes);
    time += 1.0f / 30.0f;
    ++frame;
    const std::span<const BuildWaveBuoyancy> wave(kWaves);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      engine::Scenode* node = nodes[i];
      const Vector3 centre = node->localToWorldMatrix().MultiplyPoint3x4(centres[i]);
      Vector3 position = node->position();
      position.y = GerstnerWavesJobs::WaveHeight(wave, centre.x, centre.z, time, centre.y) -
                   centres[i].y + kWater;
      node->SetPosition(position);
    }
    benchmark::ClobberMemory();
  }
};

void BM_FloatersChain(benchmark::State& state) {
  Sea sea(static_cast<int>(state.range(0)));
  const int changes = static_cast<int>(state.range(1));
  double mainSeconds = 0.0;
  for (int i = 0; i < kWarmUpFrames; ++i) sea.ChainFrame(changes, mainSeconds);
  mainSeconds = 0.0;
  const long long before = bench::Allocations();
  for (auto _ : state) sea.ChainFrame(changes, mainSeconds);
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs"] = static_cast<double>(bench::Allocations() - before) / frames;
  state.counters["main_us"] = mainSeconds * 1e6 / frames;
  state.counters["workers"] = sea.runtime.Extension<engine::JobWorkers>().WorkerCount();
  state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_ScalarFloaters(benchmark::State& state) {
  Sea sea(0);
  const int changes = static_cast<int>(state.range(1));
  for (int i = 0; i < kWarmUpFrames; ++i) sea.ScalarFrame(changes);
  const long long before = bench::Allocations();
  for (auto _ : state) sea.ScalarFrame(changes);
  state.counters["allocs"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}

// Arguments: workers, centre changes per frame. The loop takes the same pairs (its worker count
// is unused) so that each chain run has its reference.
void FloaterArgs(benchmark::internal::Benchmark* b) {
  for (const int changes : {0, 100}) {
    for (const int workers : {1, 2, 4, 8}) b->Args({workers, changes});
  }
}
BENCHMARK(BM_FloatersChain)->Apply(FloaterArgs)->UseRealTime();
BENCHMARK(BM_ScalarFloaters)->Apply(FloaterArgs)->UseRealTime();

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_FloatersChain", "BM_ScalarFloaters"})
