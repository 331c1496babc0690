// Cost of the main thread's per-frame dispatcher drain: idle, and while other threads post.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/threading/MainThreadDispatcher.h"

namespace {

using vg::engine::MainThreadDispatcher;

void BM_DrainIdle(benchmark::State& state) {
  MainThreadDispatcher dispatcher;
  std::size_t ran = 0;
  for (auto _ : state) {
    ran += dispatcher.Drain();
    benchmark::DoNotOptimize(ran);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrainIdle);

// state.range(0) producer threads post small actions as fast as they can while the benchmark
// thread drains; items are the actions run. The backlog is capped so memory stays bounded.
void BM_DrainContended(benchmark::State& state) {
  constexpr std::int64_t kMaxBacklog = 100000;
  MainThreadDispatcher dispatcher;
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> posted{0};
  std::atomic<std::int64_t> executed{0};
  std::vector<std::thread> producers;
  for (int i = 0; i < state.range(0); ++i) {
    producers.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) {
        if (posted.load(std::memory_order_relaxed) - executed.load(std::memory_order_relaxed) >
            kMaxBacklog) {
          std::this_thread::yield();
          continue;
        }
        posted.fetch_add(1, std::memory_order_relaxed);
        dispatcher.Post([&executed] { executed.fetch_add(1, std::memory_order_relaxed); });
      }
    });
  }
  std::int64_t ran = 0;
  for (auto _ : state) ran += static_cast<std::int64_t>(dispatcher.Drain());
  stop = true;
  for (auto& producer : producers) producer.join();
  dispatcher.Drain();
  state.SetItemsProcessed(ran);
}
BENCHMARK(BM_DrainContended)->Arg(1)->Arg(4)->UseRealTime();

}  // namespace
