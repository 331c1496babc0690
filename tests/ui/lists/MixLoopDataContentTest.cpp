#include "ui/lists/MixLoopDataContent.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/base/Failure.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "ui/layout/LayoutTestSupport.h"
#include "ui/lists/MixLoopScene.h"
#include "ui/lists/MixLoopItem.h"

namespace vg::test {
namespace {

using engine::Vector2;
using ui::MixLoopDataContent;
using ui::MixLoopItem;

// An entry of the test data: a script value that knows its number.
struct Entry final : core::ScriptValue::Holder {
  explicit Entry(int n) : number(n) {}
  int number;
};
int NumberOf(const core::ScriptValue& value) {
  const auto* entry = dynamic_cast<const Entry*>(value.holder());
  return entry != nullptr ? entry->number : -1;
}
MixLoopDataContent::Entries MakeEntries(int count) {
  MixLoopDataContent::Entries entries;
  for (int i = 0; i < count; ++i) entries.emplace_back(std::make_shared<const Entry>(i));
  return entries;
}

// The shared scene (MixLoopScene.h); the template item's copies record what they are handed.
class MixLoopDataContentTest : public LayoutTest, protected MixLoopScene {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    static_cast<MixLoopScene&>(*this) = MixLoopScene::Build();
    list->AddItemGeneratedListener([this](MixLoopItem* made) {
      ++generated;
      made->AddOnItemUpdateListener([this](const core::ScriptValue& entry, int index) {
        updates.push_back({NumberOf(entry), index});
        if (index == failOn) throw std::runtime_error("entry " + std::to_string(index) + " cannot be shown");
      });
    });
    Step();
  }

  float ContentHeight() const { return gridContent->rect().height; }
  float ScrollY() const { return gridContent->anchoredPosition().y; }
  void ScrollTo(float y) {
    gridContent->SetAnchoredPosition({0, y});
    Step();  // the scroll view reports the move in its late update
  }
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (int i = 0; i < list->Length(); ++i) {
      if (list->GetVisibleItem(i) != nullptr) shown.push_back(i);
    }
    return shown;
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> range;
    for (int i = from; i <= to; ++i) range.push_back(i);
    return range;
  }
  Vector2 ItemAt(int index) const { return list->GetVisibleItem(index)->rectTransform()->anchoredPosition(); }

  struct Update {
    int entry;
    int index;
    bool operator==(const Update&) const = default;
  };

  int generated = 0;
  int failOn = -1;
  std::vector<Update> updates;
};

// 20 entries in 4 columns: 5 rows, 4 x sy + 5 x cy + padding; cells centred in the width,
// anchored at the content's centre. The panel on entry 6 (row 1) pushes rows 2 to 4 down by its
// height + sy, the content grows by the same, the panel sits below row 1 and the shown items
// move to their new cells.
TEST_F(MixLoopDataContentTest, TheGridHasFiveRowsAndTheDetailRowPushesTheRowsAfterItDown) {
  list->SetDataSync(MakeEntries(20));
  EXPECT_EQ(list->constraintCount(), 4);
  EXPECT_FLOAT_EQ(list->spaingX(), 10);
  EXPECT_FLOAT_EQ(ContentHeight(), 4 * 10 + 5 * 100 + 5 + 7);
  // Column 0 starts at (440 - 430) / 2 = 5 from the left edge; row 0's centre is 55 below the top.
  EXPECT_EQ(list->GetItemDataPos(0), Vector2(5 + 50 - 220, -55 + 276));
  EXPECT_EQ(list->GetItemDataPos(7), Vector2(5 + 50 + 3 * 110 - 220, -165 + 276));

  std::vector<Vector2> closed;
  for (int i = 0; i < 20; ++i) closed.push_back(list->GetItemDataPos(i) - Vector2(0, ContentHeight() / 2));
  list->OnSpecialItemStageChanged(6);
  EXPECT_TRUE(list->isShowingSpecialItem());
  EXPECT_FLOAT_EQ(ContentHeight(), 552 + 210);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const Vector2 top = list->GetItemDataPos(i) - Vector2(0, ContentHeight() / 2);
    EXPECT_EQ(top, closed[static_cast<std::size_t>(i)] - Vector2(0, i >= 8 ? 210.0f : 0.0f));
  }
  for (int i : Shown()) EXPECT_EQ(ItemAt(i), list->GetItemDataPos(i)) << i;
  // Directly below row 1, as wide as the columns, the arrow above entry 6.
  engine::RectTransform* panel = list->SpecialItemRt();
  EXPECT_FLOAT_EQ(panel->anchoredPosition().y, list->GetItemDataPos(6).y - 10 - 100 - 50);
  EXPECT_FLOAT_EQ(panel->rect().width, 430);
  EXPECT_FLOAT_EQ(arrow->node()->position().x, list->GetVisibleItem(6)->node()->position().x);

  list->OnSpecialItemStageChanged(-1);
  EXPECT_FALSE(list->isShowingSpecialItem());
  EXPECT_FLOAT_EQ(ContentHeight(), 552);
}

