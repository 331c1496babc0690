// The UI runtime per frame, each beside an empty frame of the same runtime:
//   an idle UI of 2 000 elements (no input, nothing dirty; allocs_per_iter must stay 0),
//   a full layout rebuild of 1 000 elements, a raycast over 1 000 graphics, 10 000 tweens,
//   and a frame with a touch held over 2 000 images (allocs_per_iter must stay 0), beside a
//   linear scan of the same 2 000 world rectangles that sorts its hits by depth.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/AllocationCounter.h"
#include "support/ScreenRects.h"
#include "support/RatioMain.h"

namespace {

using namespace vg;
using engine::Vector2;

// Times UI work on a fake clock, with setup and warm-up frames run before the loop so that
// first-time work stays out of the figures. UiWorld supplies the event system, scaled canvas and
// raycaster, and TouchWorld fills such a world with overlapping images, shared by the held-touch
// benchmark and the linear scan it is measured against. Where allocations are reported, the
// counter is read after the warm-up and handed to ReportAllocations straight after the loop. The
// macro at the end pairs benchmarks by name for their ratios.
struct UiWorld {
  // Member order matters: scoped takes a reference to clock, so clock is built first, and runtime,
  // declared last of the three, is destroyed before either.
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  // Plain pointers that own nothing: the Refs in the constructor end with it, so these hold only
  // as long as the scene keeps the nodes alive.
  engine::Canvas* canvas = nullptr;
  engine::EventSystem* events = nullptr;

  UiWorld() {
    engine::Ref<engine::Scenode> es = engine::Scenode::Create("EventSystem");
    events = es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::StandaloneInputModule>();
    engine::Ref<engine::Scenode> root = engine::Scenode::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    canvas = root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // The benchmarks write their points against this size, with the canvas centre at (960, 540): a
    // node at x = -800 is aimed at with 960 - 800.
    scaler->referenceResolution = {1920, 1080};
    root->AddComponent<engine::GraphicRaycaster>();
  }
  // The clock moves before the frame runs, so time-driven work sees the same 1/30 s step however
  // fast the machine is.
  void Frame() {
    clock.Advance(1.0 / 30.0);
    runtime.RunFrame();
  }
  engine::RectTransform* Rect(engine::Scenode* parent, const std::string& name, Vector2 pos, Vector2 size) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name, parent);
    auto* rect = node->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(pos);
    return rect;
  }
};

// Averages over the iterations: 3 000 allocations in 1 000 iterations give 3. The difference takes
// in everything since before was read, so read it right before the loop and call this before any
// teardown.
void ReportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

