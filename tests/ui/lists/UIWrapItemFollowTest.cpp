// The item follower on a whole list (a scroll view over a fixed-size column and the generic data
// source, frame-stepped) and the item rectangle functions on a grid.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ScrollRect.h"
#include "ui/lists/ListTestSupport.h"
#include "ui/lists/UIWrapGridLayoutGroup.h"
#include "ui/lists/UIWrapHorizontalOrVerticalLayoutGroup.h"
#include "ui/lists/UIWrapItemFollow.h"
#include "ui/lists/UIWrapUtility.h"

namespace vg::test {
namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using ui::UIWrapItemFollow;
using ui::UIWrapUtility;

// A vertical scroll view 300 x 700 whose viewport fills it; the content holds a fixed-size column
// of 20 entries (100 high, spacing 10) and the marker (20 x 20, pivot in the middle) sits in the
// viewport, anchored at its lower left corner. The bounds are x 0 to 300 and y 10 to 690.
class ItemFollowTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    RegisterRowTypes();
    scrollRect = MakeRect(canvas->node(), "Scroll", {0, 0}, {300, 700})->node()->AddComponent<engine::ScrollRect>();
    viewport->node()->SetParent(scrollRect->node(), false);
    viewport->SetAnchorMin({0, 0});
    viewport->SetAnchorMax({1, 1});
    viewport->SetSizeDelta({0, 0});
    viewport->SetAnchoredPosition({0, 0});
    content = MakeRect(viewport->node(), "Content", {0, 0}, {0, 20 * 110 - 10});
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    auto* group = content->node()->AddComponent<ui::UIWrapVerticalLayoutGroup>();
    group->SetOptimize(true);
    group->SetSize(100);
    group->SetSpacing(10);
    group->SetUseAsyncUpdate(false);
    rows = content->node()->AddComponent<RowSource>();
    rows->SetUiWrapItem(MakeRect(content->node(), "Template", {0, 0}, {300, 100})->node()->AddComponent<RowItem>());
    rows->SetData(RowEntries(20));
    scrollRect->horizontal = false;
    scrollRect->SetViewport(viewport);
    scrollRect->SetContent(content);

    marker = MakeRect(viewport->node(), "Marker", {0, 0}, {20, 20});
    marker->SetAnchorMin({0, 0});
    marker->SetAnchorMax({0, 0});
    follow = marker->node()->AddComponent<UIWrapItemFollow>();
    follow->SetViewRect(viewport);
    follow->SetWrapDataContent(rows);
    Step();
  }

  std::vector<int> Shown() {
    std::vector<int> list;
    rows->GetVisibleIndexes(list);
    std::sort(list.begin(), list.end());
    return list;
  }

  engine::ScrollRect* scrollRect = nullptr;
  RectTransform* marker = nullptr;
  UIWrapItemFollow* follow = nullptr;
  RowSource* rows = nullptr;
};

TEST_F(ItemFollowTest, TheScrollViewIsFoundAmongTheParentsAndTheBoundsKeepTheMarkerInTheView) {
  EXPECT_EQ(follow->scrollRect(), scrollRect);
  EXPECT_TRUE(follow->IsValid());
  EXPECT_EQ(follow->xyBounds(), engine::Vector4(0, 300, 10, 690));
  follow->SetFollowIndex(-1);
  EXPECT_FALSE(follow->IsValid());
}

