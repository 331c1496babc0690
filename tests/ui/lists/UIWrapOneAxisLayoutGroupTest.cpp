// The one-axis virtualised lists: fixed-size mode by index arithmetic, general mode by stored
// rectangles, the window each shows and the offsets that bring an index into view.
#include <gtest/gtest.h>

#include <vector>

#include "ui/lists/ListTestSupport.h"
#include "ui/lists/UIWrapHorizontalOrVerticalLayoutGroup.h"

namespace vg::test {
namespace {

using engine::Rect;
using engine::Vector2;
using ui::UIWrapHorizontalLayoutGroup;
using ui::UIWrapVerticalLayoutGroup;
using Indexes = std::vector<int>;
using Calls = std::vector<std::string>;

class OneAxisListTest : public ListTest {
 protected:
  // A column of `length` items 100 high with spacing 10, fixed-size or sized by the source.
  UIWrapVerticalLayoutGroup* MakeColumn(int length, bool optimize, float contentHeight = -1) {
    if (contentHeight < 0) contentHeight = length > 0 ? static_cast<float>(length) * 110 - 10 : 0;
    auto* group = MakeList<UIWrapVerticalLayoutGroup>(length, contentHeight, [&](UIWrapVerticalLayoutGroup& g) {
      g.SetOptimize(optimize);
      g.SetSize(100);
      g.SetSpacing(10);
      g.SetChildForceExpandHeight(false);
    });
    source->preferredSize = [](int, int axis) { return axis == 1 ? 100.0f : 0.0f; };
    return group;
  }
};

TEST_F(OneAxisListTest, FixedSizeColumnOfTenThousandShowsItsFirstFiveAndReusesTheTopItemOneRowDown) {
  UIWrapVerticalLayoutGroup* group = MakeColumn(10000, true);
  Step();
  EXPECT_EQ(group->preferredHeight(), 1099990.0f);
  EXPECT_EQ(source->Shown(), (Indexes{0, 1, 2, 3, 4}));
  Rect slot;
  ASSERT_TRUE(group->GetItemRect(4, slot));
  EXPECT_EQ(slot, Rect(-150, -540, 300, 100));
  engine::Scenode* top = source->ItemOf(0);
  source->TakeCalls();
  source->refreshes.clear();

  ScrollTo(0, 110);
  Step();
  EXPECT_EQ(source->TakeCalls(), (Calls{"release 0", "show 5"}));
  EXPECT_EQ(source->ItemOf(5), top);
  EXPECT_EQ(source->DataOf(top), 5);
  EXPECT_EQ(source->refreshes, (std::map<int, int>{{5, 1}}));
  auto* placed = top->GetComponent<engine::RectTransform>();
  EXPECT_EQ(placed->anchoredPosition(), Vector2(150, -600));  // its centre, 550 to 650 below the top
  EXPECT_EQ(placed->sizeDelta(), Vector2(300, 100));
  EXPECT_EQ(source->created, 5);
}

// The totals and positions of a million entries stay exact: summed in float they drifted by more
// than a percent, every entry came out shorter than its size and a sixth item showed in the view.
TEST_F(OneAxisListTest, GeneralModeColumnOfAMillionKeepsEveryEntryItsSize) {
  UIWrapVerticalLayoutGroup* group = MakeColumn(1000000, false);
  Step();
  EXPECT_EQ(group->preferredHeight(), 109999990.0f);
  Rect slot;
  ASSERT_TRUE(group->GetItemRect(37, slot));
  EXPECT_EQ(slot, Rect(-150, -4170, 300, 100));
  ASSERT_TRUE(group->GetItemRect(999999, slot));
  EXPECT_EQ(slot.height, 100.0f);
  EXPECT_EQ(slot.yMin(), -109999990.0f);
  ScrollTo(0, 3520);
  Step();
  EXPECT_EQ(source->Shown(), (Indexes{32, 33, 34, 35, 36}));
}

TEST_F(OneAxisListTest, ScrollingReleasesAscendingThenShowsAscendingInBothModes) {
  for (bool optimize : {true, false}) {
    SCOPED_TRACE(optimize ? "fixed size" : "general");
    MakeColumn(40, optimize);
    Step();
    source->TakeCalls();
    ScrollTo(0, 220);
    Step();
    EXPECT_EQ(source->TakeCalls(), (Calls{"release 0", "release 1", "show 5", "show 6"}));
    engine::Object::DestroyImmediate(content->node());
  }
}

// The window's lower end: a fixed-size slot that begins there shows; in general mode an item
// that only touches the window does not.
TEST_F(OneAxisListTest, ASlotBeginningAtTheWindowsLowerEndShowsOnlyInFixedSizeMode) {
  struct Case {
    bool optimize;
    Indexes shown;
  };
  for (const Case& c : {Case{true, {0, 1, 2, 3, 4, 5}}, Case{false, {0, 1, 2, 3, 4}}}) {
    SCOPED_TRACE(c.optimize ? "fixed size" : "general");
    MakeColumn(40, c.optimize);
    ScrollTo(0, 50);  // the window runs 50 to 550 below the top; slot 5 begins at 550
    Step();
    EXPECT_EQ(source->Shown(), c.shown);
    engine::Object::DestroyImmediate(content->node());
  }
}

TEST_F(OneAxisListTest, FixedSizeWindowWhollyBeforeOrAfterTheDataShowsNothing) {
  MakeColumn(3, true);
  Step();
  EXPECT_EQ(source->Shown(), (Indexes{0, 1, 2}));
  for (float scroll : {1000.0f, -1000.0f, 5000.0f}) {
    SCOPED_TRACE(scroll);
    ScrollTo(0, scroll);
    Step();
    EXPECT_TRUE(source->Shown().empty());
    source->TakeCalls();
    Step();  // and nothing is shown again at the next pass
    EXPECT_TRUE(source->TakeCalls().empty());
  }
}

TEST_F(OneAxisListTest, FixedSizeTotalsAreThePaddingPlusTheSlots) {
  struct Case {
    int length;
    engine::RectOffset padding;
    float min;
    float preferred;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0}, 0, 0},
      {0, {0, 0, 5, 7}, 12, 12},
      {1, {0, 0, 5, 7}, 12, 112},        // the min is the padding alone, no spacing taken off
      {4, {0, 0, 5, 7}, 12, 12 + 430},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    UIWrapVerticalLayoutGroup* group = MakeColumn(c.length, true, 500);
    group->SetPadding(c.padding);
    Step();
    EXPECT_EQ(group->minHeight(), c.min);
    EXPECT_EQ(group->preferredHeight(), c.preferred);
    EXPECT_EQ(group->preferredWidth(), 300);  // the cross axis keeps the content's width
    EXPECT_EQ(source->Shown().size(), static_cast<std::size_t>(std::min(c.length, 5)));
    engine::Object::DestroyImmediate(content->node());
  }
}

