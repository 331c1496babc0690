// The root object forwarding frames to idle systems, beside a frame with no root at all.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/CoreTypes.h"
#include "core/startup/GameManager.h"
#include "core/startup/SystemStartup.h"
#include "engine/loop/Runtime.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/DataFolders.h"
#include "engine/time/Clock.h"

namespace {

using namespace vg;

// Adds nothing to the base class, so the benchmark measures the forwarding rather than any work in
// the systems.
class IdleSystem : public core::SystemBase {};

// Creates a new idle system on each call. The settings files refer to this class by the name
// \"IdleStartup\", under which the benchmark registers it.
class IdleStartup : public core::SystemStartup {
 public:
  engine::Ref<core::SystemBase> CreateSystem(core::GameManager&) override {
    return engine::Object::Create<IdleSystem>();
  }
};

// A content folder with the build settings and `systems` Awake-phase start-ups.
std::string MakeContent(int systems) {
  namespace fs = std::filesystem;
  // The count is part of the folder name, so 50 systems use vgbench-root-50 and runs with other
  // counts don't mix their files.
  std::string root = (fs::temp_directory_path() / ("vgbench-root-" + std::to_string(systems))).string();
  fs::create_directories(root + "/resources/Settings");
  std::ofstream(root + "/resources/Settings/SystemSettings.json") << R"({"type": "SystemSettings"})";
  // One file per start-up, each with its own order value: 50 systems give Idle0.json to
  // Idle49.json with orders 0 to 49.
  for (int i = 0; i < systems; ++i) {
    std::ofstream(root + "/resources/Settings/Idle" + std::to_string(i) + ".json")
        << R"({"type": "IdleStartup", "m_WakeupState": 1, "m_Order": )" << i << "}";
  }
  return root;
}

void BM_FrameWithoutRoot(benchmark::State& state) {
  // The clock is declared before the runtime, so it is destroyed after it and stays in place for
  // the runtime's whole life.
  engine::FakeClock clock;
  engine::ScopedClock scoped(clock);
  engine::Runtime runtime;
  for (auto _ : state) {
    // Every frame moves the time on by the same thirtieth of a second, without really waiting for
    // it.
    clock.Advance(1.0 / 30.0);
    runtime.RunFrame();
  }
}
BENCHMARK(BM_FrameWithoutRoot);

void BM_RootForwardingToIdleSystems(benchmark::State& state) {
  const int systems = static_cast<int>(state.range(0));
  // The types are registered and the folders set before the root exists, because its start-up
  // reads settings that name these types as text.
  core::RegisterCoreTypes();
  engine::TypeRegistry::Instance().Register<IdleStartup, core::SystemStartup>("IdleStartup");
  std::string content = MakeContent(systems);
  engine::DataFolders::SetContentPath(content);
  engine::DataFolders::SetPersistentDataPath(content + "/persistent");

  engine::FakeClock clock;
  engine::ScopedClock scoped(clock);
  engine::Runtime runtime;
  auto* root = engine::Scenode::Create("GameManager")->AddComponent<core::GameManager>();
  // The start-up frames run here, ahead of the timed loop, so only the steady state is measured.
  while (!root->IsGameReady()) {
    clock.Advance(1.0 / 30.0);
    runtime.RunFrame();
  }
  // With fewer systems the frame would look cheaper than it is, so a wrong count is reported as an
  // error.
  if (static_cast<int>(root->Systems().size()) != systems) state.SkipWithError("systems missing");
  for (auto _ : state) {
    clock.Advance(1.0 / 30.0);
    runtime.RunFrame();
  }
  state.counters["systems"] = systems;
  std::filesystem::remove_all(content);
}
BENCHMARK(BM_RootForwardingToIdleSystems)->Arg(50);

}  // namespace
