// An idle frame of the world map beside an empty frame: the same headless runtime with a main
// camera and the input module, plus (for the map) the map system over a 1000 x 1000 map after
// Init, its gesture component on the map's input collider with a virtual camera, and 128 route
// lines of 8 points scrolling their texture. Nothing touches the screen, so the map's work is its
// per-frame steps: the centre ray, the camera-moved event, the gestures' step and the lines'
// scrolling. allocs_per_iter counts heap allocations per frame (the goal is 0).
//
//   bench_worldmap_core_frame --benchmark_repetitions=9 --benchmark_enable_random_interleaving
//   VG_TRACE_ALLOCS=1 bench_worldmap_core_frame --benchmark_filter=IdleMap   # where they come from

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/loop/Runtime.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "engine/ui/EventSystem.h"
#include "support/AllocationCounter.h"
#include "ui/input/InputModuleFallback.h"
#include "ui/input/StandaloneFallbackInputModule.h"
#include "worldmap/WorldMapServices.h"
#include "worldmap/core/MapInteractableController.h"
#include "worldmap/core/MapSystem.h"
#include "worldmap/lines/MapLineManager.h"
#include "worldrender/lines/InstancingLine.h"

namespace vg {
namespace {

using engine::Ref;
using engine::Scenode;
using engine::Vector3;

constexpr int kFrames = 20000;
constexpr int kLines = 128;
constexpr int kPointsPerLine = 8;

void MakeCameraAndInput() {
  engine::Screen::SetResolution(1920, 1080);
  Ref<Scenode> events = Scenode::Create("EventSystem");
  events->AddComponent<engine::EventSystem>();
  events->AddComponent<ui::StandaloneFallbackInputModule>();
  Ref<Scenode> eye = Scenode::Create("Main Camera");
  eye->SetTag("MainCamera");
  eye->AddComponent<engine::Camera>()->SetFieldOfView(60.0f);
}

void MakeMap() {
  Ref<Scenode> vcamNode = Scenode::Create("MapVirtualCamera");
  vcamNode->SetRotation(engine::Quaternion::Euler(50, 0, 0));
  vcamNode->SetPosition({500, 20, 480});
  auto* vcam = vcamNode->AddComponent<engine::LensrigVirtualCamera>();
  Ref<Scenode> input = Scenode::Create("MapInput");
  input->AddComponent<engine::BoxCollider>();
  auto* controller = input->AddComponent<worldmap::MapInteractableController>();
  controller->m_LensrigVirtualCamera = Ref<engine::LensrigVirtualCamera>(vcam);
  controller->m_CameraZoomRange = {10.0f, 60.0f};
  input->AddComponent<ui::InputModuleFallback>();
  auto* map = Scenode::Create("Map")->AddComponent<worldmap::MapSystem>();
  map->SetInteractableController(controller);
  Ref<engine::Material> material = engine::Material::Create(engine::Shader::Find("Unlit/Texture"));
  material->SetEnableInstancing(true);  // the lines are drawn instanced
  map->SetLineMaterials({material});
  map->Init(500, 500);
  std::vector<Vector3> points(kPointsPerLine);
  for (int i = 0; i < kLines; ++i) {
    auto line = map->GetMapLineManager()->CreateLine(i + 1, 0.5f, {1, 1}, 1.0f, 0.5f);
    for (int p = 0; p < kPointsPerLine; ++p) {
      points[static_cast<std::size_t>(p)] = {400.0f + 2.0f * static_cast<float>(p), 0.0f, 400.0f + 1.5f * static_cast<float>(i)};
    }
    line->SetPositions(points);
  }
}

void RunFrames(benchmark::State& state, bool withMap) {
  engine::FakeClock clock;
  engine::ScopedClock scoped(clock);
  engine::Runtime runtime;
  worldmap::RegisterWorldMapServices();
  MakeCameraAndInput();
  if (withMap) MakeMap();
  auto frame = [&] {
    clock.Advance(1.0 / 30.0);
    runtime.RunFrame();
  };
  // Warm-up: first-use state (runtime extensions, the lines' draw lists) is made here.
  for (int i = 0; i < 5; ++i) frame();
  if (std::getenv("VG_TRACE_ALLOCS") != nullptr) bench::TraceAllocations(true, 6);
  const long long before = bench::Allocations();
  for (auto _ : state) frame();
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, false); }
void BM_IdleMapFrame(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_EmptyFrame)->Iterations(kFrames);
BENCHMARK(BM_IdleMapFrame)->Iterations(kFrames);

}  // namespace
}  // namespace vg
