// The billboards' camera update: 1 000 / 10 000 / 50 000 billboards (root objects) turned to the
// main camera's world rotation by one parallel transform job, scheduled and completed inside
// the measured loop as the camera-updated handler does it, beside a serial loop writing the same
// world rotations on the main thread. The camera turns a little every iteration. Goals: at
// 50 000 at least 3x faster than the loop with 8 workers (the worker count is a counter), at
// 1 000 (a job that small runs on the main thread) no slower than 1.25x the loop.
//
//   bench_billboards --benchmark_enable_random_interleaving --benchmark_repetitions=9

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "engine/jobs/JobWorkers.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "support/RatioMain.h"
#include "worldrender/sprites/Billboard.h"

namespace {

using namespace vg;
using engine::Quaternion;
using engine::Vector3;
using worldrender::KR::Common::Billboard;

struct Scene {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  engine::Ref<engine::Scenode> cameraNode;
  std::vector<engine::Scenode*> nodes;

  Scene(int count, bool billboards) {
    cameraNode = engine::Scenode::Create("Main Camera");
    cameraNode->SetTag("MainCamera");
    cameraNode->AddComponent<engine::Camera>();
    for (int i = 0; i < count; ++i) {
      engine::Scenode* node = engine::Scenode::Create("Flag").Get();
      node->SetLocalPosition(Vector3(static_cast<float>(i % 250), 0, static_cast<float>(i / 250)));
      if (billboards) node->AddComponent<Billboard>();
      nodes.push_back(node);
    }
  }

  void Turn(float& yaw) {
    yaw = yaw > 170 ? -170 : yaw + 0.5f;
    cameraNode->SetRotation(Quaternion::Euler(40, yaw, 0));
  }
};

void BM_BillboardJob(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), true);
  float yaw = 0;
  for (auto _ : state) {
    scene.Turn(yaw);
    Billboard::OnCameraUpdated(nullptr);
  }
  state.counters["workers"] = scene.runtime.Extension<engine::JobWorkers>().WorkerCount();
  state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_BillboardJob)->Arg(1000)->Arg(10000)->Arg(50000)->UseRealTime();

void BM_SerialRotations(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), false);
  float yaw = 0;
  for (auto _ : state) {
    scene.Turn(yaw);
    const Quaternion facing = scene.cameraNode->rotation();
    for (engine::Scenode* node : scene.nodes) node->SetRotation(facing);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SerialRotations)->Arg(1000)->Arg(10000)->Arg(50000)->UseRealTime();

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_BillboardJob", "BM_SerialRotations"})
