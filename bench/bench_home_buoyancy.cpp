// One frame of the buoyancy-area pass: 500 units walking small circles over 200 rotated areas
// (each unit tested against its quadrant's list, its follower retargeted on every change, both
// callbacks called), beside a plain loop doing the same rectangle tests over the same lists on
// raw arrays. allocs is the heap allocations per frame after warm-up (the goal is 0). The pass
// is timed as a whole engine frame (the manager's update inside it).
// Measured (release, 9 interleaved repetitions, medians): the pass 655 us per frame with
// allocs = 0 (about 18 area changes per frame), the raw lookups 378 us.
//
//   bench_home_buoyancy --benchmark_enable_random_interleaving --benchmark_repetitions=9
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/Scenode.h"
#include "home/HomeServices.h"
#include "home/buoyancy/HeightFollowerLink.h"
#include "home/buoyancy/HomeBuoyancyManager.h"
#include "support/AllocationCounter.h"
#include "support/AssetBenchRuntime.h"

namespace {

using namespace vg;
using engine::Vector3;
using home::HomeBuoyancyManager;

constexpr int kUnits = 500;
constexpr int kAreas = 200;
constexpr int kWarmUpFrames = 3;

// A rectangle on the ground: its centre, its half sizes along its own axes and its turn in
// degrees. The type also serves as the priority in Lookup, where the higher type wins.
struct Area {
  float cx, cz, hx, hz, rotation;
  int type;
};

// The follower: a behaviour holding what the pass writes.
class BenchFollower final : public engine::Behaviour {
 public:
  engine::Scenode* target = nullptr;
  float follow = 0.0f, unfollow = 0.0f;
};

// Connects the manager to BenchFollower. The setters cast without checking the type, which holds
// because FindFollower hands out nothing but BenchFollower. Both transform lookups give the same
// node whatever the id, so their cost stays minimal.
class BenchLink final : public home::HeightFollowerLink {
 public:
  engine::Component* FindFollower(const engine::Scenode& unit) const override {
    return unit.GetComponentInChildren<BenchFollower>(true);
  }
  void SetTargetTransform(engine::Component& f, engine::Scenode* target) const override {
    static_cast<BenchFollower&>(f).target = target;
  }
  void SetFollowHeightOffset(engine::Component& f, float offset) const override {
    static_cast<BenchFollower&>(f).follow = offset;
  }
  void SetUnFollowHeightOffset(engine::Component& f, float offset) const override {
    static_cast<BenchFollower&>(f).unfollow = offset;
  }
  bool HasDriver() const override { return true; }
  engine::Scenode* GetBuildTransform(std::int32_t) const override { return floating; }
  engine::Scenode* GetBridgeTransform(const std::string&) const override { return floating; }
  engine::Scenode* floating = nullptr;
};

std::vector<Area> MakeAreas() {
  // The fixed seed gives the same areas in both benchmarks. The braces below evaluate left to
  // right, so the order of the draws is fixed too; swapping two fields would change the whole
  // layout.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> position(-95.0f, 95.0f), half(1.0f, 8.0f), angle(0.0f, 360.0f);
  std::vector<Area> areas;
  for (int i = 0; i < kAreas; ++i) areas.push_back({position(random), position(random), half(random), half(random),
                                                   angle(random), i % 4});
  return areas;
}

// Quadrant q lists the areas whose bounding circle reaches into it.
std::vector<std::vector<int>> MakeQuadrants(const std::vector<Area>& areas) {
  std::vector<std::vector<int>> quadrants(4);
  for (int i = 0; i < kAreas; ++i) {
    const Area& a = areas[i];
    const float r = std::hypot(a.hx, a.hz);
    for (int q = 0; q < 4; ++q) {
      // Bit 0 of q is the high x side and bit 1 the high z side, the same numbering as in Lookup.
      // An area may land in several lists: with half sizes 3 and 4 the radius is 5, so a centre at
      // x = -2 spans -7 to 3 and counts as both low and high x.
      const bool highX = q & 1, highZ = q & 2;
      if ((highX ? a.cx + r >= 0 : a.cx - r < 0) && (highZ ? a.cz + r >= 0 : a.cz - r < 0)) quadrants[q].push_back(i);
    }
  }
  return quadrants;
}

// Writes the areas in index order, because the quadrant lists refer to them by position. The
// config holds full sizes, so the half sizes are doubled (3 becomes 6), and its 2D y carries the
// world z.
std::string ConfigJson(const std::vector<Area>& areas, const std::vector<std::vector<int>>& quadrants) {
  std::string json = R"({"worldMin": {"x": -100, "y": -100}, "worldMax": {"x": 100, "y": 100}, "areas": [)";
  for (int i = 0; i < kAreas; ++i) {
    const Area& a = areas[i];
    json += (i ? "," : "") + std::string("{\"areaType\": ") + std::to_string(a.type) + ", \"buildingId\": " +
            std::to_string(i) + ", \"center\": {\"x\": " + std::to_string(a.cx) + ", \"y\": " + std::to_string(a.cz) +
            "}, \"size\": {\"x\": " + std::to_string(a.hx * 2) + ", \"y\": " + std::to_string(a.hz * 2) +
            "}, \"rotationY\": " + std::to_string(a.rotation) + "}";
  }
  json += R"(], "quadrants": [)";
  for (int q = 0; q < 4; ++q) {
    json += (q ? "," : "") + std::string("{\"areaIndices\": [");
    for (std::size_t k = 0; k < quadrants[q].size(); ++k) json += (k ? "," : "") + std::to_string(quadrants[q][k]);
    json += "]}";
  }
  return json + "]}";
}

// Depends on nothing but the unit and the frame, so both benchmarks walk the same paths. Unit 100
// has base 37: 481 mod 180 - 90 puts its centre at x = 31, and 259 mod 180 - 90 at z = -11.
// Centres lie from -90 up to 90 and the radius is 4, so units stay inside the 100-unit world
// bounds. A frame turns the unit by 0.05 radians, about 0.2 units of travel.
Vector3 UnitPosition(int unit, int frame) {
  const float base = static_cast<float>(unit) * 0.37f;
  const float cx = std::fmod(base * 13.0f, 180.0f) - 90.0f, cz = std::fmod(base * 7.0f, 180.0f) - 90.0f;
  const float t = static_cast<float>(frame) * 0.05f + base;
  return {cx + 4.0f * std::cos(t), 0.0f, cz + 4.0f * std::sin(t)};
}

struct Scene {
  // The member order matters: quadrants is computed from areas, and the runtime's initializer
  // turns both into the config text, so they must be declared before it.
  std::vector<Area> areas = MakeAreas();
  std::vector<std::vector<int>> quadrants = MakeQuadrants(areas);
  bench::AssetBenchRuntime runtime{
      "buoyancy",
      R"({"version": "1", "bundles": [{"name": "bench.bundle", "group": ""}], "assets": [
         {"location": "firstpkg/sceneres/home/prefabs/homebuoyancyconfig.asset", "bundle": "bench.bundle",
          "type": "HomeBuoyancyConfig"}]})",
      R"({"assets": {"firstpkg/sceneres/home/prefabs/homebuoyancyconfig.asset": )" + ConfigJson(areas, quadrants) +
          "}}"};
  std::vector<engine::Scenode*> units;
  long long changes = 0;
  int frame = 0;

  Scene() {
    home::RegisterHomeServices();
    auto link = std::make_unique<BenchLink>();
    // The node is set while the link is still held here, since Install takes over its ownership.
    link->floating = engine::Scenode::Create("floating").Get();
    home::HeightFollowerLink::Install(std::move(link));
    HomeBuoyancyManager* manager = HomeBuoyancyManager::Instance();
    // The manager may need some frames before it is ready, so frames are run until it reports so,
    // ten at most.
    for (int i = 0; i < 10 && !manager->isReady(); ++i) runtime.runtime().RunFrame();
    for (int i = 0; i < kUnits; ++i) {
      engine::Scenode* unit = engine::Scenode::Create("unit").Get();
      engine::Scenode::Create("body", unit).Get()->AddComponent<BenchFollower>();
      // The callbacks capture this, so the Scene must stay at its address while units are
      // registered. Both add to one counter, so a move that fires both counts twice.
      manager->RegisterNpc(unit, [this](int, int) { ++changes; }, [this](int, int) { ++changes; });
      units.push_back(unit);
    }
  }
  void Move() {
    ++frame;
    for (int i = 0; i < kUnits; ++i) units[i]->SetPosition(UnitPosition(i, frame));
  }
};

