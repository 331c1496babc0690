// World renderers:
//   BM_RebuildWalk5000: one frame of the per-camera rebuild walk over 5 000 tracked sprite
//   renderers with three cameras, 1 % (50) of them changed since the last frame: three walks,
//   the first rebuilding the 50, the other two finding everyone clean;
//   beside BM_RebuildLoop50: a loop over a vector of the same 50 renderers rebuilding each.
//   allocs_per_iter must stay 0 for both once warm.
//
//   BM_Burst1000: 500 nine-slice plates, 500 half-filled rings and 200 ribbons of 20 points, all
//   changed, rebuilt by one camera's walk (36, 22 and 40 vertices each into their worker meshes);
//   beside BM_HandWritten1000: a hand-written loop writing the arrays those meshes end up with
//   (positions, float colours, one set of four-component texture coordinates, triangles, and
//   the bounds around the positions) into reused buffers.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "support/AllocationCounter.h"
#include "support/RatioMain.h"
#include "worldrender/renderers/CameraRenderTracker.h"
#include "worldrender/renderers/LineAdvancedRenderer.h"
#include "worldrender/renderers/SpriteAdvancedRenderer.h"

namespace {

using namespace vg;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using worldrender::CameraRenderTracker;
using worldrender::SpriteAdvancedRenderer;
using Mode = SpriteAdvancedRenderer::RenderMode;

struct RendererWorld {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  std::vector<engine::Camera*> cameras;
  std::vector<SpriteAdvancedRenderer*> renderers;
  engine::Ref<engine::Sprite> icon;
  engine::Ref<engine::Sprite> plate;

  RendererWorld() {
    engine::Ref<engine::Texture2D> atlas = engine::Texture2D::Create(256, 256);
    icon = engine::Sprite::Create(atlas, engine::Rect(0, 0, 64, 64), {0.5f, 0.5f});
    plate = engine::Sprite::Create(atlas, engine::Rect(64, 0, 64, 64), {0.5f, 0.5f}, 100.0f,
                                   engine::SpriteMeshType::Tight, Vector4(16, 16, 16, 16));
    for (int i = 0; i < 3; ++i) {
      engine::Ref<engine::Scenode> eye = engine::Scenode::Create("Camera");
      auto* camera = eye->AddComponent<engine::Camera>();
      camera->SetDepth(static_cast<float>(i));
      cameras.push_back(camera);
    }
  }
  SpriteAdvancedRenderer* Add(Mode mode, const engine::Ref<engine::Sprite>& sprite, Vector2 size) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Sprite");
    auto* renderer = node->AddComponent<SpriteAdvancedRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetRenderMode(mode);
    renderer->SetSize(size);
    renderers.push_back(renderer);
    return renderer;
  }
  // The walk of every camera of one frame, as the render pipeline raises it.
  void Walk(int cameraCount) {
    for (int i = 0; i < cameraCount; ++i) {
      engine::ScriptableRenderContext context(cameras[static_cast<std::size_t>(i)]);
      CameraRenderTracker::OnBeginCameraRendering(context, *cameras[static_cast<std::size_t>(i)]);
    }
  }
};

void ReportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

constexpr int kTracked = 5000;
constexpr int kChanged = 50;

std::vector<SpriteAdvancedRenderer*> Tracked5000(RendererWorld& world) {
  for (int i = 0; i < kTracked; ++i) world.Add(Mode::Simple, world.icon, {64, 64});
  world.Walk(3);
  std::vector<SpriteAdvancedRenderer*> changed;
  for (int i = 0; i < kChanged; ++i) changed.push_back(world.renderers[static_cast<std::size_t>(i * (kTracked / kChanged))]);
  return changed;
}