// The baseline for the other frame benchmarks: same time step and ten warm-up frames, but no
// nodes, so the difference is the cost of the UI.
void BM_EmptyFrame(benchmark::State& state) {
  engine::FakeClock clock;
  engine::ScopedClock scoped(clock);
  engine::Runtime runtime;
  for (int i = 0; i < 10; ++i) {
    clock.Advance(1.0 / 30.0);
    runtime.RunFrame();
  }
  const long long before = bench::Allocations();
  for (auto _ : state) {
    clock.Advance(1.0 / 30.0);
    runtime.RunFrame();
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_EmptyFrame);

// 40 panels of 49 images and a label each: 2 000 UI elements.
void BM_IdleUi2000Elements(benchmark::State& state) {
  UiWorld world;
  int elements = 0;
  for (int p = 0; p < 40; ++p) {
    // Panels form a grid of 8 by 5 with a step of 200; p = 9 gives column 1, row 1, so (-600,
    // -200).
    engine::RectTransform* panel = world.Rect(world.canvas->node(), "Panel", {(p % 8) * 200.0f - 800, (p / 8) * 200.0f - 400}, {190, 190});
    panel->node()->AddComponent<engine::Image>();
    ++elements;
    for (int i = 0; i < 48; ++i) {
      // Cells of 24 at a step of 26 leave a gap of 2, so they don't overlap, unlike those of
      // TouchWorld.
      world.Rect(panel->node(), "Cell", {(i % 7) * 26.0f - 80, (i / 7) * 26.0f - 80}, {24, 24})
          ->node()->AddComponent<engine::Image>();
      ++elements;
    }
    world.Rect(panel->node(), "Label", {0, 85}, {190, 20})->node()->AddComponent<engine::Text>()->SetText("Panel");
    ++elements;
  }
  for (int i = 0; i < 10; ++i) world.Frame();
  const long long before = bench::Allocations();
  for (auto _ : state) world.Frame();
  ReportAllocations(state, before);
  state.counters["elements"] = elements;
}
BENCHMARK(BM_IdleUi2000Elements);

// A vertical list of 1 000 rows, each a horizontal group of an icon and a label.
void BM_FullLayoutRebuild1000Elements(benchmark::State& state) {
  UiWorld world;
  engine::RectTransform* list = world.Rect(world.canvas->node(), "List", {0, 0}, {600, 1000});
  auto* vertical = list->node()->AddComponent<engine::VerticalLayoutGroup>();
  vertical->spacing = 4;
  // Starts at 1 for the list itself; 333 rows of three elements (row, icon, label) bring it to 1
  // 000.
  int elements = 1;
  for (int r = 0; r < 333; ++r) {
    engine::RectTransform* row = world.Rect(list->node(), "Row", {0, 0}, {0, 0});
    row->node()->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 8;
    auto* icon = world.Rect(row->node(), "Icon", {0, 0}, {0, 0})->node()->AddComponent<engine::LayoutElement>();
    icon->SetPreferredWidth(40);
    icon->SetPreferredHeight(40);
    world.Rect(row->node(), "Label", {0, 0}, {0, 0})->node()->AddComponent<engine::Text>()->SetText("Row label");
    elements += 3;
  }
  world.Frame();
  for (auto _ : state) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  state.counters["elements"] = elements;
}
BENCHMARK(BM_FullLayoutRebuild1000Elements);

// 1 000 images on a 40 x 25 grid under one canvas; the point hits a stack of five.
void BM_RaycastOver1000Graphics(benchmark::State& state) {
  UiWorld world;
  for (int i = 0; i < 1000; ++i) {
    // Images 200 wide at a step of 40 overlap along a row: at canvas x = 0 those centred at -80,
    // -40, 0, 40 and 80 cover the point. Its y = 0 lies on the edge shared by rows 12 and 13.
    world.Rect(world.canvas->node(), "Image", {(i % 40) * 40.0f - 800, (i / 40) * 40.0f - 500}, {200, 40})
        ->node()->AddComponent<engine::Image>();
  }
  world.Frame();
  engine::PointerEventData pointer(world.events);
  pointer.position = {960, 540};
  std::vector<engine::RaycastResult> results;
  world.events->RaycastAll(pointer, results);
  state.counters["hits"] = static_cast<double>(results.size());
  for (auto _ : state) {
    world.events->RaycastAll(pointer, results);
    benchmark::DoNotOptimize(results.data());
  }
}
BENCHMARK(BM_RaycastOver1000Graphics);

void BM_Frame10000Tweens(benchmark::State& state) {
  UiWorld world;
  // Sized once and never resized: the tweens keep pointers to its elements, which a reallocation
  // would leave dangling.
  std::vector<float> values(10000);
  for (std::size_t i = 0; i < values.size(); ++i) {
    float* value = &values[i];
    // Durations run from 1 to 7 seconds (i = 9 gives 3), so the tweens don't all turn round in the
    // same frame.
    engine::Tweens::Float(0, 1, 1.0f + static_cast<float>(i % 7), [value](float v) { *value = v; })
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  for (int i = 0; i < 10; ++i) world.Frame();
  const long long before = bench::Allocations();
  for (auto _ : state) world.Frame();
  ReportAllocations(state, before);
  state.counters["tweens"] = engine::Tweens::RunningCount();
}
BENCHMARK(BM_Frame10000Tweens);

// 40 panels, each an image with 49 overlapping cell images: 2 000 images. The touch is held
// where a panel and four of its cells overlap.
struct TouchWorld : UiWorld {
  std::vector<engine::Image*> images;
  // Comes to (173, 153), which is 13 right of and above the centre of panel 0. Cells reach 20 from
  // their centres, so those centred at 0 and 26 on each axis hold it: four cells plus the panel,
  // five hits.
  static constexpr Vector2 kTouch{960 - 800 + 13, 540 - 400 + 13};

  // The UiWorld constructor has already run, so canvas is set here. 40 panels of 1 + 49 images
  // give 2 000.
  TouchWorld() {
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
};

void BM_TouchOver2000Images(benchmark::State& state) {
  TouchWorld world;
  engine::Input::BeginTouch(1, TouchWorld::kTouch);
  // Lets the press itself be handled before timing, so the loop sees only a finger that is held
  // still.
  for (int i = 0; i < 10; ++i) world.Frame();
  engine::PointerEventData pointer(world.events);
  pointer.position = TouchWorld::kTouch;
  std::vector<engine::RaycastResult> results;
  // Done once, for the hits counter alone, and before the allocation count is read so that its own
  // allocations stay out.
  world.events->RaycastAll(pointer, results);
  const long long before = bench::Allocations();
  for (auto _ : state) world.Frame();
  ReportAllocations(state, before);
  state.counters["images"] = static_cast<double>(world.images.size());
  state.counters["hits"] = static_cast<double>(results.size());
  // Comes after the report, so the release isn't counted; the extra frame lets the UI handle it
  // while the world still exists.
  engine::Input::EndTouch(1);
  world.Frame();
}
BENCHMARK(BM_TouchOver2000Images);

// The same 2 000 images as world rectangles in a plain array: the hits of the point, top-most
// first.
void BM_LinearScan2000Rects(benchmark::State& state) {
  using Entry = bench::ScreenRect;
  std::vector<Entry> entries;
  {
    // The world lives only in this block: the rectangles are copied out and the scene is gone
    // before the timing starts.
    TouchWorld world;
    entries = bench::ScreenRectsOf(*world.canvas, world.images);
  }
  std::vector<const Entry*> hits;
  // Room for every entry, so push_back can't allocate inside the timed loop, however many
  // rectangles are hit.
  hits.reserve(entries.size());
  const Vector2 point = TouchWorld::kTouch;
  for (auto _ : state) {
    hits.clear();
    for (const Entry& entry : entries) {
      const engine::Rect& r = entry.rect;
      // All four edges count as inside, so a point on a border shared by two rectangles hits both.
      if (point.x >= r.xMin() && point.x <= r.xMax() && point.y >= r.yMin() && point.y <= r.yMax()) {
        hits.push_back(&entry);
      }
    }
    // Larger depth comes first, which puts the topmost hit at the front.
    std::sort(hits.begin(), hits.end(), [](const Entry* a, const Entry* b) { return a->depth > b->depth; });
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_LinearScan2000Rects);

}  // namespace

// Names are matched as text, so renaming a benchmark means changing it here too. The second pair
// sets 1 000 graphics against 2 000 rectangles, so its ratio isn't per element.
VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_TouchOver2000Images", "BM_LinearScan2000Rects"},
                              {"BM_RaycastOver1000Graphics", "BM_LinearScan2000Rects"})