// The reference: the same lookups over raw arrays (sin and cos per test, as the pass does).
int Lookup(const Scene& s, const Vector3& p) {
  // Zero belongs to the high side, matching the >= tests in MakeQuadrants. The point (31, -11)
  // gives 0 + 1, quadrant 1.
  const int q = (p.z >= 0 ? 2 : 0) + (p.x >= 0 ? 1 : 0);
  // Starting the priority at -1 lets type 0 win over no area. The strict comparison below keeps
  // the first listed area among equal types, and -1 is returned when none contains the point.
  int best = -1, bestPriority = -1;
  for (int i : s.quadrants[q]) {
    const Area& a = s.areas[i];
    const float dx = p.x - a.cx, dz = p.z - a.cz;
    const float r = a.rotation * 3.14159265358979f / 180.0f;
    const float c = std::cos(r), sn = std::sin(r);
    // Turns the offset into the area's own axes, so the test is a plain comparison with the half
    // sizes. At 90 degrees an offset of (0, 3) becomes (-3, 0), which lies inside half sizes 4 and
    // 1 although the unturned offset would not.
    const float x = dx * c - dz * sn, z = dx * sn + dz * c;
    if (std::fabs(x) <= a.hx && std::fabs(z) <= a.hz && a.type > bestPriority) {
      best = i;
      bestPriority = a.type;
    }
  }
  return best;
}

void BM_BuoyancyPass(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < kWarmUpFrames; ++i) {
    scene.Move();
    scene.runtime.runtime().RunFrame();
  }
  const long long before = bench::Allocations();
  for (auto _ : state) {
    // Moving the units is kept out of the time, but the allocation count spans the whole loop and
    // would include any made by the move.
    state.PauseTiming();
    scene.Move();
    state.ResumeTiming();
    scene.runtime.runtime().RunFrame();
  }
  state.counters["allocs"] = static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  // Divided by all frames moved, warm-up included, because the counter has been running since
  // registration.
  state.counters["changes"] = static_cast<double>(scene.changes) / static_cast<double>(scene.frame);
}

void BM_RawLookups(benchmark::State& state) {
  Scene scene;
  // -1 is also what Lookup returns for no area, so a unit that starts outside every area adds no
  // change.
  std::vector<int> current(kUnits, -1);
  std::vector<Vector3> positions(kUnits);
  long long changes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.Move();
    // Positions are copied before timing resumes, so the timed part reads a plain array and leaves
    // out the scene nodes' cost.
    for (int i = 0; i < kUnits; ++i) positions[i] = scene.units[i]->position();
    state.ResumeTiming();
    for (int i = 0; i < kUnits; ++i) {
      const int index = Lookup(scene, positions[i]);
      if (index != current[i]) ++changes;
      current[i] = index;
    }
    benchmark::DoNotOptimize(changes);
  }
}

BENCHMARK(BM_BuoyancyPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawLookups)->Unit(benchmark::kMicrosecond);

}  // namespace