void BM_RebuildWalk5000(benchmark::State& state) {
  RendererWorld world;
  const std::vector<SpriteAdvancedRenderer*> changed = Tracked5000(world);
  for (SpriteAdvancedRenderer* renderer : changed) renderer->SetVerticesDirty();
  world.Walk(3);
  const long long before = bench::Allocations();
  for (auto _ : state) {
    for (SpriteAdvancedRenderer* renderer : changed) renderer->SetVerticesDirty();
    world.Walk(3);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_RebuildWalk5000);

void BM_RebuildLoop50(benchmark::State& state) {
  RendererWorld world;
  const std::vector<SpriteAdvancedRenderer*> changed = Tracked5000(world);
  for (SpriteAdvancedRenderer* renderer : changed) renderer->SetVerticesDirty();
  for (SpriteAdvancedRenderer* renderer : changed) renderer->Rebuild(nullptr);
  const long long before = bench::Allocations();
  for (auto _ : state) {
    for (SpriteAdvancedRenderer* renderer : changed) renderer->SetVerticesDirty();
    for (SpriteAdvancedRenderer* renderer : changed) renderer->Rebuild(nullptr);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_RebuildLoop50);

constexpr int kPlates = 500;
constexpr int kRings = 500;
constexpr int kRibbons = 200;
constexpr int kRibbonPoints = 20;

// A zig-zag of 50-unit steps, one piece per segment (no subdivision).
std::vector<worldrender::LineAdvancedRenderer*> MakeRibbons(const engine::Ref<engine::Sprite>& sprite) {
  std::vector<worldrender::LineAdvancedRenderer*> ribbons;
  std::vector<Vector3> points;
  for (int r = 0; r < kRibbons; ++r) {
    auto* line = engine::Scenode::Create("Ribbon")->AddComponent<worldrender::LineAdvancedRenderer>();
    line->SetSprite(sprite);
    line->SetSize({20, 100});
    line->SetMaxLengthPerVert(1000);
    points.clear();
    for (int i = 0; i < kRibbonPoints; ++i) {
      points.emplace_back(50.0f * static_cast<float>(i), 0.0f, static_cast<float>((i % 2) * 30 + r));
    }
    line->SetPositions(points);
    ribbons.push_back(line);
  }
  return ribbons;
}

// Whether a worker mesh holds what the hand-written loop writes for it: that many vertices and
// triangle indices, one colour and one texture coordinate per vertex, no other streams.
bool SameArrays(const engine::Mesh* mesh, int vertices, int indices) {
  return mesh != nullptr && mesh->vertexCount() == vertices &&
         static_cast<int>(mesh->GetIndicesView(0).size()) == indices &&
         static_cast<int>(mesh->colors().size()) == vertices && mesh->GetUVDimension(0) == 4 &&
         !mesh->HasVertexAttribute(1) && !mesh->HasVertexAttribute(2) && !mesh->HasVertexAttribute(3) &&
         mesh->normals().empty() && mesh->tangents().empty();
}

void BM_Burst1000(benchmark::State& state) {
  RendererWorld world;
  for (int i = 0; i < kPlates; ++i) world.Add(Mode::Sliced, world.plate, {3, 1});
  for (int i = 0; i < kRings; ++i) world.Add(Mode::Circle, world.icon, {2, 2})->SetFillAmount(0.5f);
  const std::vector<worldrender::LineAdvancedRenderer*> ribbons = MakeRibbons(world.icon);
  world.Walk(1);
  // The comparison holds only while both sides write the same arrays.
  for (int i = 0; i < kPlates + kRings; ++i) {
    const bool plate = i < kPlates;
    if (!SameArrays(world.renderers[static_cast<std::size_t>(i)]->workerMesh(), plate ? 36 : 22, plate ? 54 : 60)) {
      state.SkipWithError("a sprite's mesh differs from the hand-written arrays");
      return;
    }
  }
  for (worldrender::LineAdvancedRenderer* ribbon : ribbons) {
    if (!SameArrays(ribbon->workerMesh(), 2 * kRibbonPoints, 6 * (kRibbonPoints - 1))) {
      state.SkipWithError("a ribbon's mesh differs from the hand-written arrays");
      return;
    }
  }
  const long long before = bench::Allocations();
  for (auto _ : state) {
    for (SpriteAdvancedRenderer* renderer : world.renderers) renderer->SetVerticesDirty();
    for (worldrender::LineAdvancedRenderer* ribbon : ribbons) ribbon->SetVerticesDirty();
    world.Walk(1);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_Burst1000)->Unit(benchmark::kMicrosecond);

// The same arrays by hand: per plate nine quads over fixed slice edges, per ring a 20-step fan,
// per ribbon a strip of two vertices a point with a mitred side offset; each closed with its
// bounds, as a mesh keeps them.
struct Arrays {
  std::vector<Vector3> positions;
  std::vector<engine::Color> colours;
  std::vector<Vector4> uv;
  std::vector<int> indices;
  engine::Bounds bounds;
  void Clear() {
    positions.clear();
    colours.clear();
    uv.clear();
    indices.clear();
  }
  void Vert(Vector3 p, Vector4 t) {
    positions.push_back(p);
    colours.push_back(engine::Color32(255, 255, 255, 255).ToColor());
    uv.push_back(t);
  }
  void Close() {
    Vector3 lo = positions.front(), hi = lo;
    for (const Vector3& p : positions) {
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
    bounds.SetMinMax(lo, hi);
  }
};

void BM_HandWritten1000(benchmark::State& state) {
  std::vector<Arrays> meshes(kPlates + kRings + kRibbons);
  const float xs[4] = {-1.5f, -1.34f, 1.34f, 1.5f};
  const float ys[4] = {-0.5f, -0.34f, 0.34f, 0.5f};
  const float us[4] = {0.25f, 0.3125f, 0.4375f, 0.5f};
  const float vs[4] = {0, 0.0625f, 0.1875f, 0.25f};
  for (auto _ : state) {
    for (int m = 0; m < kPlates; ++m) {
      Arrays& a = meshes[static_cast<std::size_t>(m)];
      a.Clear();
      for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
          const int start = static_cast<int>(a.positions.size());
          a.Vert({xs[x], 0, ys[y]}, {us[x], vs[y], 0, 0});
          a.Vert({xs[x], 0, ys[y + 1]}, {us[x], vs[y + 1], 0, 0});
          a.Vert({xs[x + 1], 0, ys[y + 1]}, {us[x + 1], vs[y + 1], 0, 0});
          a.Vert({xs[x + 1], 0, ys[y]}, {us[x + 1], vs[y], 0, 0});
          a.indices.insert(a.indices.end(), {start, start + 1, start + 2, start + 2, start + 3, start});
        }
      }
      a.Close();
    }
    for (int m = 0; m < kRings; ++m) {
      Arrays& a = meshes[static_cast<std::size_t>(kPlates + m)];
      a.Clear();
      a.Vert({0, 0, 0}, {0.125f, 0.125f, 0, 0});
      for (int i = 0; i <= 20; ++i) {
        const float angle = std::numbers::pi_v<float> / 2 - static_cast<float>(i) * std::numbers::pi_v<float> / 20;
        const float c = std::cos(angle), s = std::sin(angle);
        a.Vert({c, 0, s}, {(c + 1) / 8, (s + 1) / 8, 0, 0});
      }
      for (int i = 1; i <= 20; ++i) a.indices.insert(a.indices.end(), {0, i, i + 1});
      a.Close();
    }
    for (int m = 0; m < kRibbons; ++m) {
      Arrays& a = meshes[static_cast<std::size_t>(kPlates + kRings + m)];
      a.Clear();
      float u = 0;
      for (int i = 0; i < kRibbonPoints; ++i) {
        const Vector3 p(50.0f * static_cast<float>(i), 0.0f, static_cast<float>((i % 2) * 30 + m));
        // The side of the mean direction of the neighbouring segments, stretched by the mitre.
        const Vector3 prev = i > 0 ? p - Vector3(50.0f * static_cast<float>(i - 1), 0.0f, static_cast<float>(((i - 1) % 2) * 30 + m)) : Vector3(0, 0, 0);
        const Vector3 next = i + 1 < kRibbonPoints ? Vector3(50.0f * static_cast<float>(i + 1), 0.0f, static_cast<float>(((i + 1) % 2) * 30 + m)) - p : Vector3(0, 0, 0);
        const Vector3 dir = (prev.normalized() + next.normalized()).normalized();
        const Vector3 side(-dir.z * 10.0f, 0.0f, dir.x * 10.0f);
        a.Vert(p - side, {u, 0, 0, 0});
        a.Vert(p + side, {u, 1, 0, 0});
        u += next.magnitude() / 100.0f;
        if (i + 1 < kRibbonPoints) {
          const int s0 = 2 * i;
          a.indices.insert(a.indices.end(), {s0, s0 + 1, s0 + 2, s0 + 2, s0 + 1, s0 + 3});
        }
      }
      a.Close();
    }
    benchmark::DoNotOptimize(meshes.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HandWritten1000)->Unit(benchmark::kMicrosecond);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_RebuildWalk5000", "BM_RebuildLoop50"}, {"BM_Burst1000", "BM_HandWritten1000"})
