// The input module's frame with two touches moving over 2 000 raycastable images (40 panels of
// 49 overlapping cells, the fingers on two panels, each moving a few pixels every frame), beside
// a linear scan of the same 2 000 screen rectangles that finds, per touch, the rectangles that
// hold it and the topmost of them. Goal: at most 20x the scan; allocs_per_iter must stay 0.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/loop/Runtime.h"
#include "engine/math/Rect.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectTransform.h"
#include "support/AllocationCounter.h"
#include "support/ScreenRects.h"
#include "support/RatioMain.h"
#include "ui/input/StandaloneFallbackInputModule.h"

namespace {

using namespace vg;
using engine::Vector2;

constexpr Vector2 kFingers[2] = {{960 - 800 + 13, 540 - 400 + 13}, {960 + 200 + 13, 540 + 13}};
// Each frame a finger moves by this much, back and forth.
constexpr float kWiggle = 3;

struct InputWorld {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  engine::Canvas* canvas = nullptr;
  std::vector<engine::Image*> images;
  int frame = 0;

  InputWorld() {
    engine::Ref<engine::Scenode> es = engine::Scenode::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<ui::StandaloneFallbackInputModule>();
    engine::Ref<engine::Scenode> root = engine::Scenode::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    canvas = root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    root->AddComponent<engine::GraphicRaycaster>();
    for (int p = 0; p < 40; ++p) {
      engine::RectTransform* panel =
          Rect(canvas->node(), "Panel", {(p % 8) * 200.0f - 800, (p / 8) * 200.0f - 400}, {190, 190});
      images.push_back(panel->node()->AddComponent<engine::Image>());
      for (int i = 0; i < 49; ++i) {
        images.push_back(Rect(panel->node(), "Cell", {(i % 7) * 26.0f - 78, (i / 7) * 26.0f - 78}, {40, 40})
                             ->node()->AddComponent<engine::Image>());
      }
    }
    for (int i = 0; i < 10; ++i) Frame();
  }
  engine::RectTransform* Rect(engine::Scenode* parent, const std::string& name, Vector2 pos, Vector2 size) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name, parent);
    auto* rect = node->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(pos);
    return rect;
  }
  void Frame() {
    clock.Advance(1.0 / 30.0);
    runtime.RunFrame();
  }
  // Both fingers move, then the frame runs.
  void MovingFrame() {
    const float offset = (++frame % 2 == 0) ? 0 : kWiggle;
    engine::Input::MoveTouch(0, {kFingers[0].x + offset, kFingers[0].y});
    engine::Input::MoveTouch(1, {kFingers[1].x, kFingers[1].y + offset});
    Frame();
  }
};

void BM_InputModuleTwoMovingTouches(benchmark::State& state) {
  InputWorld world;
  engine::Input::BeginTouch(0, kFingers[0]);
  engine::Input::BeginTouch(1, kFingers[1]);
  for (int i = 0; i < 10; ++i) world.MovingFrame();
  const long long before = bench::Allocations();
  for (auto _ : state) world.MovingFrame();
  state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                                                         static_cast<double>(state.iterations()));
  state.counters["images"] = static_cast<double>(world.images.size());
  engine::Input::EndTouch(0);
  engine::Input::EndTouch(1);
  world.Frame();
}
BENCHMARK(BM_InputModuleTwoMovingTouches);

// The same 2 000 rectangles on the screen in a plain array: per touch, every rectangle that holds
// it, and the topmost of those.
void BM_LinearScanTwoTouches(benchmark::State& state) {
  using Entry = bench::ScreenRect;
  std::vector<Entry> entries;
  {
    InputWorld world;
    entries = bench::ScreenRectsOf(*world.canvas, world.images);
  }
  int frame = 0;
  int hits = 0;
  for (auto _ : state) {
    const float offset = (++frame % 2 == 0) ? 0 : kWiggle;
    const Vector2 points[2] = {{kFingers[0].x + offset, kFingers[0].y}, {kFingers[1].x, kFingers[1].y + offset}};
    hits = 0;
    for (const Vector2& point : points) {
      const Entry* topmost = nullptr;
      for (const Entry& entry : entries) {
        const engine::Rect& r = entry.rect;
        if (point.x >= r.xMin() && point.x <= r.xMax() && point.y >= r.yMin() && point.y <= r.yMax()) {
          ++hits;
          if (topmost == nullptr || entry.depth > topmost->depth) topmost = &entry;
        }
      }
      benchmark::DoNotOptimize(topmost);
    }
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_LinearScanTwoTouches);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_InputModuleTwoMovingTouches", "BM_LinearScanTwoTouches"})
