// Warm pooled loads: a GetPoolScenode/Recycle cycle on a pool with an idle instance, and a
// LoadAssetAsync/Recycle cycle of a resident text asset. Nanoseconds and allocations per
// iteration after warm-up; the one allocation left is the handle itself (each call returns a new
// shared handle).

#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "assets/AssetTypes.h"
#include "assets/manager/AssetManager.h"
#include "core/CoreTypes.h"
#include "engine/loop/Runtime.h"
#include "engine/packages/PackageSystem.h"
#include "engine/storage/DataFolders.h"

namespace {

using vg::assets::AssetManager;

// Keys longer than the small-string buffer, so a key built per call would show up.
constexpr const char* kNodeKey = "bench/ui/windows/inventory_slot_item";
constexpr const char* kTextKey = "bench/config/localisation_table_text";

void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A runtime with one default package holding the two assets, every load finishing at once.
class Fixture {
 public:
  Fixture() {
    m_Dir = std::filesystem::temp_directory_path() /
            ("vg_bench_asset_pools_" + std::to_string(::getpid()));
    const auto package = m_Dir / "content/packages/DefaultPackage";
    Write(package / "manifest.json", std::string(R"({"version": "1",
      "bundles": [{"name": "bench.bundle", "group": ""}],
      "assets": [
        {"location": ")") + kNodeKey + R"(", "bundle": "bench.bundle", "type": "ScenodeTemplate",
         "memorySize": 4096, "test": {"frames": 0}},
        {"location": ")" + kTextKey + R"(", "bundle": "bench.bundle", "type": "TextAsset",
         "memorySize": 512, "test": {"frames": 0}}]})");
    Write(package / "bench.bundle", std::string(R"({"assets": {")") + kNodeKey +
                                        R"(": {"name": "Slot", "children": [{"name": "Icon"}]}, ")" +
                                        kTextKey + R"(": {"m_Text": "hello"}}})");
    vg::engine::DataFolders::SetContentPath((m_Dir / "content").string());
    vg::engine::DataFolders::SetPersistentDataPath((m_Dir / "data").string());
    vg::core::RegisterCoreTypes();
    vg::assets::RegisterAssetTypes();
    m_Runtime = std::make_unique<vg::engine::Runtime>();
    vg::engine::PackageSystem::Get().CreatePackage("DefaultPackage")->InitializeAsync();
    AssetManager::Init();
  }
  ~Fixture() {
    AssetManager::Clear();
    m_Runtime.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_Dir, ignored);
  }

 private:
  std::filesystem::path m_Dir;
  std::unique_ptr<vg::engine::Runtime> m_Runtime;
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
