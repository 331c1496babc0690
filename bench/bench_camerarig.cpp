// The camera rig's frame: a brain update with 20 virtual cameras, one live and one being blended
// from (both following a target through a damped transposer and aiming with the hard look-at),
// beside a hand-written pose copy doing the output's work: read the two poses, lerp them and
// write the camera's pose and lens. allocs_per_iter must stay 0.

#include <benchmark/benchmark.h>

#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigHardLookAt.h"
#include "engine/camerarig/LensrigTransposer.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "support/AllocationCounter.h"
#include "support/RatioMain.h"

namespace {

using namespace vg;
using engine::Quaternion;
using engine::Vector3;

constexpr int kCameras = 20;

struct Rig {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  engine::Ref<engine::Scenode> cameraNode = engine::Scenode::Create("Main Camera");
  engine::Camera* camera = cameraNode->AddComponent<engine::Camera>();
  engine::Ref<engine::Scenode> target = engine::Scenode::Create("Target");
  engine::LensrigVirtualCamera* cams[kCameras]{};

  Rig() {
    for (int i = 0; i < kCameras; ++i) {
      engine::Ref<engine::Scenode> node = engine::Scenode::Create("V");
      node->SetPosition({static_cast<float>(i), 3, -8});
      cams[i] = node->AddComponent<engine::LensrigVirtualCamera>();
      cams[i]->SetPriority(i);
      cams[i]->m_Lens.FieldOfView = 30.0f + static_cast<float>(i);
      cams[i]->SetFollow(target.Get());
      cams[i]->SetLookAt(target.Get());
      cams[i]->AddLensrigComponent<engine::LensrigTransposer>()->m_FollowOffset = {static_cast<float>(i), 4, -10};
      cams[i]->AddLensrigComponent<engine::LensrigHardLookAt>();
    }
    clock.Advance(1.0 / 60.0);
    runtime.RunFrame();
  }
};

void BM_BrainUpdate(benchmark::State& state) {
  Rig rig;
  auto* brain = rig.cameraNode->AddComponent<engine::LensrigBrain>();
  brain->m_UpdateMethod = engine::LensrigBrain::UpdateMethod::ManualUpdate;
  brain->m_DefaultBlend = {engine::LensrigBlendDefinition::Style::EaseInOut, 1e9f};  // never ends
  brain->ManualUpdate();
  rig.cams[kCameras - 1]->SetEnabled(false);  // blends from the best to the next one
  brain->ManualUpdate();
  brain->ManualUpdate();
  if (!brain->IsBlending()) state.SkipWithError("not blending");
  float x = 0;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    rig.target->SetPosition({x += 0.01f, 0, 0});
    brain->ManualUpdate();
    benchmark::DoNotOptimize(rig.cameraNode->position());
  }
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BrainUpdate);

// The output step by hand: the two cameras' poses and lenses, lerped, into the camera.
void BM_PoseCopyReference(benchmark::State& state) {
  Rig rig;
  engine::Scenode* a = rig.cams[kCameras - 1]->node();
  engine::Scenode* b = rig.cams[kCameras - 2]->node();
  float t = 0.3f;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    t = t > 0.9f ? 0.1f : t + 1e-4f;
    const Vector3 position = Vector3::Lerp(a->position(), b->position(), t);
    const Quaternion rotation = Quaternion::Slerp(a->rotation(), b->rotation(), t);
    rig.cameraNode->SetPositionAndRotation(position, rotation);
    const auto& la = rig.cams[kCameras - 1]->m_Lens;
    const auto& lb = rig.cams[kCameras - 2]->m_Lens;
    rig.camera->SetFieldOfView(la.FieldOfView + (lb.FieldOfView - la.FieldOfView) * t);
    rig.camera->SetOrthographic(t < 0.5f ? la.Orthographic : lb.Orthographic);
    rig.camera->SetOrthographicSize(la.OrthographicSize + (lb.OrthographicSize - la.OrthographicSize) * t);
    rig.camera->SetNearClipPlane(la.NearClipPlane + (lb.NearClipPlane - la.NearClipPlane) * t);
    rig.camera->SetFarClipPlane(la.FarClipPlane + (lb.FarClipPlane - la.FarClipPlane) * t);
    benchmark::DoNotOptimize(rig.cameraNode->position());
  }
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PoseCopyReference);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_BrainUpdate", "BM_PoseCopyReference"})
