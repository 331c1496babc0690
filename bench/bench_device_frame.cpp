// The per-frame hooks of the device settings beside an empty frame with the same three cameras:
// the render-scale hook before each camera, the frame monitor's recording (the watcher's step)
// and the settings system's update. Each benchmark runs whole frames of a headless runtime;
// allocs_per_iter counts heap allocations per frame (the goal is 0).
//
//   bench_device_frame --benchmark_enable_random_interleaving=true --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include "device/performance/PerformanceSuggestion.h"
#include "device/settings/FrameControllerUtil.h"
#include "device/settings/GameSettingSystem.h"
#include "device/settings/QualitySetting.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "support/AllocationCounter.h"

namespace vg {
namespace {

// A fixed count makes the four benchmarks run equal numbers of measured frames, so their times and
// allocation figures compare directly. One stray allocation in the whole run shows as 1 / 100000 =
// 0.00001 per frame.
constexpr int kFrames = 100000;

// Needs a live Runtime, so RunFrames builds one first. The pipeline asset goes to the quality
// level in force at the call, and its renderer list gets one entry before the asset is installed.
void MakeScene() {
  engine::Ref<engine::RenderPipelineAsset> asset = engine::Object::Create<engine::RenderPipelineAsset>();
  asset->renderers().push_back(std::make_shared<engine::ScriptableRenderer>());
  engine::QualitySettings::SetRenderPipelineAssetAt(engine::QualitySettings::GetQualityLevel(), asset);
  const int sizes[3][2] = {{2400, 1080}, {3200, 1440}, {1280, 720}};
  for (int i = 0; i < 3; ++i) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Camera");
    engine::Camera* camera = node->AddComponent<engine::Camera>();
    camera->SetTargetTexture(engine::RenderTexture::Create(sizes[i][0], sizes[i][1]));
    camera->SetDepth(static_cast<float>(i));
  }
}

// Picks what is added to the bare frame. CameraScale is set up once before the loop and adds no
// call to the frame lambda, while FrameMonitor and SettingsUpdate are called by hand after
// RunFrame. The cost of a hook is its time minus that of None.
enum class Hooks { None, CameraScale, FrameMonitor, SettingsUpdate };

void RunFrames(benchmark::State& state, Hooks hooks) {
  engine::FakeClock clock;
  engine::ScopedClock scoped(clock);
  engine::Runtime runtime;
  MakeScene();
  // A fixed level keeps the machine's own performance out of the result. It is set before
  // Initialize, so the detector is already in place when the scale hook is set up.
  device::PerformanceSuggestion::SetLevelDetector(
      [] { return device::PerformanceSuggestion::PerformanceLevel::Mid; });
  // Declared outside the branch so that the system outlives its set-up and the frame lambda can
  // reach it. It stays null for the other hooks, and the lambda uses it under the same condition
  // that fills it.
  engine::Ref<device::GameSettingSystem> settings;
  if (hooks == Hooks::CameraScale) device::PerformanceSuggestion::Initialize();
  if (hooks == Hooks::SettingsUpdate) {
    // Registration comes first because the type lookup below must find SettingConfig before its
    // fields can be read from JSON.
    device::RegisterSettingTypes();
    device::QualitySetting::SetContentTextReader([](const std::string&) { return std::string("{}"); });
    engine::Ref<device::SettingConfig> config = engine::Object::Create<device::SettingConfig>();
    engine::TypeRegistry::Instance().Find<device::SettingConfig>()->ReadFields(*config, nlohmann::json::parse(R"({
      "GroupList": [
        {"GroupId": 1, "Options": [{"OptionId": 1, "DefaultValue": {"TypeIndex": 0, "StrValue": "3"}}]},
        {"GroupId": 2, "GroupTypeIndex": 1, "Options": [
          {"OptionId": 102, "AdditionalInfo": ["30", "60"], "DefaultValue": {"TypeIndex": 5, "Value": 1}}]}]})"));
    settings = engine::Object::Create<device::GameSettingSystem>();
    settings->Init(config);
  }
  // The clock moves before the frame runs, so the frame sees a step of 1/60 s. The settings update
  // comes after RunFrame and is part of the measured time.
  auto frame = [&] {
    clock.Advance(1.0 / 60.0);
    runtime.RunFrame();
    if (hooks == Hooks::FrameMonitor) device::FrameControllerUtil::Update();
    if (hooks == Hooks::SettingsUpdate) settings->OnUpdate();
  };
  // Warm-up: first-use state (runtime extensions, the shader globals' record) is made here.
  for (int i = 0; i < 3; ++i) frame();
  const long long before = bench::Allocations();
  for (auto _ : state) frame();
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
  // The detector and the text reader are static state, so both are emptied here to keep them from
  // reaching the next benchmark in the process.
  device::PerformanceSuggestion::SetLevelDetector({});
  device::QualitySetting::SetContentTextReader({});
}

void BM_EmptyFrameThreeCameras(benchmark::State& state) { RunFrames(state, Hooks::None); }
void BM_BeginCameraRenderingScale(benchmark::State& state) { RunFrames(state, Hooks::CameraScale); }
void BM_FrameMonitorRecording(benchmark::State& state) { RunFrames(state, Hooks::FrameMonitor); }
void BM_SettingsUpdate(benchmark::State& state) { RunFrames(state, Hooks::SettingsUpdate); }

BENCHMARK(BM_EmptyFrameThreeCameras)->Iterations(kFrames);
BENCHMARK(BM_BeginCameraRenderingScale)->Iterations(kFrames);
BENCHMARK(BM_FrameMonitorRecording)->Iterations(kFrames);
BENCHMARK(BM_SettingsUpdate)->Iterations(kFrames);

}  // namespace
}  // namespace vg
