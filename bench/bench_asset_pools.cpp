// Warm pooled loads: a GetPoolScenode/Recycle cycle on a pool with an idle instance, and a
// LoadAssetAsync/Recycle cycle of a resident text asset. Nanoseconds and allocations per
// iteration after warm-up; the one allocation left is the handle itself (each call returns a new
// shared handle).

#include <benchmark/benchmark.h>

#include <string>

#include "assets/manager/AssetManager.h"
#include "support/AllocationCounter.h"
#include "support/AssetBenchRuntime.h"

namespace {

using vg::assets::AssetManager;

// Keys longer than the small-string buffer, so a key built per call would show up.
constexpr const char* kNodeKey = "bench/ui/windows/inventory_slot_item";
constexpr const char* kTextKey = "bench/config/localisation_table_text";

// A runtime with one default package holding the two assets, every load finishing at once.
class Fixture {
 public:
  Fixture()
      : m_Assets("asset_pools",
                 std::string(R"({"version": "1",
      "bundles": [{"name": "bench.bundle", "group": ""}],
      "assets": [
        {"location": ")") + kNodeKey + R"(", "bundle": "bench.bundle", "type": "ScenodeTemplate",
         "memorySize": 4096, "test": {"frames": 0}},
        {"location": ")" + kTextKey + R"(", "bundle": "bench.bundle", "type": "TextAsset",
         "memorySize": 512, "test": {"frames": 0}}]})",
                 std::string(R"({"assets": {")") + kNodeKey +
                     R"(": {"name": "Slot", "children": [{"name": "Icon"}]}, ")" + kTextKey +
                     R"(": {"m_Text": "hello"}}})") {}

 private:
  vg::bench::AssetBenchRuntime m_Assets;
};

void ReportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(vg::bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_GetPoolScenodeRecycleWarm(benchmark::State& state) {
  Fixture fixture;
  for (int i = 0; i < 16; ++i) AssetManager::GetPoolScenode(kNodeKey)->Recycle();
  const long long before = vg::bench::Allocations();
  for (auto _ : state) {
    auto handle = AssetManager::GetPoolScenode(kNodeKey);
    benchmark::DoNotOptimize(handle.get());
    handle->Recycle();
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_GetPoolScenodeRecycleWarm);

void BM_LoadTextAssetResident(benchmark::State& state) {
  Fixture fixture;
  // One handle keeps the text resident, as a reader of configuration would.
  auto resident = AssetManager::LoadAssetAsync<vg::engine::TextAsset>(kTextKey);
  for (int i = 0; i < 16; ++i) AssetManager::LoadAssetAsync<vg::engine::TextAsset>(kTextKey)->Recycle();
  std::size_t length = 0;
  const long long before = vg::bench::Allocations();
  for (auto _ : state) {
    auto handle = AssetManager::LoadAssetAsync<vg::engine::TextAsset>(
        kTextKey, [&length](const auto& h) { length += h->Result()->text().size(); });
    handle->Recycle();
  }
  benchmark::DoNotOptimize(length);
  ReportAllocations(state, before);
  resident->Recycle();
}
BENCHMARK(BM_LoadTextAssetResident);

}  // namespace