// Opening the panel below a row whose panel would end below the view scrolls the content up
// until the panel's bottom meets the view's bottom (less the bottom padding).
TEST_F(MixLoopDataContentTest, APanelEndingBelowTheViewScrollsItIntoView) {
  list->SetDataSync(MakeEntries(20));
  list->OnSpecialItemStageChanged(10);  // row 2
  // Panel centre 106 - 160 = -54 (anchored); its bottom -54 - 381 - 100 = -535 top-based; the
  // strict scope ends at 7 - 200 = -193.
  EXPECT_FLOAT_EQ(ScrollY(), 342);
  EXPECT_EQ(Shown(), Range(8, 15));  // row 4 lies below the panel's extra height
}

// Batches at the ends of frames: nothing before the first end of frame, then one batch per end
// of frame (w of them with interval w); SetDataSync shows everything at once. The per-frame
// count of SetAsyncUpdateSettings is stored and unread.
TEST_F(MixLoopDataContentTest, DataShowsItsItemsABatchPerFrameAndSetDataSyncAtOnce) {
  struct Case {
    const char* name;
    ui::AsyncCountMode mode;
    int fixed;
    int interval;
    bool sync;
    std::vector<int> shownAfterFrames;  // before the first frame, then after each
  };
  const Case cases[] = {
      {"rows", ui::AsyncCountMode::RowColumn, 1, 1, false, {0, 4, 8, 12, 12}},
      {"fixed 5", ui::AsyncCountMode::Fixed, 5, 1, false, {0, 5, 10, 12}},
      {"interval 2", ui::AsyncCountMode::RowColumn, 1, 2, false, {0, 0, 4, 4, 8, 8, 12}},
      {"sync", ui::AsyncCountMode::RowColumn, 1, 1, true, {12, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list->SetData(MakeEntries(0));
    list->m_AsyncCountMode = c.mode;
    list->m_AsyncFixedCount = c.fixed;
    list->SetAsyncUpdateSettings(true, 7, c.interval);
    EXPECT_EQ(list->itemsPerFrame(), 7);
    updates.clear();
    if (c.sync) {
      list->SetDataSync(MakeEntries(20));
    } else {
      list->SetData(MakeEntries(20));
    }
    for (std::size_t frame = 0; frame < c.shownAfterFrames.size(); ++frame) {
      if (frame > 0) Step();
      EXPECT_EQ(list->visibleCount(), c.shownAfterFrames[frame]) << "frame " << frame;
    }
    EXPECT_EQ(Shown(), Range(0, 11));
    // Each item got its own entry with the index counted from 0, in ascending order.
    ASSERT_EQ(updates.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(updates[static_cast<std::size_t>(i)], (Update{i, i}));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(ItemAt(i), list->GetItemDataPos(i)) << i;
    Frames(3);
    EXPECT_FALSE(list->isAsyncRunning());
  }
}

// While the batch routine runs, a scroll hides what left the scope but shows nothing new: only
// the routine's own indexes that are still visible come; the next pass after it ends shows the
// rest.
TEST_F(MixLoopDataContentTest, ScrollingDuringABatchHidesButShowsNothingNewUntilTheBatchEnds) {
  list->SetData(MakeEntries(20));
  Step();
  EXPECT_EQ(Shown(), Range(0, 3));
  ScrollTo(330);  // rows 0 and 1 leave; rows 2 to 4 are in the scope
  EXPECT_EQ(Shown(), Range(8, 11));
  Step();
  EXPECT_FALSE(list->isAsyncRunning());
  EXPECT_EQ(Shown(), Range(8, 11));
  list->SetDirty();
  EXPECT_EQ(Shown(), Range(8, 19));
  EXPECT_EQ(list->pooledCount(), 0);  // the hidden items came back for rows 3 and 4
  EXPECT_EQ(generated, 12);
}

// New data while scrolled near the end: the content's anchored y comes down to the new maximum.
TEST_F(MixLoopDataContentTest, ShrinkingTheDataLowersTheScrollToTheNewEnd) {
  struct Case {
    int entries;
    float scrollY;
  };
  for (const Case& c : {Case{8, 22}, Case{2, 0}, Case{40, 352}}) {
    SCOPED_TRACE(c.entries);
    list->SetDataSync(MakeEntries(20));
    ScrollTo(352);  // the end of 20 entries (552 - 200)
    list->SetDataSync(MakeEntries(c.entries));
    EXPECT_FLOAT_EQ(ScrollY(), c.scrollY);
    for (int i : Shown()) EXPECT_EQ(list->GetItemVisibility(i), 0);
  }
}

// A rotation: nothing while the size changes, then one frame after it stops the caches are
// computed again and every item is filled and placed afresh.
TEST_F(MixLoopDataContentTest, AScreenRotationRebuildsTheGridOneFrameAfterTheSizeSettles) {
  list->SetDataSync(MakeEntries(20));
  list->SetConstraintCount(2);  // a stale column count
  updates.clear();
  engine::Screen::SetResolution(1080, 1920);
  Step();
  EXPECT_EQ(list->constraintCount(), 2);
  EXPECT_TRUE(updates.empty());
  Step();
  EXPECT_EQ(list->constraintCount(), 4);
  EXPECT_EQ(updates.size(), 12u);
  for (int i : Shown()) EXPECT_EQ(ItemAt(i), list->GetItemDataPos(i)) << i;
  updates.clear();
  Frames(2);
  EXPECT_TRUE(updates.empty());
}

// A failing fill is logged and its item goes back to the pool hidden; the pass goes on.
TEST_F(MixLoopDataContentTest, AnItemThatFailsToFillIsLoggedAndPooled) {
  failOn = 11;
  list->SetDataSync(MakeEntries(20));
  EXPECT_TRUE(logs->Contains("entry 11 cannot be shown"));
  EXPECT_EQ(list->GetVisibleItem(11), nullptr);
  EXPECT_EQ(Shown(), Range(0, 10));
  ASSERT_EQ(list->pooledCount(), 1);
  failOn = -1;
  list->SetDirty();
  ASSERT_NE(list->GetVisibleItem(11), nullptr);
  EXPECT_EQ(list->GetVisibleItem(11)->canvasGroup()->alpha(), 1.0f);
  EXPECT_EQ(list->pooledCount(), 0);
  EXPECT_EQ(generated, 12);  // the pooled item came back
}

// A taller panel: the content grows, the panel moves down by half the growth and the rows after
// it move with it.
TEST_F(MixLoopDataContentTest, ThePanelsSizeChangeReplacesItAndTheRowsAfterIt) {
  list->SetDataSync(MakeEntries(20));
  list->OnSpecialItemStageChanged(2);  // row 0
  engine::RectTransform* panel = list->SpecialItemRt();
  const float panelTop = panel->anchoredPosition().y + 100 - ContentHeight() / 2;
  list->SpecialItemRt()->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 150);
  EXPECT_FLOAT_EQ(ContentHeight(), 552 + 160);
  EXPECT_FLOAT_EQ(panel->anchoredPosition().y + 75 - ContentHeight() / 2, panelTop);
  // Row 1 now starts below the 150-high panel: 5 + 110 + 160.
  ASSERT_NE(list->GetVisibleItem(4), nullptr);
  EXPECT_FLOAT_EQ(ItemAt(4).y - ContentHeight() / 2, -(5 + 110 + 160 + 50.0f));
  for (int i : Shown()) EXPECT_EQ(ItemAt(i), list->GetItemDataPos(i)) << i;
}

// ClearAllCallback destroys every item and drops the item-created callback; the data stays, and
// the next pass builds new items.
TEST_F(MixLoopDataContentTest, ClearAllCallbackDestroysTheItemsAndKeepsTheData) {
  list->SetDataSync(MakeEntries(14));
  ScrollTo(242);  // row 0 leaves; two of its items fill row 3, two stay in the pool
  ASSERT_EQ(list->pooledCount(), 2);
  std::vector<engine::Ref<MixLoopItem>> made;
  for (int i : Shown()) made.emplace_back(list->GetVisibleItem(i));
  ASSERT_EQ(made.size(), 10u);
  list->ClearAllCallback();
  EXPECT_EQ(list->visibleCount(), 0);
  EXPECT_EQ(list->pooledCount(), 0);
  ASSERT_NE(list->data(), nullptr);
  EXPECT_EQ(list->data()->size(), 14u);
  Step();
  for (const auto& ref : made) EXPECT_TRUE(ref.IsDestroyed());
  // Every copy of the template is gone (the template itself stays).
  std::vector<MixLoopItem*> left;
  gridContent->GetComponentsInChildren(true, left);
  EXPECT_EQ(left.size(), 1u);
  list->SetDirty();
  EXPECT_EQ(list->visibleCount(), 10);
  EXPECT_EQ(generated, 12);  // the callback was dropped
}

// Without a template nothing is shown and the list says so once; data comes and goes safely.
TEST_F(MixLoopDataContentTest, WithoutATemplateNothingIsShownAndTheListSaysSoOnce) {
  list->SetTemplate(nullptr);
  list->SetDataSync(MakeEntries(20));
  ScrollTo(100);
  EXPECT_EQ(list->visibleCount(), 0);
  EXPECT_EQ(logs->Count("[MixLoopDataContent] no item template; nothing shown"), 1);
  list->SetDataSync(std::nullopt);
  EXPECT_EQ(list->data(), nullptr);
  EXPECT_FLOAT_EQ(ContentHeight(), 5 + 7);
  list->SetDirty();
  EXPECT_EQ(list->visibleCount(), 0);
}

// The canvas-element operations: only IsDestroyed answers.
TEST_F(MixLoopDataContentTest, TheCanvasElementRebuildsAreNotImplemented) {
  EXPECT_THROW(list->Rebuild(engine::CanvasUpdate::Layout), engine::NotImplementedFailure);
  EXPECT_THROW(list->LayoutComplete(), engine::NotImplementedFailure);
  EXPECT_THROW(list->GraphicUpdateComplete(), engine::NotImplementedFailure);
  EXPECT_FALSE(list->IsDestroyed());
  engine::Object::DestroyImmediate(list);
  EXPECT_TRUE(list->IsDestroyed());
}

}  // namespace
}  // namespace vg::test
