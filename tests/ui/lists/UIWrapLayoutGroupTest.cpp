// The base of the virtualised lists: which indexes the window pass shows (by binary search where
// the rectangles are ordered, by a scan where not), the refresh spread over frames, and the
// geometry the base offers its callers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/UIRuntime.h"
#include "ui/lists/ListTestSupport.h"
#include "ui/lists/UIWrapHorizontalOrVerticalLayoutGroup.h"

namespace vg::test {
namespace {

using engine::Rect;
using engine::Vector2;
using ui::UIWrapVerticalLayoutGroup;
using Indexes = std::vector<int>;

class WrapLayoutGroupTest : public ListTest {};

// Whatever order the rectangles come in, the window pass shows exactly the indexes whose
// rectangle overlaps the view (computed here by brute force over the stored rectangles).
TEST_F(WrapLayoutGroupTest, TheWindowShowsExactlyTheOverlappingRectanglesOrderedOrNot) {
  struct Case {
    const char* name;
    std::vector<float> heights;
    float spacing;
  };
  std::vector<float> varied;
  for (int i = 0; i < 200; ++i) varied.push_back(static_cast<float>(20 + (i * 37) % 90));
  const Case cases[] = {
      {"varied sizes", varied, 5},
      {"overlapping but ordered", varied, -10},
      {"negative spacing larger than an item", {100, 300, 100, 300, 100, 300, 100, 300}, -200},
      // a tall first item, then items climbing back into the view from below it
      {"items coming back up", {1000, 100, 100, 100, 100, 100, 100}, -200},
      {"zero-sized items", {0, 0, 50, 0, 50}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* group = MakeList<UIWrapVerticalLayoutGroup>(static_cast<int>(c.heights.size()), 20000,
                                                       [&](UIWrapVerticalLayoutGroup& g) {
                                                         g.SetChildForceExpandHeight(false);
                                                         g.SetSpacing(c.spacing);
                                                       });
    source->preferredSize = [&](int index, int axis) { return axis == 1 ? c.heights[static_cast<std::size_t>(index)] : 0.0f; };
    for (float scroll : {0.0f, 35.0f, 260.0f, 1234.5f, 5000.0f, -300.0f, 100.0f}) {
      SCOPED_TRACE(scroll);
      ScrollTo(0, scroll);
      Step();
      const Rect view = Rect::MinMaxRect(-150, -scroll - 500, 150, -scroll);
      Indexes expected;
      for (int i = 0; i < static_cast<int>(c.heights.size()); ++i) {
        Rect r;
        ASSERT_TRUE(group->GetItemRect(i, r));
        if (r.Overlaps(view)) expected.push_back(i);
      }
      EXPECT_EQ(source->Shown(), expected);
    }
    engine::Object::DestroyImmediate(content->node());
  }
}

TEST_F(WrapLayoutGroupTest, PreloadPaddingWidensTheWindowAndAnItemTouchingItIsReleased) {
  auto* group = MakeList<UIWrapVerticalLayoutGroup>(20, 2000, [](UIWrapVerticalLayoutGroup& g) {
    g.SetChildForceExpandHeight(false);
    g.SetPreloadPadding({0, 100});
  });
  source->preferredSize = [](int, int axis) { return axis == 1 ? 100.0f : 0.0f; };
  ScrollTo(0, 300);
  Step();
  // The window runs 200 to 900 below the top; items 2 and 9 only touch it.
  EXPECT_EQ(source->Shown(), (Indexes{2, 3, 4, 5, 6, 7, 8}));
  group->SetPreloadPadding({0, -50});  // raised to 0
  EXPECT_EQ(group->preloadPadding(), Vector2(0, 0));
}

TEST_F(WrapLayoutGroupTest, AnEmptyListShowsNothingAndAnswersZeroGeometry) {
  auto* group = MakeList<UIWrapVerticalLayoutGroup>(0, 500);
  Step();
  EXPECT_TRUE(source->Shown().empty());
  EXPECT_EQ(group->preferredHeight(), 0);
  Rect r;
  EXPECT_FALSE(group->GetItemRect(0, r));
  EXPECT_EQ(group->GetWorldRect(0), Rect());
  EXPECT_EQ(group->CalculateItemOffset(0, {0, 0}), Vector2(0, 0));
}

TEST_F(WrapLayoutGroupTest, WorldRectOfAnIndexIsWhereItsItemIsDrawn) {
  auto* group = MakeList<UIWrapVerticalLayoutGroup>(20, 2000, [](UIWrapVerticalLayoutGroup& g) {
    g.SetChildForceExpandHeight(false);
  });
  source->preferredSize = [](int index, int axis) { return axis == 1 ? 60.0f + static_cast<float>(index) : 0.0f; };
  viewport->SetAnchoredPosition({40, -70});
  ScrollTo(0, 100);
  Step();
  ASSERT_TRUE(source->ItemOf(3));
  engine::Vector3 corners[4];
  source->ItemOf(3)->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
  const Rect world = group->GetWorldRect(3);
  EXPECT_EQ(world.min(), Vector2(corners[0].x, corners[0].y));
  EXPECT_EQ(world.max(), Vector2(corners[2].x, corners[2].y));
}

TEST_F(WrapLayoutGroupTest, GeometryQueriesRunAPendingLayoutPassFirst) {
  auto* group = MakeList<UIWrapVerticalLayoutGroup>(20, 2000, [](UIWrapVerticalLayoutGroup& g) {
    g.SetChildForceExpandHeight(false);
  });
  source->preferredSize = [](int, int axis) { return axis == 1 ? 100.0f : 0.0f; };
  // No frame has run: the query lays the list out itself.
  EXPECT_EQ(group->GetWorldRect(1).height, 100);
}

// Asks the group for a new layout from inside a canvas layout rebuild.
class DirtyDuringLayout final : public engine::UIBehaviour, public engine::ICanvasElement {
 public:
  explicit DirtyDuringLayout(ui::UIWrapLayoutGroup* group) : m_Group(group) {}
  void Rebuild(engine::CanvasUpdate stage) override {
    if (stage == engine::CanvasUpdate::Layout) m_Group->SetDirty();
  }
  engine::Object* canvasElementObject() override { return this; }

 private:
  ui::UIWrapLayoutGroup* m_Group;
};

TEST_F(WrapLayoutGroupTest, SetDirtyDuringALayoutRebuildWaitsOneFrame) {
  auto* group = MakeList<UIWrapVerticalLayoutGroup>(20, 2000, [](UIWrapVerticalLayoutGroup& g) {
    g.SetChildForceExpandHeight(false);
    g.SetUseAsyncUpdate(false);
  });
  source->preferredSize = [](int, int axis) { return axis == 1 ? 100.0f : 0.0f; };
  auto* asker = MakeRect(canvas->node(), "Asker", {0, 0}, {10, 10})->node()->AddComponent<DirtyDuringLayout>(group);
  Step();
  engine::UIRuntime& ui = engine::UIRuntime::Current();
  ui.RegisterCanvasElementForLayoutRebuild(asker);
  group->SetDirty();
  source->refreshes.clear();
  Step();  // the pass runs; the request made inside it waits
  const std::int64_t rebuilds = ui.layoutRebuilds();
  EXPECT_EQ(source->refreshes[0], 1);
  Step();  // one frame later: laid out again, the visible items refreshed again
  EXPECT_EQ(ui.layoutRebuilds(), rebuilds + 1);
  EXPECT_EQ(source->refreshes[0], 2);
  Step();
  EXPECT_EQ(ui.layoutRebuilds(), rebuilds + 1);
}

// 15 visible items, 5 per batch, a batch every end of frame.
class SpreadRefreshTest : public WrapLayoutGroupTest {
 protected:
  void SetUp() override {
    WrapLayoutGroupTest::SetUp();
    viewport->SetSizeDelta({300, 750});
    group = MakeList<UIWrapVerticalLayoutGroup>(40, 2000, [](UIWrapVerticalLayoutGroup& g) {
      g.SetChildForceExpandHeight(false);
    });
    source->preferredSize = [](int, int axis) { return axis == 1 ? 50.0f : 0.0f; };
    Frames(2);
    ASSERT_EQ(source->Shown().size(), 15u);
    ASSERT_TRUE(group->useAsyncUpdate);
    ASSERT_EQ(group->itemsPerFrame, 5);
    // What the canvases show: the refreshes done when they are about to render.
    engine::Canvas::willRenderCanvases().Add([this] {
      if (seenAtRender < 0) seenAtRender = Refreshed();
    });
    source->refreshes.clear();
  }
  int Refreshed() const {
    int count = 0;
    for (const auto& [index, n] : source->refreshes) count += n;
    return count;
  }
  void StepAndWatch() {
    seenAtRender = -1;
    Step();
  }

  UIWrapVerticalLayoutGroup* group = nullptr;
  int seenAtRender = -1;
};

TEST_F(SpreadRefreshTest, BatchesComeBeforeTheFrameRendersAtItsEndAndAtTheEndOfTheNext) {
  source->SetLength(40);  // new data: every visible item is refreshed
  StepAndWatch();
  EXPECT_EQ(seenAtRender, 5);
  EXPECT_EQ(Refreshed(), 10);
  EXPECT_TRUE(group->IsUpdatingVisibleItems());
  StepAndWatch();
  EXPECT_EQ(seenAtRender, 10);
  EXPECT_EQ(Refreshed(), 15);
  EXPECT_FALSE(group->IsUpdatingVisibleItems());
  for (int i = 0; i < 15; ++i) EXPECT_EQ(source->refreshes[i], 1) << i;
}

TEST_F(SpreadRefreshTest, AScrollMeanwhileShowsEveryNewItemAtOnce) {
  source->SetLength(40);
  StepAndWatch();
  ScrollTo(0, 100);  // two rows down: 2 to 16
  source->TakeCalls();
  StepAndWatch();
  EXPECT_EQ(source->TakeCalls(), (std::vector<std::string>{"release 0", "release 1", "show 15", "show 16"}));
  // Before this frame renders the scroll has placed 15 and 16 at once beside the batches.
  EXPECT_EQ(source->refreshes[15], 1);
  EXPECT_EQ(source->refreshes[16], 1);
}

TEST_F(SpreadRefreshTest, StoppingItAndTurningItOffRefreshesInTheSameFrame) {
  source->SetLength(40);
  StepAndWatch();
  group->StopAsyncUpdate();
  EXPECT_FALSE(group->IsUpdatingVisibleItems());
  Step();
  EXPECT_EQ(Refreshed(), 10);  // the stopped batches stay undone
  group->SetAsyncUpdateSettings(false, 5, 0);
  EXPECT_EQ(group->asyncFrameInterval(), 1);
  source->refreshes.clear();
  source->SetLength(40);
  StepAndWatch();
  EXPECT_EQ(seenAtRender, 15);
}

}  // namespace
}  // namespace vg::test