TEST_F(OneAxisListTest, HorizontalFixedSizeSlotsTakeTheHeightBetweenThePaddings) {
  auto* group = MakeList<UIWrapHorizontalLayoutGroup>(100, 200, [&](UIWrapHorizontalLayoutGroup& g) {
    content->SetAnchorMin({0, 0});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({10990, 0});
    content->SetAnchoredPosition({0, 0});  // the content's left edge on the viewport's
    g.SetOptimize(true);
    g.SetSize(100);
    g.SetSpacing(10);
    g.SetPadding({0, 0, 10, 20});
  });
  Step();
  EXPECT_EQ(source->Shown(), (Indexes{0, 1, 2}));  // 300 wide: 0 to 300 holds slots 0 to 2
  Rect slot;
  ASSERT_TRUE(group->GetItemRect(2, slot));
  EXPECT_EQ(slot, Rect(220, -230, 100, 470));  // from y min + 20 to y max - 10
  EXPECT_EQ(group->GetItemsLengthInRange(1, 2), 210);
  EXPECT_EQ(group->GetItemsLengthInRange(1, 100), 0);
  EXPECT_EQ(group->preferredWidth(), 10990);
}

// Fixed size answers with the signed offset, limited to the content's travel, of the general form.
TEST_F(OneAxisListTest, OffsetToAnIndexIsSignedAndLimitedInBothModes) {
  struct Case {
    int index;
    float scroll;
    Vector2 padding;
    Vector2 offset;
  };
  const Case cases[] = {
      {2, 0, {0, 0}, {0, 0}},              // inside the view
      {5, 2200, {0, 0}, {0, -1650}},       // above the view: the content goes down
      {0, 110, {0, 50}, {0, -110}},        // above, with a margin beyond the travel left
      {99, 0, {0, 0}, {0, 10490}},         // below: the item ends at the view's bottom
      {99, 0, {0, 20}, {0, 10490}},        // no further than the content's end
      {100, 0, {0, 0}, {0, 0}},            // outside the data
  };
  for (bool optimize : {true, false}) {
    UIWrapVerticalLayoutGroup* group = MakeColumn(100, optimize);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (optimize ? "fixed size " : "general ") << c.index << " at " << c.scroll);
      ScrollTo(0, c.scroll);
      Step();
      EXPECT_EQ(group->CalculateItemOffset(c.index, c.padding), c.offset);
    }
    engine::Object::DestroyImmediate(content->node());
  }
}

