// One dragging frame of the home-base strategy rig: a finger drags the ground, the input is
// read, and the brain updates the rig (move input with its plane ray, the look-point axes and
// bounds clamp, the dummy, the transposer's roll and zoom input and placement, the hard
// look-at) and writes the camera. Beside it a hand-written step computes the same pose from the
// same input: the ray through the finger onto the ground, the look point moved by the grabbed
// point's offset, the camera placed at the rig's offset and turned to the look point.
// allocs_per_iter must stay 0.

#include <benchmark/benchmark.h>

#include "engine/camerarig/LensrigBrain.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/loop/Runtime.h"
#include "engine/math/Plane.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "support/AllocationCounter.h"
#include "support/RatioMain.h"
#include "worldrender/cameras/LensrigRTSFreeLook.h"
#include "worldrender/cameras/LensrigRTSTransposer.h"

namespace {

using namespace vg;
using engine::Input;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

struct HomeRig {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  engine::Ref<engine::Scenode> cameraNode = engine::Scenode::Create("Main Camera");
  engine::Camera* camera = cameraNode->AddComponent<engine::Camera>();
  engine::LensrigBrain* brain = cameraNode->AddComponent<engine::LensrigBrain>();
  engine::Ref<engine::Scenode> rigNode = engine::Scenode::Create("LensrigFreeLook");
  worldrender::LensrigRTSFreeLook* rig = rigNode->AddComponent<worldrender::LensrigRTSFreeLook>();
  Vector2 finger{960, 540};

  HomeRig() {
    brain->m_UpdateMethod = engine::LensrigBrain::UpdateMethod::ManualUpdate;
    rig->InputProvider().SetBoundsPoints({{-50, -50}, {-50, 50}, {50, 50}, {50, -50}});
    auto* transposer = rig->GetLensrigComponent<worldrender::LensrigRTSTransposer>();
    transposer->m_RollYAxis.Value = 45;
    transposer->m_ZoomAxis.Value = 50;
    Input::SetMousePosition(finger);
    Frame();
    Frame();
    Input::BeginTouch(0, finger);
    Frame();
  }

  void Frame() {
    clock.Advance(1.0 / 60.0);
    runtime.RunFrame();
    brain->ManualUpdate();
  }

  // The finger swings 8 px left and right: every frame moves it.
  Vector2 NextFinger(int frame) { return finger + Vector2((frame & 1) != 0 ? 8.0f : -8.0f, 0.0f); }
};

void BM_RigDragFrame(benchmark::State& state) {
  HomeRig home;
  engine::InputState& input = engine::InputState::Current();
  if (home.rig->InputProvider().CurrentInput() != worldrender::LensrigInputType::Legacy) {
    state.SkipWithError("no drag in progress");
  }
  const Vector3 start = home.rig->LookPoint();
  int frame = 0;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    Input::MoveTouch(0, home.NextFinger(++frame));
    input.BeginFrame();
    home.brain->ManualUpdate();
    benchmark::DoNotOptimize(home.cameraNode->position());
  }
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
  // The finger swings back and forth round its press point: the look point ends near its start.
  if ((home.rig->LookPoint() - start).magnitude() > 1.0f) state.SkipWithError("the drag did not follow the finger");
}
BENCHMARK(BM_RigDragFrame);

// The same pose by hand, from the same input.
void BM_HandDragStepReference(benchmark::State& state) {
  HomeRig home;
  engine::InputState& input = engine::InputState::Current();
  const engine::Plane ground(Vector3::up, Vector3::zero);
  const Vector3 offset = worldrender::LensrigRTSTransposer::OffsetFor(0, 45, 50);
  engine::Camera& camera = *home.camera;
  engine::Scenode& cameraNode = *home.cameraNode;
  Vector3 look = home.rig->LookPoint();
  auto groundUnder = [&](Vector2 screen) {
    const engine::Ray ray = camera.ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
    float enter = 10.0f;
    ground.Raycast(ray, enter);
    return ray.GetPoint(enter);
  };
  const Vector3 grabbed = groundUnder(Input::GetTouch(0).position);
  int frame = 0;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    Input::MoveTouch(0, home.NextFinger(++frame));
    input.BeginFrame();
    look = look - (groundUnder(Input::GetTouch(0).position) - grabbed);
    const Vector3 position = look + offset;
    cameraNode.SetPositionAndRotation(position, Quaternion::LookRotation(look - position));
    benchmark::DoNotOptimize(cameraNode.position());
  }
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HandDragStepReference);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_RigDragFrame", "BM_HandDragStepReference"})
