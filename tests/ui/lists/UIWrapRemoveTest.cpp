// The animated removal on whole lists: a layout group over the generic data source, frame-stepped
// on the fake clock. The removed item plays its hide clip; when the shortened data arrives
// meanwhile the following visible items slide into its space, then the list is laid out again
// and the callback runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/tween/Tweens.h"
#include "ui/lists/ListTestSupport.h"
#include "ui/lists/UIWrapDataContentT.h"
#include "ui/lists/UIWrapGridLayoutGroup.h"
#include "ui/lists/UIWrapHorizontalOrVerticalLayoutGroup.h"
#include "ui/lists/UIWrapItem.h"

namespace vg::test {
namespace {

using engine::Ref;
using ui::UIWrapGridLayoutGroup;
using ui::UIWrapLayoutGroup;
using ui::UIWrapVerticalLayoutGroup;

class RemoveTest : public ListTest {
 protected:
  static constexpr float kHide = 0.2f;
  static constexpr float kSlide = 0.3f;

  void SetUp() override {
    ListTest::SetUp();
    RegisterRowTypes();
  }

  // A list of 20 entries in the 300 x 500 viewport under the group G; its items carry a hide
  // clip of kHide seconds (moving them on x) and a show clip that puts them back.
  template <class G>
  G* MakeRemoveList(float contentHeight, const std::function<void(G&)>& setUp) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Content", viewport->node());
    content = node->AddComponent<engine::RectTransform>();
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, contentHeight});
    G* group = node->AddComponent<G>();
    setUp(*group);
    rows = node->AddComponent<RowSource>();
    auto* templ = MakeRect(node.Get(), "Template", {0, 0}, {300, 100})->node()->AddComponent<RowItem>();
    hide = engine::Object::Create<engine::AnimationClip>();
    hide->SetCurve("", "localPosition.x", engine::AnimationCurve::Linear(0, -300, kHide, 0));
    show = engine::Object::Create<engine::AnimationClip>();
    show->SetCurve("", "localPosition.x", engine::AnimationCurve::Linear(0, 0, 0.1f, 0));
    templ->SetHideAnimClip(hide.Get());
    templ->SetShowAnimClip(show.Get());
    rows->SetUiWrapItem(templ);
    rows->SetData(RowEntries(20));
    Step();
    return group;
  }

  UIWrapVerticalLayoutGroup* MakeColumn() {
    return MakeRemoveList<UIWrapVerticalLayoutGroup>(20 * 110 - 10, [](UIWrapVerticalLayoutGroup& g) {
      g.SetSpacing(10);
      g.SetChildForceExpandHeight(false);
      g.SetUseAsyncUpdate(false);
    });
  }

  RowItem* Item(int index) { return rows->GetItemByIndex(index); }
  float Y(int index) { return Item(index)->rectTransform()->anchoredPosition().y; }
  std::vector<int> Shown() {
    std::vector<int> list;
    rows->GetVisibleIndexes(list);
    std::sort(list.begin(), list.end());
    return list;
  }
  // Steps 0.05 s frames until the removal's callback ran or `limit` seconds passed.
  void StepUntilCalled(double limit = 2.0) {
    while (called == 0 && elapsed < limit) {
      Step(0.05);
      elapsed += 0.05;
    }
  }
  std::function<void()> Callback() {
    return [this] { ++called; };
  }

  RowSource* rows = nullptr;
  Ref<engine::AnimationClip> hide;
  Ref<engine::AnimationClip> show;
  int called = 0;
  double elapsed = 0;
};

TEST_F(RemoveTest, WithTheShortenedDataTheFollowingVisibleItemsSlideThenTheListIsLaidOutOnce) {
  UIWrapLayoutGroup* group = MakeColumn();
  ASSERT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
  RowItem* removed = Item(3);
  const float y4 = Y(4);
  float y4AtCallback = 0;
  float y5AtCallback = 0;
  bool bareFifth = false;
  bool noSixth = false;
  group->AnimateRemoveItem(kSlide, 3, [&] {
    ++called;
    y4AtCallback = Y(4);
    y5AtCallback = Y(5);
    bareFifth = Item(5)->entries.empty();  // placed without data while suspended
    noSixth = Item(6) == nullptr;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Item(i)->entries.size(), 1u) << i;  // not refreshed yet
  });
  EXPECT_EQ(removed->node()->localPosition().x, -300);  // the hide clip's first frame
  rows->SetData(RowEntries(20, 3));

  std::vector<float> path;
  while (called == 0 && elapsed < 2.0) {
    Step(0.05);
    elapsed += 0.05;
    if (called == 0) path.push_back(Y(4));
  }
  ASSERT_EQ(called, 1);
  // Nothing moved during the hide clip, then index 4 slid up by height + spacing over the slide.
  EXPECT_GE(elapsed, kHide + kSlide - 1e-6);
  EXPECT_LE(elapsed, kHide + kSlide + 0.15);
  EXPECT_EQ(path.front(), y4);
  EXPECT_TRUE(std::is_sorted(path.begin(), path.end()));
  EXPECT_TRUE(std::any_of(path.begin(), path.end(), [&](float y) { return y > y4 && y < y4 + 110; }));
  EXPECT_FLOAT_EQ(y4AtCallback, y4 + 110);
  // Index 5 (inside the view widened by one slot) came in and slid from 550 to 440 below the top;
  // index 6, wholly below the widened view, ended the walk.
  EXPECT_FLOAT_EQ(y5AtCallback, y4);
  EXPECT_TRUE(bareFifth);
  EXPECT_TRUE(noSixth);

  Step();
  // One relayout: every visible item shows its new entry once, back at its slot.
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Item(i)->entries.size(), 2u) << i;
    EXPECT_EQ(Item(i)->entries.back(), i < 3 ? 100 + i : 101 + i) << i;
  }
  EXPECT_EQ(Item(3), removed);
  EXPECT_EQ(removed->entries, (std::vector<int>{103, 104}));
  EXPECT_EQ(removed->node()->localPosition().x, 0);  // reset to the show clip
  EXPECT_FLOAT_EQ(Y(4), y4);
  EXPECT_EQ(called, 1);
}

