// A parallel transform job beside the serial loop doing the same work on the main thread: each
// of 1 000 / 10 000 / 50 000 root transforms rides four sine waves (its world height from its x
// and z) and turns a little, like the floating objects on the ocean. Schedule and Complete are
// inside the measured loop. The job must not be slower than the loop at 1 000 (small jobs run on
// the main thread) and should be about 0.6 x the core count faster at 50 000.
//
//   bench_jobs --benchmark_enable_random_interleaving --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include "engine/jobs/Jobs.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "support/RatioMain.h"

namespace {

using namespace vg;
using engine::Quaternion;
using engine::Vector3;

struct Wave {
  float dirX, dirZ, frequency, amplitude;
};
constexpr Wave kWaves[] = {{1, 0, 0.5f, 0.3f}, {0, 1, 0.7f, 0.2f}, {0.6f, 0.8f, 1.1f, 0.1f},
                           {-0.8f, 0.6f, 1.7f, 0.05f}};

// The work both sides do for one transform.
inline void Float(Vector3 p, Quaternion local, float time, const Quaternion& turn, auto&& setPosition,
                  auto&& setRotation) {
  float height = 0.0f;
  for (const Wave& w : kWaves) {
    height += w.amplitude * std::sin((w.dirX * p.x + w.dirZ * p.z) * w.frequency + time);
  }
  setPosition(Vector3(p.x, height, p.z));
  setRotation(local * turn);
}

struct FloatJob : engine::IJobParallelForTransform<FloatJob> {
  float time;
  Quaternion turn;
  void Execute(int, engine::TransformAccess t) {
    Float(t.position(), t.localRotation(), time, turn, [&](const Vector3& v) { t.SetPosition(v); },
          [&](const Quaternion& q) { t.SetLocalRotation(q); });
  }
};

struct Scene {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  std::vector<engine::Scenode*> nodes;

  explicit Scene(int count) {
    for (int i = 0; i < count; ++i) {
      engine::Scenode* node = engine::Scenode::Create("Float").Get();
      node->SetLocalPosition(Vector3(static_cast<float>(i % 250), 0, static_cast<float>(i / 250)));
      nodes.push_back(node);
    }
  }
};

void BM_TransformJob(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  engine::TransformAccessArray array(scene.nodes);
  const Quaternion turn = Quaternion::Euler(0, 0.5f, 0);
  float time = 0.0f;
  for (auto _ : state) {
    time += 0.01f;
    FloatJob{{}, time, turn}.Schedule(array).Complete();
  }
  state.counters["workers"] = scene.runtime.Extension<engine::JobWorkers>().WorkerCount();
  state.counters["cores"] = std::thread::hardware_concurrency();
  array.Dispose();
}
BENCHMARK(BM_TransformJob)->Arg(1000)->Arg(10000)->Arg(50000)->UseRealTime();

void BM_SerialLoop(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  const Quaternion turn = Quaternion::Euler(0, 0.5f, 0);
  float time = 0.0f;
  for (auto _ : state) {
    time += 0.01f;
    for (engine::Scenode* node : scene.nodes) {
      Float(node->position(), node->localRotation(), time, turn,
            [&](const Vector3& v) { node->SetPosition(v); },
            [&](const Quaternion& q) { node->SetLocalRotation(q); });
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SerialLoop)->Arg(1000)->Arg(10000)->Arg(50000)->UseRealTime();

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_TransformJob", "BM_SerialLoop"})
