// The line manager's per-frame draw: 5 000 lines of 3 segments in 4 materials (15 000
// instanced segments, 4 × 4 batches), with clean caches and with every line's UVOffset changed
// before each draw (only the UV caches rebuild), beside a memcpy of the same per-segment bytes
// (15 000 × 96 B: a matrix and two vectors). The draw recorder's frame is taken after each draw,
// as a rendered frame does. Counters: matrix cache rebuilds per draw (must be 0).
//
// Ends with each measured benchmark's time over its reference's (run it with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true for medians).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/render/DrawRecorder.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"
#include "engine/time/Clock.h"
#include "support/RatioMain.h"
#include "worldrender/lines/InstancingLine.h"
#include "worldrender/lines/InstancingLineManager.h"

namespace {

using namespace vg;
using worldrender::InstancingLine;
using worldrender::InstancingLineManager;

constexpr int kLines = 5000;
constexpr int kSegments = 3;
constexpr int kMaterials = 4;
constexpr std::size_t kSegmentBytes = 96;

struct LineWorld {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  std::vector<std::shared_ptr<InstancingLine>> lines;
  InstancingLineManager* manager = nullptr;

  LineWorld() {
    std::vector<engine::Ref<engine::Material>> materials;
    for (int m = 0; m < kMaterials; ++m) {
      materials.push_back(engine::Material::Create(engine::Shader::Find("Unlit/Texture")));
      materials.back()->SetEnableInstancing(true);
    }
    manager = InstancingLineManager::Instance();
    for (int i = 0; i < kLines; ++i) {
      std::shared_ptr<InstancingLine> line = InstancingLine::Create();
      line->Material = materials[static_cast<std::size_t>(i % kMaterials)];
      const float z = static_cast<float>(i);
      line->SetPositions(std::vector<engine::Vector3>{{0, 0, z}, {1, 0, z}, {1, 0, z + 1}, {3, 0, z + 1}});
      line->Register(i % kMaterials);
      lines.push_back(std::move(line));
    }
    Draw();
  }
  void Draw() {
    manager->DrawInstanced();
    engine::RenderWorld::Current().recorder().BeginFrame(0);
  }
  std::int64_t MatrixRebuilds() const {
    std::int64_t total = 0;
    for (const auto* group : manager->sortedGroups()) total += group->rebuildCounts().matrices;
    return total;
  }
};

void Report(benchmark::State& state, const LineWorld& world, std::int64_t rebuildsBefore) {
  state.counters["matrix_rebuilds_per_frame"] = benchmark::Counter(
      static_cast<double>(world.MatrixRebuilds() - rebuildsBefore) / static_cast<double>(state.iterations()));
  state.counters["segments"] = kLines * kSegments;
}

void BM_LinesCleanCaches(benchmark::State& state) {
  LineWorld world;
  const std::int64_t before = world.MatrixRebuilds();
  for (auto _ : state) world.Draw();
  Report(state, world, before);
}
BENCHMARK(BM_LinesCleanCaches)->Unit(benchmark::kMicrosecond);

void BM_LinesScrolledEveryFrame(benchmark::State& state) {
  LineWorld world;
  const std::int64_t before = world.MatrixRebuilds();
  float v = 0;
  for (auto _ : state) {
    v = v < 0 ? 1.0f : v - 0.01f;
    for (const auto& line : world.lines) line->SetUVOffset({0, v});
    world.Draw();
  }
  Report(state, world, before);
}
BENCHMARK(BM_LinesScrolledEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_LinesMemcpyReference(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(kLines) * kSegments * kSegmentBytes;
  std::vector<unsigned char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LinesMemcpyReference)->Unit(benchmark::kMicrosecond);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_LinesCleanCaches", "BM_LinesMemcpyReference"},
                              {"BM_LinesScrolledEveryFrame", "BM_LinesMemcpyReference"})