TEST_F(RemoveTest, WithoutADataChangeNothingSlidesAndNothingIsLaidOutAgain) {
  UIWrapLayoutGroup* group = MakeColumn();
  RowItem* removed = Item(3);
  std::vector<float> before;
  for (int i = 0; i < 5; ++i) before.push_back(Y(i));
  group->AnimateRemoveItem(kSlide, 3, Callback());
  StepUntilCalled();
  ASSERT_EQ(called, 1);
  EXPECT_LE(elapsed, kHide + 0.15);
  EXPECT_EQ(removed->node()->localPosition().x, 0);
  Step();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Y(i), before[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(Item(i)->entries.size(), 1u) << i;
  }
  // The suspension is over: a new data array shows at once.
  rows->SetData(RowEntries(20, 0));
  Step();
  EXPECT_EQ(Item(0)->entries.back(), 101);
}

// Killing the removal's tweens (in the hide clip or in the slide) ends the suspension: the data set
// meanwhile is laid out and shown, scrolling works again, and the callback never runs.
TEST_F(RemoveTest, KillingTheSequenceFreesTheListWithoutTheCallback) {
  for (double killAt : {0.1, 0.35}) {
    SCOPED_TRACE(killAt);
    UIWrapLayoutGroup* group = MakeColumn();
    called = 0;
    elapsed = 0;
    group->AnimateRemoveItem(kSlide, 3, Callback());
    rows->SetData(RowEntries(20, 3));
    for (; elapsed < killAt; elapsed += 0.05) Step(0.05);
    EXPECT_EQ(Item(3)->entries.size(), 1u);  // still suspended
    EXPECT_GT(engine::Tweens::Kill(group), 0);
    Step();
    for (int i = 3; i < 5; ++i) EXPECT_EQ(Item(i)->entries.back(), 101 + i) << i;
    ScrollTo(0, 110);
    Step();
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Item(5)->entries.back(), 106);
    for (int i = 0; i < 20; ++i) Step(0.05);
    EXPECT_EQ(called, 0);
    engine::Object::DestroyImmediate(content->node());
    Step();
  }
}

TEST_F(RemoveTest, AGridSlidesTheFollowingVisibleItemsByOneCellHeightWithoutTheSpacing) {
  UIWrapGridLayoutGroup* group = MakeRemoveList<UIWrapGridLayoutGroup>(7 * 110 - 10, [](UIWrapGridLayoutGroup& g) {
    g.SetCellSize({100, 100});
    g.SetSpacing({0, 10});
    g.SetConstraint(UIWrapGridLayoutGroup::Constraint::FixedColumnCount);
    g.SetConstraintCount(3);
    g.SetItemUseAsyncUpdate(false);
  });
  const std::vector<int> shown = Shown();
  ASSERT_EQ(shown.size(), 15u);  // five rows of three
  std::vector<float> before;
  for (int i : shown) before.push_back(Y(i));
  std::vector<float> atCallback;
  group->AnimateRemoveItem(kSlide, 4, [&] {
    ++called;
    for (int i : shown) atCallback.push_back(Y(i));
  });
  rows->SetData(RowEntries(20, 4));
  StepUntilCalled();
  ASSERT_EQ(called, 1);
  ASSERT_EQ(atCallback.size(), shown.size());
  for (std::size_t k = 0; k < shown.size(); ++k) {
    EXPECT_FLOAT_EQ(atCallback[k], before[k] + (shown[k] > 4 ? 100 : 0)) << shown[k];
  }
}

TEST_F(RemoveTest, AnIndexWithoutAShownItemOrOutsideTheDataDoesNothing) {
  UIWrapLayoutGroup* group = MakeColumn();
  for (int index : {10, -1, 20}) {
    SCOPED_TRACE(index);
    group->AnimateRemoveItem(kSlide, index, Callback());
    EXPECT_FALSE(engine::Tweens::IsTweening(group));
    rows->SetData(RowEntries(20, 0));  // laid out at once: nothing suspended
    Step();
    EXPECT_EQ(Item(0)->entries.back(), 101);
    rows->SetData(RowEntries(20));
    Step();
  }
  for (int i = 0; i < 20; ++i) Step(0.05);
  EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace vg::test
