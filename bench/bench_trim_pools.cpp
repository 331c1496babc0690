// AssetManager::TrimPools over 2 000 generic pools: half shared text assets nobody uses any more,
// half scene-object pools with two idle instances each, their last uses spread over 20 frames.
// Nanoseconds per call, with the pools rebuilt outside the timed region after every call.
//   large target: walks about 80 % of the pools (shrinks and releases them)
//   small target: the copy and sort of the pool list plus the first few pools

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "assets/manager/AssetManager.h"
#include "assets/manager/TrimPools.h"
#include "support/AssetBenchRuntime.h"

namespace {

using vg::assets::AssetManager;

constexpr int kPoolCount = 2000;
constexpr int kIdlePerNodePool = 2;
constexpr std::int64_t kTextBytes = 512;
constexpr std::int64_t kNodeBytes = 4096;
// Every byte the pools hold: half text assets, half node pools.
constexpr std::int64_t kAllBytes =
    kPoolCount / 2 * kTextBytes + kPoolCount / 2 * kIdlePerNodePool * kNodeBytes;

// Keys longer than the small-string buffer, as real asset keys are.
std::string TextKey(int i) { return "bench/config/localisation_table_" + std::to_string(i); }
std::string NodeKey(int i) { return "bench/ui/windows/inventory_slot_" + std::to_string(i); }

// A runtime with one default package of 1 000 text assets and 1 000 node templates, every load
// finishing at once.
class Fixture {
 public:
  Fixture() : m_Assets("trim_pools", Manifest(), Bundle()) {}

  // Brings every pool back to its idle state (pools the trim released are made again), with the
  // last uses spread over 20 frames; then a frame carries out the destructions of the last trim.
  void Rebuild() {
    for (int i = 0; i < kPoolCount / 2; ++i) {
      if (i % 100 == 0) m_Assets.runtime().RunFrame();
      AssetManager::LoadAssetAsync<vg::engine::TextAsset>(TextKey(i))->Recycle();
      auto first = AssetManager::GetPoolScenode(NodeKey(i));
      auto second = AssetManager::GetPoolScenode(NodeKey(i));
      first->Recycle();
      second->Recycle();
    }
    m_Assets.runtime().RunFrame();
  }

 private:
  static std::string Manifest() {
    std::string manifest = R"({"version": "1", "bundles": [{"name": "bench.bundle", "group": ""}],
      "assets": [)";
    for (int i = 0; i < kPoolCount / 2; ++i) {
      manifest += std::string(i == 0 ? "" : ",") + R"({"location": ")" + TextKey(i) +
                  R"(", "bundle": "bench.bundle", "type": "TextAsset", "memorySize": )" +
                  std::to_string(kTextBytes) + R"(, "test": {"frames": 0}},)" +
                  R"({"location": ")" + NodeKey(i) +
                  R"(", "bundle": "bench.bundle", "type": "ScenodeTemplate", "memorySize": )" +
                  std::to_string(kNodeBytes) + R"(, "test": {"frames": 0}})";
    }
    return manifest + "]}";
  }
  static std::string Bundle() {
    std::string bundle = R"({"assets": {)";
    for (int i = 0; i < kPoolCount / 2; ++i) {
      bundle += std::string(i == 0 ? "" : ",") + "\"" + TextKey(i) + R"(": {"m_Text": "t"}, ")" +
                NodeKey(i) + R"(": {"name": "Slot"})";
    }
    return bundle + "}}";
  }

  vg::bench::AssetBenchRuntime m_Assets;
};

void BM_TrimPools(benchmark::State& state) {
  Fixture fixture;
  const std::int64_t target = state.range(0);
  std::int64_t released = 0;
  int walked = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Rebuild();
    state.ResumeTiming();
    vg::assets::PoolTrimResult result =
        AssetManager::TrimPools(vg::assets::PoolTrimRequest(target, 1));
    released += result.EstimatedReleasedBytes;
    walked = result.ScannedPoolCount;
  }
  benchmark::DoNotOptimize(released);
  state.counters["pools_walked"] = walked;
}
BENCHMARK(BM_TrimPools)
    ->ArgName("target")
    ->Arg(kAllBytes * 8 / 10)
    ->Arg(16 * 1024)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
