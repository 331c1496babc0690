// The memory manager's per-frame driver when nothing is due: a configured component between two
// continuous unloads, no clean running, the asset manager not ready for daily UI sessions. Beside
// it, a whole frame with and without the component.

#include <benchmark/benchmark.h>

#include "assets/AssetTypes.h"
#include "assets/memory/MemoryStartUp.h"
#include "assets/memory/RuntimeMemorySystemMono.h"
#include "core/CoreTypes.h"
#include "engine/loop/Runtime.h"
#include "engine/memory/MemoryCounters.h"
#include "engine/packages/PackageSystem.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"

namespace {

using namespace vg;

// A configured manager whose first continuous unload has run, so the next is 5 s away.
assets::RuntimeMemorySystemMono* MakeIdleManager(engine::Runtime& runtime, engine::FakeClock& clock) {
  core::RegisterCoreTypes();
  assets::RegisterAssetTypes();
  engine::MemoryCounters::SetSystemUsedMemorySource([] { return std::int64_t{100} << 20; });
  auto package = engine::PackageSystem::Get().CreatePackage("BenchPackage");  // not initialised
  auto startUp = engine::Object::Create<assets::MemoryStartUp>();
  auto node = engine::Scenode::Create(assets::RuntimeMemorySystemMono::kGameObjectName);
  auto* mono = node->AddComponent<assets::RuntimeMemorySystemMono>();
  mono->Configure(startUp.Get());
  mono->SetThreshold(0.55f, 0.8f, 0.9f);
  assets::RuntimeMemorySystemMono::Services services = mono->GetServices();
  services.packages = [package] { return std::vector<std::shared_ptr<engine::AssetPackage>>{package}; };
  mono->SetServices(std::move(services));
  for (int i = 0; i < 40; ++i) {
    clock.Advance(1.0 / 30.0);
    runtime.RunFrame();
  }
  return mono;
}

void BM_IdleDriver(benchmark::State& state) {
  engine::FakeClock clock;
  engine::ScopedClock scoped(clock);
  engine::Runtime runtime;
  assets::RuntimeMemorySystemMono* mono = MakeIdleManager(runtime, clock);
  if (mono->IsContinuousQexUnloading() || mono->IsRoutineCleaning()) {
    state.SkipWithError("the manager is not idle");
    return;
  }
  engine::Behaviour& driver = *mono;  // the engine's per-frame hook
  for (auto _ : state) {
    driver.Update();
  }
}
BENCHMARK(BM_IdleDriver);

void BM_FrameWithIdleManager(benchmark::State& state) {
  engine::FakeClock clock;
  engine::ScopedClock scoped(clock);
  engine::Runtime runtime;
  MakeIdleManager(runtime, clock);
  for (auto _ : state) {
    clock.Advance(1e-6);  // stays inside the continuous unload's interval
    runtime.RunFrame();
  }
}
BENCHMARK(BM_FrameWithIdleManager);

void BM_FrameWithoutManager(benchmark::State& state) {
  engine::FakeClock clock;
  engine::ScopedClock scoped(clock);
  engine::Runtime runtime;
  for (auto _ : state) {
    clock.Advance(1e-6);
    runtime.RunFrame();
  }
}
BENCHMARK(BM_FrameWithoutManager);

}  // namespace
