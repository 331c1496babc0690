// The world runtime's hot paths, each beside a reference doing the same work by hand:
//   ray casts against 10 000 boxes (Bullet's collision world) beside a brute-force scan of the
//   boxes' bounds; frustum culling of 10 000 renderers in a rendered frame beside a plain loop
//   of the plane test over their boxes, with the camera still (the kept list is checked) and
//   with the camera moving every frame (culled again); world-to-screen of 1 000 000 points beside
//   a hand-written projection, and of one point per call beside one projection with matrices
//   made beforehand; an idle frame of 5 000 renderers and a camera (allocs_per_iter must stay 0).
//
// Ends with each measured benchmark's time over its reference's (run it with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true for medians).

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "support/AllocationCounter.h"
#include "support/RatioMain.h"

namespace {

using namespace vg;
using engine::Bounds;
using engine::Ray;
using engine::Vector3;

constexpr int kBoxes = 10000;

// 100 x 100 unit boxes on a grid in the XZ plane, 3 apart, heights varying.
std::vector<Vector3> BoxCentres() {
  std::vector<Vector3> centres;
  for (int i = 0; i < kBoxes; ++i) {
    centres.emplace_back(static_cast<float>(i % 100) * 3.0f, static_cast<float>((i * 7) % 5),
                         static_cast<float>(i / 100) * 3.0f);
  }
  return centres;
}

std::vector<Ray> Rays() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(0.0f, 300.0f);
  std::vector<Ray> rays;
  for (int i = 0; i < 256; ++i) {
    rays.emplace_back(Vector3(across(random), 50.0f, across(random)), Vector3(0.1f, -1.0f, 0.05f));
  }
  return rays;
}

// A runtime on a stepped clock, made afresh by each benchmark.
struct BenchRuntime {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
};

void BM_RaycastCollisionWorld(benchmark::State& state) {
  BenchRuntime bench;
  for (const Vector3& c : BoxCentres()) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Box");
    node->SetPosition(c);
    node->AddComponent<engine::BoxCollider>();
  }
  const std::vector<Ray> rays = Rays();
  std::size_t next = 0;
  int hits = 0;
  engine::RaycastHit warm;
  engine::Physics::Raycast(rays[0], warm);
  const long long before = bench::Allocations();
  for (auto _ : state) {
    engine::RaycastHit hit;
    hits += engine::Physics::Raycast(rays[next++ % rays.size()], hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaycastCollisionWorld);

void BM_RaycastBruteForce(benchmark::State& state) {
  std::vector<Bounds> boxes;
  for (const Vector3& c : BoxCentres()) boxes.emplace_back(c, Vector3(1, 1, 1));
  const std::vector<Ray> rays = Rays();
  std::size_t next = 0;
  int hits = 0;
  for (auto _ : state) {
    const Ray& ray = rays[next++ % rays.size()];
    float nearest = INFINITY;
    for (const Bounds& b : boxes) {
      float d;
      if (b.IntersectRay(ray, d) && d >= 0 && d < nearest) nearest = d;
    }
    hits += std::isfinite(nearest) ? 1 : 0;
    benchmark::DoNotOptimize(nearest);
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastBruteForce);

// A camera above the grid looking down at part of it.
engine::Camera* MakeCamera() {
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Main Camera");
  node->SetTag("MainCamera");
  node->SetPosition({150, 80, 150});
  node->SetRotation(engine::Quaternion::Euler(90, 0, 0));
  return node->AddComponent<engine::Camera>();
}

void MakeRenderers(int count) {
  auto mesh = engine::Object::Create<engine::Mesh>();
  mesh->SetVertices(std::vector<Vector3>{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}});
  mesh->SetTriangles(std::vector<int>{0, 1, 2}, 0);
  const std::vector<Vector3> centres = BoxCentres();
  for (int i = 0; i < count; ++i) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Renderer");
    node->SetPosition(centres[static_cast<std::size_t>(i)]);
    node->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    node->AddComponent<engine::MeshRenderer>();
  }
}

void BM_FrustumCullRenderedFrame(benchmark::State& state) {
  BenchRuntime bench;
  MakeCamera();
  MakeRenderers(kBoxes);
  engine::RenderWorld& world = engine::RenderWorld::Current();
  world.RenderFrame();
  for (auto _ : state) world.RenderFrame();
  state.counters["visible"] = static_cast<double>(world.VisibleRenderers(*engine::Camera::main()).size());
}
BENCHMARK(BM_FrustumCullRenderedFrame);

// The camera turns a little every frame: the renderers' rows are checked and culled again.
void BM_FrustumCullMovingCamera(benchmark::State& state) {
  BenchRuntime bench;
  engine::Camera* camera = MakeCamera();
  MakeRenderers(kBoxes);
  engine::RenderWorld& world = engine::RenderWorld::Current();
  world.RenderFrame();
  int frame = 0;
  for (auto _ : state) {
    camera->node()->SetRotation(engine::Quaternion::Euler(90.0f + 0.001f * static_cast<float>(++frame % 2), 0, 0));
    world.RenderFrame();
  }
  state.counters["visible"] = static_cast<double>(world.VisibleRenderers(*camera).size());
}
BENCHMARK(BM_FrustumCullMovingCamera);

