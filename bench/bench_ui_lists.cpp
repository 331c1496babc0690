// Virtualised lists: a vertical list (items 100 high, spacing 10) in a 300 x 500 view over the
// generic data source, on a canvas.
//   BM_GeneralLayoutPass/N: the layout pass of general mode (every entry's size asked of the
//     source, a rectangle stored per entry), beside BM_PlainLoop/N: a plain loop over the same N
//     sizes laying out the same rectangles (goal at most 4x);
//   BM_FixedLayoutPass/N: the layout pass of fixed-size mode (nothing per entry);
//   BM_FixedWindowPass/N and BM_GeneralWindowPass/N: the window pass after a move inside one row
//     (the visible indexes found, nothing released or shown);
//   BM_FixedScrollOneRow/N and BM_GeneralScrollOneRow/N: a whole frame in which the content
//     moved by one row (one item released, one shown with its data); allocs_per_iter must stay 0.
// Goal for the fixed-size passes and both scrolls: the 1,000,000 case within 1.5x the 10,000 case.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/loop/Runtime.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/AllocationCounter.h"
#include "support/RatioMain.h"
#include "ui/UiServices.h"
#include "ui/lists/UIWrapDataContentT.h"
#include "ui/lists/UIWrapHorizontalOrVerticalLayoutGroup.h"

namespace {

using namespace vg;

constexpr float kSize = 100;
constexpr float kSpacing = 10;

class BenchItem final : public ui::UIWrapItemT<int> {
 public:
  void SetData(const int& data, int) override { shown = data; }
  float GetPreferredHeight(const int&) override { return kSize; }
  int shown = 0;
};

class BenchSource final : public ui::UIWrapDataContentT<int, BenchItem> {};

struct ListWorld {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  engine::RectTransform* content = nullptr;
  ui::UIWrapVerticalLayoutGroup* group = nullptr;
  float y = 0;

  ListWorld(int length, bool optimize) {
    engine::RegisterEngineTypes();
    ui::RegisterUiServices();
    engine::TypeRegistry& types = engine::TypeRegistry::Instance();
    types.Register<BenchItem, ui::UIWrapItem>("BenchListItem");
    types.Register<BenchSource, ui::UIWrapDataContent>("BenchListSource");
    engine::Ref<engine::Scenode> root = engine::Scenode::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    engine::Ref<engine::Scenode> view = engine::Scenode::Create("Viewport", root.Get());
    view->AddComponent<engine::RectTransform>()->SetSizeDelta({300, 500});
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Content", view.Get());
    content = node->AddComponent<engine::RectTransform>();
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, static_cast<float>(length) * (kSize + kSpacing)});
    group = node->AddComponent<ui::UIWrapVerticalLayoutGroup>();
    group->SetOptimize(optimize);
    group->SetSize(kSize);
    group->SetSpacing(kSpacing);
    group->SetChildForceExpandHeight(false);
    group->SetUseAsyncUpdate(false);
    auto* source = node->AddComponent<BenchSource>();
    engine::Ref<engine::Scenode> templ = engine::Scenode::Create("Template", node.Get());
    templ->AddComponent<engine::RectTransform>()->SetSizeDelta({300, kSize});
    source->SetUiWrapItem(templ->AddComponent<BenchItem>());
    source->SetData(std::vector<int>(static_cast<std::size_t>(length), 7));
    for (int i = 0; i < 3; ++i) Frame();
    // Warm the pool and the driven-property records over a few rows each way.
    for (int i = 0; i < 20; ++i) ScrollRows(1);
    for (int i = 0; i < 20; ++i) ScrollRows(-1);
  }
  void Frame() {
    clock.Advance(1.0 / 60.0);
    runtime.RunFrame();
  }
  // Moves the view down by `rows` rows (wrapping back to the top every 1 000 rows) and runs a frame.
  void ScrollRows(int rows) {
    y += static_cast<float>(rows) * (kSize + kSpacing);
    if (y > 1000 * (kSize + kSpacing)) y = 0;
    if (y < 0) y = 0;
    content->SetAnchoredPosition({0, y});
    Frame();
  }
  void LayoutPass() {
    group->CalculateLayoutInputHorizontal();
    group->SetLayoutHorizontal();
    group->CalculateLayoutInputVertical();
    group->SetLayoutVertical();
  }
};

void ReportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

void LayoutPass(benchmark::State& state, bool optimize) {
  ListWorld world(static_cast<int>(state.range(0)), optimize);
  const long long before = bench::Allocations();
  for (auto _ : state) world.LayoutPass();
  ReportAllocations(state, before);
}
void BM_GeneralLayoutPass(benchmark::State& state) { LayoutPass(state, false); }
void BM_FixedLayoutPass(benchmark::State& state) { LayoutPass(state, true); }

// The same rectangles from a plain array of sizes: the widths across, then the heights down.
void BM_PlainLoop(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<float> heights(n, kSize);
  std::vector<engine::Rect> rects(n);
  for (auto _ : state) {
    float total = 0;
    for (std::size_t i = 0; i < n; ++i) total += heights[i] + kSpacing;
    benchmark::DoNotOptimize(total);
    for (std::size_t i = 0; i < n; ++i) {
      rects[i].x = 0;
      rects[i].width = 300;
    }
    float pos = 0;
    for (std::size_t i = 0; i < n; ++i) {
      rects[i].y = -pos - heights[i];
      rects[i].height = heights[i];
      pos += heights[i] + kSpacing;
    }
    benchmark::DoNotOptimize(rects.data());
    benchmark::ClobberMemory();
  }
}

// A move of a quarter unit inside the first row each time: the window pass runs, nothing changes.
void WindowPass(benchmark::State& state, bool optimize) {
  ListWorld world(static_cast<int>(state.range(0)), optimize);
  float offset = 0.25f;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    offset = offset == 0.25f ? 0.5f : 0.25f;
    world.content->SetAnchoredPosition({0, offset});
    engine::Canvas::ForceUpdateCanvases();
  }
  ReportAllocations(state, before);
}
void BM_FixedWindowPass(benchmark::State& state) { WindowPass(state, true); }
void BM_GeneralWindowPass(benchmark::State& state) { WindowPass(state, false); }

void ScrollOneRow(benchmark::State& state, bool optimize) {
  ListWorld world(static_cast<int>(state.range(0)), optimize);
  // VG_BENCH_TRACE_ALLOCS=1 prints the call stack of the scroll frames' allocations.
  const bool trace = std::getenv("VG_BENCH_TRACE_ALLOCS") != nullptr;
  const long long before = bench::Allocations();
  bench::TraceAllocations(trace);
  for (auto _ : state) world.ScrollRows(1);
  bench::TraceAllocations(false);
  ReportAllocations(state, before);
}
void BM_FixedScrollOneRow(benchmark::State& state) { ScrollOneRow(state, true); }
void BM_GeneralScrollOneRow(benchmark::State& state) { ScrollOneRow(state, false); }

BENCHMARK(BM_GeneralLayoutPass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedLayoutPass)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_FixedWindowPass)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_GeneralWindowPass)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_FixedScrollOneRow)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_GeneralScrollOneRow)->Arg(10000)->Arg(100000)->Arg(1000000);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_GeneralLayoutPass", "BM_PlainLoop"})