TEST_F(OneAxisListTest, GeneralModeStacksTheSourcesSizesAndAlignsFixedSizedItems) {
  struct Case {
    bool controlHeight;
    engine::TextAnchor alignment;
    Rect second;  // the rectangle of index 1
  };
  const Case cases[] = {
      {true, engine::TextAnchor::UpperLeft, Rect(-150, -110, 300, 60)},
      // every item keeps its own height 40; the block of 120 sits at the content's bottom
      {false, engine::TextAnchor::LowerLeft, Rect(-150, -460, 300, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controlHeight);
    auto* group = MakeList<UIWrapVerticalLayoutGroup>(3, 500, [&](UIWrapVerticalLayoutGroup& g) {
      g.SetChildForceExpandHeight(false);
      g.SetChildControlHeight(c.controlHeight);
      g.SetChildAlignment(c.alignment);
    });
    source->fixedSize = {300, 40};
    source->preferredSize = [](int index, int axis) { return axis == 1 ? 50.0f + 10.0f * index : 0.0f; };
    Step();
    Rect r;
    ASSERT_TRUE(group->GetItemRect(1, r));
    EXPECT_EQ(r, c.second);
    EXPECT_EQ(group->preferredHeight(), c.controlHeight ? 180 : 120);
    engine::Object::DestroyImmediate(content->node());
  }
}

TEST_F(OneAxisListTest, ShorteningTheDataReleasesTheEntriesBeyondBeforeTheWindowPass) {
  viewport->SetSizeDelta({300, 400});
  auto* group = MakeList<UIWrapVerticalLayoutGroup>(50, 2500, [](UIWrapVerticalLayoutGroup& g) {
    g.SetChildForceExpandHeight(false);
  });
  source->preferredSize = [](int, int axis) { return axis == 1 ? 50.0f : 0.0f; };
  ScrollTo(0, 400);
  Step();
  ASSERT_EQ(source->Shown(), (Indexes{8, 9, 10, 11, 12, 13, 14, 15}));
  source->TakeCalls();
  source->refreshes.clear();
  source->SetLength(10);
  Step();
  EXPECT_EQ(source->TakeCalls(),
            (Calls{"release 10", "release 11", "release 12", "release 13", "release 14", "release 15"}));
  EXPECT_EQ(source->refreshes, (std::map<int, int>{{8, 1}, {9, 1}}));
  EXPECT_EQ(group->preferredHeight(), 500);
}

}  // namespace
}  // namespace vg::test

namespace vg::test {
namespace {

// Steady scrolling places pooled items again and again: what the group records of them stays
// bounded by the items, not by the frames.
TEST_F(OneAxisListTest, ScrollingKeepsTheDrivenRecordBoundedByTheItems) {
  for (bool optimize : {true, false}) {
    SCOPED_TRACE(optimize ? "fixed size" : "general");
    UIWrapVerticalLayoutGroup* group = MakeColumn(500, optimize);
    Step();
    for (int row = 1; row <= 200; ++row) {
      ScrollTo(0, 110.0f * static_cast<float>(row));
      Step();
    }
    EXPECT_EQ(source->Shown(), (Indexes{200, 201, 202, 203, 204}));
    EXPECT_LE(group->tracker().Count(), 2u * static_cast<std::size_t>(source->created));
    engine::Object::DestroyImmediate(content->node());
  }
}

}  // namespace
}  // namespace vg::test
