// The patch task runner's main-thread action queue: 4 worker threads report progress at a
// realistic rate (a 64 KiB chunk at 5 MiB/s is one report every ~12 ms per transfer; here each
// producer reports every 1 ms) while the main thread drains once per frame. The time per drain is
// what a frame pays; beside it, a drain of an idle queue.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "startup/patch/PatchDownloadManager.h"

namespace {

using vg::startup::KR::MainThreadActionQueue;

void DrainUnderFourProducers(benchmark::State& state) {
  MainThreadActionQueue queue;
  std::atomic<bool> stop{false};
  std::atomic<long> ran{0};
  std::vector<std::thread> producers;
  for (int i = 0; i < 4; ++i) {
    producers.emplace_back([&] {
      while (!stop.load()) {
        queue.Push([&ran, progress = std::int64_t{65536}] { ran += progress > 0 ? 1 : 0; });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));  // one frame of reports piles up
    state.ResumeTiming();
    benchmark::DoNotOptimize(queue.Drain());
  }
  stop = true;
  for (auto& producer : producers) producer.join();
  state.counters["actions_per_drain"] = benchmark::Counter(static_cast<double>(ran.load()) / state.iterations());
}

void DrainIdle(benchmark::State& state) {
  MainThreadActionQueue queue;
  for (auto _ : state) benchmark::DoNotOptimize(queue.Drain());
}

BENCHMARK(DrainUnderFourProducers)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(DrainIdle);

}  // namespace