void BM_FrustumCullPlainLoop(benchmark::State& state) {
  BenchRuntime bench;
  engine::Camera* camera = MakeCamera();
  const auto planes = camera->frustumPlanes();
  std::vector<Bounds> boxes;
  for (const Vector3& c : BoxCentres()) boxes.emplace_back(c, Vector3(1, 1, 1));
  std::vector<const Bounds*> visible;
  visible.reserve(boxes.size());
  for (auto _ : state) {
    visible.clear();
    for (const Bounds& b : boxes) {
      bool inside = true;
      for (const engine::Plane& p : planes) {
        const float reach = std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y +
                            std::fabs(p.normal.z) * b.extents.z;
        if (engine::Vector3::Dot(p.normal, b.center) + p.distance + reach < 0) {
          inside = false;
          break;
        }
      }
      if (inside) visible.push_back(&b);
    }
    benchmark::DoNotOptimize(visible.data());
  }
  state.counters["visible"] = static_cast<double>(visible.size());
}
BENCHMARK(BM_FrustumCullPlainLoop);

constexpr std::size_t kPoints = 1000000;

// The camera of the projections: at the origin, looking along +Z.
engine::Camera* MakeOriginCamera() {
  engine::Camera* camera = MakeCamera();
  camera->node()->SetPosition({0, 0, 0});
  camera->node()->SetRotation(engine::Quaternion::identity);
  return camera;
}

std::vector<Vector3> Points() {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> d(-50.0f, 50.0f);
  std::vector<Vector3> points(kPoints);
  for (Vector3& p : points) p = Vector3(d(random), d(random), d(random) + 100.0f);
  return points;
}

void BM_WorldToScreenCamera(benchmark::State& state) {
  BenchRuntime bench;
  engine::Camera* camera = MakeOriginCamera();
  const std::vector<Vector3> points = Points();
  std::vector<Vector3> screen(kPoints);
  for (auto _ : state) {
    camera->WorldToScreenPoints(points.data(), screen.data(), kPoints);
    benchmark::DoNotOptimize(screen.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPoints));
}
BENCHMARK(BM_WorldToScreenCamera)->Unit(benchmark::kMillisecond);

void BM_WorldToScreenHandWritten(benchmark::State& state) {
  // The same projection: 60° vertical field of view, 1920x1080, camera at the origin.
  const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
  const float aspect = 1920.0f / 1080.0f;
  const std::vector<Vector3> points = Points();
  std::vector<Vector3> screen(kPoints);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPoints; ++i) {
      const Vector3 p = points[i];
      const float invDepth = 1.0f / p.z;
      screen[i] = Vector3((p.x * f / aspect * invDepth + 1.0f) * 960.0f,
                          (p.y * f * invDepth + 1.0f) * 540.0f, p.z);
    }
    benchmark::DoNotOptimize(screen.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPoints));
}
BENCHMARK(BM_WorldToScreenHandWritten)->Unit(benchmark::kMillisecond);

// One point per call, through the camera (matrices kept since the last call) and by hand with a
// view-projection matrix and viewport made beforehand.
constexpr std::size_t kSinglePoints = 1024;

std::vector<Vector3> SinglePoints() {
  std::vector<Vector3> points = Points();
  points.resize(kSinglePoints);
  return points;
}

void BM_WorldToScreenSingleCall(benchmark::State& state) {
  BenchRuntime bench;
  engine::Camera* camera = MakeOriginCamera();
  const std::vector<Vector3> points = SinglePoints();
  std::size_t next = 0;
  for (auto _ : state) {
    Vector3 screen = camera->WorldToScreenPoint(points[next++ % kSinglePoints]);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_WorldToScreenSingleCall);

void BM_WorldToScreenSingleHandWritten(benchmark::State& state) {
  BenchRuntime bench;
  engine::Camera* camera = MakeOriginCamera();
  const engine::Matrix4x4 viewProjection = camera->worldToProjectionMatrix();
  const engine::Matrix4x4 view = camera->worldToCameraMatrix();
  const engine::Rect pixels = camera->pixelRect();
  const std::vector<Vector3> points = SinglePoints();
  std::size_t next = 0;
  for (auto _ : state) {
    const Vector3 p = points[next++ % kSinglePoints];
    const engine::Vector4 clip = viewProjection * engine::Vector4(p, 1.0f);
    const float depth = -(view.m20 * p.x + view.m21 * p.y + view.m22 * p.z + view.m23);
    Vector3 screen(pixels.x + (clip.x / clip.w + 1.0f) * 0.5f * pixels.width,
                   pixels.y + (clip.y / clip.w + 1.0f) * 0.5f * pixels.height, depth);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_WorldToScreenSingleHandWritten);

void BM_IdleWorldFrame(benchmark::State& state) {
  BenchRuntime bench;
  MakeCamera();
  MakeRenderers(5000);
  for (int i = 0; i < 3; ++i) {
    bench.clock.Advance(1.0 / 30.0);
    bench.runtime.RunFrame();
  }
  const long long before = bench::Allocations();
  for (auto _ : state) {
    bench.clock.Advance(1e-6);
    bench.runtime.RunFrame();
  }
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IdleWorldFrame);

void BM_IdleFrameWithoutWorld(benchmark::State& state) {
  BenchRuntime bench;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    bench.clock.Advance(1e-6);
    bench.runtime.RunFrame();
  }
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IdleFrameWithoutWorld);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_RaycastCollisionWorld", "BM_RaycastBruteForce"},
                              {"BM_FrustumCullRenderedFrame", "BM_FrustumCullPlainLoop"},
                              {"BM_FrustumCullMovingCamera", "BM_FrustumCullPlainLoop"},
                              {"BM_WorldToScreenCamera", "BM_WorldToScreenHandWritten"},
                              {"BM_WorldToScreenSingleCall", "BM_WorldToScreenSingleHandWritten"},
                              {"BM_IdleWorldFrame", "BM_IdleFrameWithoutWorld"})
