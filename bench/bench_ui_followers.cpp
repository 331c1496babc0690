// HUD followers: one pass of the follower tracker (what runs just before the canvases render)
// over 300 followers of scene targets seen by one perspective camera, on an overlay canvas,
//   with every target moved since the last pass (BM_Followers300AllMoved: the targets' moves,
//   the projections through the camera, the parent-rectangle points, the placements), and
//   with nothing moved (BM_Followers300NoneMoved: the checks that find nothing to do),
// beside 300 raw matrix projections of the same points to screen pixels
// (BM_RawProjections300). allocs_per_iter must stay 0 for both passes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/AllocationCounter.h"
#include "support/RatioMain.h"
#include "ui/layout/UIFollow.h"
#include "ui/layout/UIFollowTracker.h"

namespace {

using namespace vg;
using engine::Vector3;

constexpr int kFollowers = 300;

Vector3 PointOf(int i, float phase) {
  const float angle = static_cast<float>(i) * 0.37f + phase;
  return {std::cos(angle) * 8.0f, std::sin(angle * 1.3f) * 4.0f, 10.0f + static_cast<float>(i % 40)};
}

struct FollowWorld {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  engine::Camera* camera = nullptr;
  std::vector<engine::Scenode*> targets;
  float phase = 0;

  FollowWorld() {
    engine::Ref<engine::Scenode> eye = engine::Scenode::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->SetPosition({0, 5, -20});
    eye->SetRotation(engine::Quaternion::Euler(10, 0, 0));
    camera = eye->AddComponent<engine::Camera>();
    engine::Ref<engine::Scenode> root = engine::Scenode::Create("Hud");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    engine::Ref<engine::Scenode> layer = engine::Scenode::Create("Markers", root.Get());
    layer->AddComponent<engine::RectTransform>();
    for (int i = 0; i < kFollowers; ++i) {
      engine::Ref<engine::Scenode> target = engine::Scenode::Create("Unit");
      target->SetPosition(PointOf(i, 0));
      targets.push_back(target.Get());
      engine::Ref<engine::Scenode> marker = engine::Scenode::Create("Marker", layer.Get());
      marker->AddComponent<engine::RectTransform>()->SetSizeDelta({40, 20});
      auto* follow = marker->AddComponent<ui::UIFollow>();
      follow->SetTarget(target.Get());
      follow->SetOffset({0, 1});
    }
    for (int i = 0; i < 5; ++i) {
      clock.Advance(1.0 / 30.0);
      runtime.RunFrame();
    }
  }
  void MoveTargets() {
    phase += 0.01f;
    for (int i = 0; i < kFollowers; ++i) targets[static_cast<std::size_t>(i)]->SetPosition(PointOf(i, phase));
  }
};

void ReportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_Followers300AllMoved(benchmark::State& state) {
  FollowWorld world;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    world.MoveTargets();
    ui::UIFollowTracker::Update();
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_Followers300AllMoved);

void BM_Followers300NoneMoved(benchmark::State& state) {
  FollowWorld world;
  ui::UIFollowTracker::Update();
  const long long before = bench::Allocations();
  for (auto _ : state) ui::UIFollowTracker::Update();
  ReportAllocations(state, before);
}
BENCHMARK(BM_Followers300NoneMoved);

// The same points through the camera's view-projection matrix to pixels, written out.
void BM_RawProjections300(benchmark::State& state) {
  FollowWorld world;
  const engine::Matrix4x4 m = world.camera->worldToProjectionMatrix();
  const float width = static_cast<float>(world.camera->pixelWidth());
  const float height = static_cast<float>(world.camera->pixelHeight());
  std::vector<Vector3> points;
  for (int i = 0; i < kFollowers; ++i) points.push_back(PointOf(i, 0));
  std::vector<Vector3> screen(points.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Vector3 p = points[i];
      const float x = m.m00 * p.x + m.m01 * p.y + m.m02 * p.z + m.m03;
      const float y = m.m10 * p.x + m.m11 * p.y + m.m12 * p.z + m.m13;
      const float w = m.m30 * p.x + m.m31 * p.y + m.m32 * p.z + m.m33;
      const float inverse = w != 0.0f ? 1.0f / w : 0.0f;
      screen[i] = Vector3((x * inverse * 0.5f + 0.5f) * width, (y * inverse * 0.5f + 0.5f) * height, w);
    }
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RawProjections300);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_Followers300AllMoved", "BM_RawProjections300"},
                              {"BM_Followers300NoneMoved", "BM_RawProjections300"})