TEST_F(ItemFollowTest, TheMarkerSitsOnAShownItemAndWaitsAtTheEdgeTheItemLiesBeyond) {
  struct Case {
    float scroll;
    int index;
    Vector2 expected;
  };
  const Case cases[] = {
      {330, 12, {0, 10}},    // below the shown 3 to 9: the lower edge
      {330, 1, {0, 690}},    // above them: the upper edge
      {330, 20, {0, 10}},    // at the data length: the end edge
      {330, 99, {0, 10}},    // beyond it
      {330, 5, {150, 430}},  // shown: on the item's centre, 270 below the view's top
      {375, 3, {150, 690}},  // shown but partly out: clamped into the view
      {5000, 3, {0, 690}},   // nothing shown: an index inside the data waits at the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scroll " << c.scroll << " index " << c.index);
    content->SetAnchoredPosition({0, c.scroll});
    follow->SetFollowIndex(c.index);
    Step();
    Step();  // the follower reads the items of the frame before's window pass
    if (c.scroll == 330) ASSERT_EQ(Shown(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    if (c.scroll == 5000) ASSERT_TRUE(Shown().empty());
    EXPECT_EQ(marker->anchoredPosition(), c.expected);
  }
}

TEST_F(ItemFollowTest, AScrollMovesTheMarkerThroughTheScrollViewsEvent) {
  content->SetAnchoredPosition({0, 330});
  follow->SetFollowIndex(5);
  Step();
  ASSERT_EQ(marker->anchoredPosition(), Vector2(150, 430));
  follow->SetEnabled(false);
  content->SetAnchoredPosition({0, 440});
  Step();
  EXPECT_EQ(marker->anchoredPosition(), Vector2(150, 430));  // disabled: no listener, no update
  follow->SetEnabled(true);
  Step();
  EXPECT_EQ(marker->anchoredPosition(), Vector2(150, 540));
}

// A 3-column grid of 100 x 100 cells without spacing fills the 300 x 500 viewport; pop-ups are
// placed in a frame centred on the viewport.
class UtilityTest : public ListTest {
 protected:
  ui::UIWrapGridLayoutGroup* MakeGrid() {
    auto* grid = MakeList<ui::UIWrapGridLayoutGroup>(12, 400, [](ui::UIWrapGridLayoutGroup& g) {
      g.SetCellSize({100, 100});
      g.SetConstraint(ui::UIWrapGridLayoutGroup::Constraint::FixedColumnCount);
      g.SetConstraintCount(3);
      g.SetItemUseAsyncUpdate(false);
    });
    Step();
    return grid;
  }
  // `rect`'s corners in `space`'s local space.
  static Rect RectIn(RectTransform* space, RectTransform* rect) {
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    const engine::Vector3 a = space->node()->InverseTransformPoint(corners[0]);
    const engine::Vector3 b = space->node()->InverseTransformPoint(corners[2]);
    return Rect::MinMaxRect(a.x, a.y, b.x, b.y);
  }
};

TEST_F(UtilityTest, AnItemRectangleIsCarriedIntoAnotherRectanglesSpace) {
  ui::UIWrapGridLayoutGroup* grid = MakeGrid();
  RectTransform* frame = MakeRect(viewport->node(), "Frame", {20, 30}, {300, 500});
  EXPECT_EQ(UIWrapUtility::GetItemRectInRectangle(frame, grid, 4), Rect(-70, 20, 100, 100));
  EXPECT_EQ(UIWrapUtility::GetItemRectInRectangle(nullptr, grid, 4), Rect());
}

TEST_F(UtilityTest, APopUpLiesOverItsItemInsideItsParentLessTheMargins) {
  ui::UIWrapGridLayoutGroup* grid = MakeGrid();
  struct Case {
    const char* what;
    int index;
    Vector2 frameSize;
    Rect margins;  // left, right (x min, x max), bottom, top (y min, y max)
    Rect expected;
  };
  const Case cases[] = {
      {"at the right end: the right edge less the right margin", 2, {300, 500}, Rect::MinMaxRect(0, 0, 10, 0),
       Rect(40, 150, 100, 100)},
      {"at the left end: the left edge plus the left margin", 0, {300, 500}, Rect::MinMaxRect(10, 0, 0, 0),
       Rect(-140, 150, 100, 100)},
      {"at the top: the top edge less the top margin", 1, {300, 500}, Rect::MinMaxRect(0, 0, 0, 20),
       Rect(-50, 130, 100, 100)},
      {"inside already: untouched", 4, {300, 500}, Rect::MinMaxRect(10, 10, 10, 10), Rect(-50, 50, 100, 100)},
      {"wider than the parent: the item's x is kept", 2, {80, 500}, Rect::MinMaxRect(0, 0, 10, 0),
       Rect(50, 150, 100, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform* frame = MakeRect(viewport->node(), "Frame", {0, 0}, c.frameSize);
    RectTransform* popup = MakeRect(frame->node(), "PopUp", {0, 0}, {10, 10});
    EXPECT_EQ(UIWrapUtility::GetInsideItemRectInRectangle(frame, grid, c.index, c.margins), c.expected);
    UIWrapUtility::FollowItemInsideInRectangle(popup, grid, c.index, c.margins);
    EXPECT_EQ(RectIn(frame, popup), c.expected);
    engine::Object::DestroyImmediate(frame->node());
  }
  // Without a parent rectangle nothing moves.
  RectTransform* loose = engine::Scenode::Create("Loose")->AddComponent<RectTransform>();
  loose->SetSizeDelta({10, 10});
  UIWrapUtility::FollowItemInsideInRectangle(loose, grid, 2, Rect());
  EXPECT_EQ(loose->sizeDelta(), Vector2(10, 10));
}

}  // namespace
}  // namespace vg::test
