// The generic data source and its items, driven the way a layout group drives them: Show,
// Release, BeforeUpdateItems and GetSizes called directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "ui/layout/LayoutTestSupport.h"
#include "ui/lists/UIWrapDataContentT.h"
#include "ui/lists/UIWrapItem.h"

namespace vg::test {
namespace {

using engine::Ref;

// Reports a preferred height that its item sets from the entry (so that a measurement can see
// the entry it was filled with).
class EntryHeight final : public engine::UIBehaviour, public engine::ILayoutElement {
 public:
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override { return 0; }
  // A negative value means unset in the layout system, and the source turns it into 0 in its
  // answers. That is why the tests expect a flexible size of 0 and never -1.
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override { return height; }
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }
  // Stays 0 until SetData on the same node writes it. An unfilled template therefore reports 0,
  // while a copy filled with entry 103 reports 1030.
  float height = 0;
};

// An item whose answers show where a size came from. For entry 103 its own preferred height is
// 1103, its own preferred width is 2103, and a measurement through EntryHeight gives 1030, so the
// three paths cannot be confused. The int fields are switches that make one chosen entry
// misbehave; tests set them on a single instance.
class TestItem final : public ui::UIWrapItemT<int> {
 public:
  void SetData(const int& data, int index) override {
    // Recorded before the possible throw, so a refused entry still appears in calls.
    calls.emplace_back(data, index);
    if (data == failOn) throw std::runtime_error("entry refused");
    // EntryHeight is optional: a test adds it to the template first when it wants copies that can
    // be measured.
    if (auto* element = GetComponent<EntryHeight>()) element->height = static_cast<float>(data) * 10.0f;
  }
  // Differs from the 0 that EntryHeight reports, so a minimum of 1 proves that the item itself
  // answered.
  float GetMinHeight(const int&) override { return 1.0f; }
  float GetPreferredHeight(const int& data) override {
    if (data == destroyOn) engine::Object::DestroyImmediate(node());
    if (data == replaceDataOn && onReplaceData) onReplaceData();
    return 1000.0f + static_cast<float>(data);
  }
  float GetPreferredWidth(const int& data) override { return 2000.0f + static_cast<float>(data); }
  void OnUpdate(const int&) override { ++updates; }

  std::vector<std::pair<int, int>> calls;  // (entry, index)
  int updates = 0;
  // The -1 in this and the next two fields matches none of the entries used here, which start at
  // 100 (or at 40 and 500 in replaced data), so the switches are off by default.
  int failOn = -1;
  int destroyOn = -1;
  int replaceDataOn = -1;
  std::function<void()> onReplaceData;
};

class TestSource final : public ui::UIWrapDataContentT<int, TestItem> {};

// Entries 100, 101, ...: an entry is told apart from its index.
std::vector<int> Entries(int count) {
  std::vector<int> entries(static_cast<std::size_t>(count));
  std::iota(entries.begin(), entries.end(), 100);
  return entries;
}

// Puts the source and its template on one content node, with 50 entries 100 to 149 for the indexes
// 0 to 49. No layout group is attached, so nothing shows or releases an index unless the test
// calls for it.
class UIWrapDataContentTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    engine::TypeRegistry& types = engine::TypeRegistry::Instance();
    types.Register<TestItem, ui::UIWrapItem>("ListTestItem");
    types.Register<TestSource, ui::UIWrapDataContent>("ListTestSource");
    types.Register<EntryHeight, engine::UIBehaviour>("ListTestEntryHeight");
    engine::Canvas* canvas = MakeCanvas("Canvas");
    content = MakeRect(canvas->node(), "Content", {0, 0}, {400, 2000})->node();
    source = content->AddComponent<TestSource>();
    // Added before the template and the data, so the count covers items from the very first one.
    source->onItemGenerated().Add([this](ui::UIWrapItem*) { ++generated; });
    // The odd position and the unequal sides are values that later checks look for: (5, 7) in the
    // copies' placement, 100 and 60 in GetSize.
    templ = MakeRect(content.Get(), "Template", {5, 7}, {100, 60})->node()->AddComponent<TestItem>();
    source->SetUiWrapItem(templ);
    source->SetData(Entries(50));
  }

  TestItem* Item(int index) { return source->GetItemByIndex(index); }
  // Both ends are inclusive. The ASSERT needs a void function, and when it fails it leaves only
  // this helper, so the calling test still runs on.
  void ShowRange(int first, int last, bool force = false) {
    for (int i = first; i <= last; ++i) ASSERT_NE(source->Show(i, force), nullptr) << i;
  }
  // Not the plain opposite of Hidden: each helper requires all three group settings to agree, so
  // an item that was only half switched fails both.
  static bool Visible(TestItem* item) {
    auto* group = item->canvasGroup();
    return group->alpha() == 1.0f && group->interactable() && group->blocksRaycasts();
  }
  static bool Hidden(TestItem* item) {
    auto* group = item->canvasGroup();
    return group->alpha() == 0.0f && !group->interactable() && !group->blocksRaycasts();
  }

  // A counted handle, unlike the raw pointers below. A Ref to a destroyed object compares equal to
  // nullptr, which the destruction tests rely on.
  Ref<engine::Scenode> content;
  TestSource* source = nullptr;
  TestItem* templ = nullptr;
  int generated = 0;
};

TEST_F(UIWrapDataContentTest, NewItemsAreActiveVisibleCopiesOfTheTemplateUnderTheSource) {
  // An inactive template shows that a copy is activated by the source and does not just inherit
  // the template's state.
  templ->node()->SetActive(false);
  engine::RectTransform* rect = source->Show(3, false);
  ASSERT_NE(rect, nullptr);
  TestItem* item = Item(3);
  ASSERT_NE(item, nullptr);
  EXPECT_NE(item, templ);
  EXPECT_EQ(item->node()->parent(), content.Get());
  EXPECT_TRUE(item->node()->activeSelf());
  EXPECT_EQ(rect, item->rectTransform());
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(5, 7));  // the local placement is kept
  EXPECT_TRUE(Visible(item));
  EXPECT_EQ(item->calls, (std::vector<std::pair<int, int>>{{103, 3}}));
  EXPECT_EQ(generated, 1);
  EXPECT_TRUE(templ->calls.empty());
}

TEST_F(UIWrapDataContentTest, ScrollingOneRowDownReusesTheReleasedTopItemForTheNewBottomIndex) {
  ShowRange(0, 4);
  TestItem* top = Item(0);
  // Forgets the first fills, so that whatever is recorded from here on was caused by the scroll.
  for (int i = 0; i <= 4; ++i) Item(i)->calls.clear();
  // The group releases first, then shows.
  source->Release(0);
  EXPECT_TRUE(Hidden(top));
  EXPECT_TRUE(top->node()->activeSelf());  // pooled items stay active
  EXPECT_TRUE(source->HasItemInPool());
  // Indexes 1 to 4 are still shown, and an unforced Show leaves them alone. Only 5 needs an item,
  // and the pool holds just the one released from 0.
  ShowRange(1, 5);
  EXPECT_EQ(Item(5), top);
  EXPECT_TRUE(Visible(top));
  EXPECT_EQ(top->calls, (std::vector<std::pair<int, int>>{{105, 5}}));
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Item(i)->calls.empty()) << i;  // still shown: untouched
  EXPECT_EQ(generated, 5);
  EXPECT_FALSE(source->HasItemInPool());
  EXPECT_FALSE(source->ContainsItem(0));
  // The 99 is a leftover that must vanish: GetVisibleIndexes replaces the list's content and does
  // not append to it.
  std::vector<int> shown{99};
  source->GetVisibleIndexes(shown);
  // Sorted first because the check is about which indexes are shown, not about the order they are
  // reported in.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(UIWrapDataContentTest, ThePoolHandsBackTheItemReleasedLast) {
  ShowRange(0, 2);
  TestItem* first = Item(0);
  TestItem* last = Item(2);
  source->Release(0);
  source->Release(2);
  // The pool works as a stack: 0 went in first and 2 on top of it, so 10 gets the item of 2 and 11
  // the item of 0.
  source->Show(10, false);
  source->Show(11, false);
  EXPECT_EQ(Item(10), last);
  EXPECT_EQ(Item(11), first);
}

TEST_F(UIWrapDataContentTest, ShorteningTheDataReleasesTheIndexesBeyondItBeforeTheWindowPass) {
  ShowRange(8, 15);
  std::vector<TestItem*> gone;
  for (int i = 10; i <= 15; ++i) gone.push_back(Item(i));
  std::vector<int> shorter(10);
  // Starting at 500 tells new entries from old ones: index 8 held 108 and must now get 508.
  std::iota(shorter.begin(), shorter.end(), 500);
  source->SetData(shorter);
  // SetData alone is not what this test relies on for the release. BeforeUpdateItems drops 10 to
  // 15, while 8 and 9 lie inside the ten new entries and keep their items.
  source->BeforeUpdateItems();
  for (int i = 10; i <= 15; ++i) EXPECT_FALSE(source->ContainsItem(i)) << i;
  for (TestItem* item : gone) EXPECT_TRUE(Hidden(item));
  ASSERT_TRUE(source->ContainsItem(8));
  ASSERT_TRUE(source->ContainsItem(9));
  // The pass after the layout pass refreshes what stays.
  ShowRange(8, 9, true);
  EXPECT_EQ(Item(8)->calls.back(), std::make_pair(508, 8));
  EXPECT_EQ(Item(9)->calls.back(), std::make_pair(509, 9));
  EXPECT_EQ(source->Show(10, true), nullptr);  // outside the data: no item
  EXPECT_FALSE(source->ContainsItem(10));
}

TEST_F(UIWrapDataContentTest, AShownItemGetsItsDataAgainOnlyWhenForcedAndNotSuppressed) {
  struct Case {
    bool force;
    bool suppress;
    bool setsData;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false},
                        Case{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << "force " << c.force << " suppress " << c.suppress);
    // Undoes the previous case's suppression, so that on the first round index 4 gets its item in
    // the normal way. The item then stays shown through all four cases, and its calls are cleared
    // before the call under test.
    source->SetSuppressRefresh(false);
    ASSERT_NE(source->Show(4, false), nullptr);
    TestItem* item = Item(4);
    item->calls.clear();
    source->SetSuppressRefresh(c.suppress);
    EXPECT_EQ(source->Show(4, c.force), item->rectTransform());
    EXPECT_EQ(item->calls.size(), c.setsData ? 1u : 0u);
  }
  // A new item is placed without its data while refreshes are suppressed.
  source->SetSuppressRefresh(true);
  ASSERT_NE(source->Show(6, false), nullptr);
  EXPECT_TRUE(Item(6)->calls.empty());
}

TEST_F(UIWrapDataContentTest, TheTemplatesLayoutElementsAnswerForEveryEntryAutoSizeOrNot) {
  auto* element = templ->node()->AddComponent<engine::LayoutElement>();
  element->SetPreferredHeight(80);
  // Would report a height from the entry if the template were measured. The expected 80 in both
  // modes shows that the LayoutElement is asked first and that neither the measurement nor the
  // item's own answer replaces it.
  templ->node()->AddComponent<EntryHeight>();
  for (bool autoSize : {false, true}) {
    source->SetAutoSize(autoSize);
    Step();  // a new layout pass
    for (int index : {0, 7, 49}) {
      // Values that no path returns, so an output left unwritten fails the checks.
      float min = -1, preferred = -1, flexible = -1;
      source->GetSizes(index, 1, min, preferred, flexible);
      EXPECT_EQ(preferred, 80) << "autoSize " << autoSize << " index " << index;
      EXPECT_EQ(min, 0);  // -1 (unset) counts as 0
      EXPECT_EQ(flexible, 0);
    }
  }
}

TEST_F(UIWrapDataContentTest, TheHighestPriorityElementWinsAndEqualPrioritiesKeepTheLargestValues) {
  // Keeps its default priority, below 3, so its 500 is ignored although it is the largest enabled
  // height.
  auto* low = templ->node()->AddComponent<engine::LayoutElement>();
  auto* high = templ->node()->AddComponent<engine::LayoutElement>();
  auto* peer = templ->node()->AddComponent<engine::LayoutElement>();
  auto* off = templ->node()->AddComponent<engine::LayoutElement>();
  low->SetPreferredHeight(500);
  high->SetLayoutPriority(3);
  high->SetPreferredHeight(40);
  high->SetMinHeight(5);
  // Shares priority 3 with the one above, and each value is then the larger of the two: minimum 5,
  // preferred 40 over 30, flexible 2.
  peer->SetLayoutPriority(3);
  peer->SetPreferredHeight(30);
  peer->SetFlexibleHeight(2);
  // The top priority on a disabled element: if disabled elements counted, the answer would be 999.
  off->SetLayoutPriority(9);
  off->SetPreferredHeight(999);
  off->SetEnabled(false);
  Step();
  float min = 0, preferred = 0, flexible = 0;
  source->GetSizes(2, 1, min, preferred, flexible);
  EXPECT_EQ(min, 5);
  EXPECT_EQ(preferred, 40);
  EXPECT_EQ(flexible, 2);
}

TEST_F(UIWrapDataContentTest, TheTemplatesLayoutElementsAreReadOncePerPass) {
  auto* element = templ->node()->AddComponent<engine::LayoutElement>();
  element->SetPreferredHeight(80);
  Step();
  float min = 0, preferred = 0, flexible = 0;
  // The first question of the pass reads the element and fixes 80 for the rest of it, so the
  // change to 90 on the next line stays unseen until a new pass starts.
  source->GetSizes(0, 1, min, preferred, flexible);
  element->SetPreferredHeight(90);
  source->GetSizes(1, 1, min, preferred, flexible);
  EXPECT_EQ(preferred, 80);  // the same pass
  Step();
  source->GetSizes(1, 1, min, preferred, flexible);
  EXPECT_EQ(preferred, 90);
  // Disabling the last element hands the answer back to the item.
  element->SetEnabled(false);
  source->SetData(Entries(50));  // a change of data starts a new pass within the frame
  source->GetSizes(1, 1, min, preferred, flexible);
  // With no enabled element left, the item answers for index 1, entry 101: 1000 + 101.
  EXPECT_EQ(preferred, 1101);
}

TEST_F(UIWrapDataContentTest, AutoSizeMeasuresTheTemplateFilledWithTheEntry) {
  templ->node()->AddComponent<EntryHeight>();
  struct Case {
    bool autoSize;
    int axis;
    float min, preferred;
  };
  // Index 3 holds entry 103. Measured, its height is 103 x 10 with a minimum of 0. Otherwise the
  // item answers 1103 with its minimum of 1, or 2103 for the width, where TestItem gives no
  // minimum.
  for (const Case& c : {Case{true, 1, 0, 1030}, Case{false, 1, 1, 1103}, Case{false, 0, 0, 2103}}) {
    SCOPED_TRACE(testing::Message() << "autoSize " << c.autoSize << " axis " << c.axis);
    source->SetAutoSize(c.autoSize);
    float min = -1, preferred = -1, flexible = -1;
    source->GetSizes(3, c.axis, min, preferred, flexible);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(preferred, c.preferred);
    EXPECT_EQ(flexible, 0);
  }
  // The measuring copy is hidden, and the template itself is not filled.
  TestItem* mode = source->uiWrapItemMode();
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(Hidden(mode));
  // Three size questions but a single fill: only the autoSize case needed the copy to hold the
  // entry.
  EXPECT_EQ(mode->calls, (std::vector<std::pair<int, int>>{{103, 3}}));
  EXPECT_TRUE(templ->calls.empty());
  float min = 0, preferred = -1, flexible = 0;
  // Index 50 is the first one past the 50 entries, and its answer is 0 instead of the -1 put in
  // beforehand.
  source->GetSizes(50, 1, min, preferred, flexible);  // outside the data
  EXPECT_EQ(preferred, 0);
}

// The layout pass asks a whole axis in one call: every entry must get what it gets alone, on
// each path (the template's layout element, autoSize, the item's own answers).
TEST_F(UIWrapDataContentTest, AnAxisAskedInOneCallAnswersAsEachEntryAskedAlone) {
  templ->node()->AddComponent<EntryHeight>();
  engine::LayoutElement* element = nullptr;
  struct Case {
    bool element;
    bool autoSize;
  };
  // The element case has to come last. Once added, the LayoutElement stays on the template and
  // would answer for the other two paths as well.
  for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
    if (c.element && element == nullptr) {
      element = templ->node()->AddComponent<engine::LayoutElement>();
      element->SetPreferredHeight(80);
      element->SetMinWidth(3);
    }
    source->SetAutoSize(c.autoSize);
    Step();
    for (int axis : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "element " << c.element << " autoSize " << c.autoSize << " axis " << axis);
      // Three floats per entry in the order minimum, preferred, flexible, so entry i starts at i *
      // 3.
      std::vector<float> range(50 * 3, -1.0f);
      source->GetSizesOfRange(axis, 50, range.data());
      for (int i = 0; i < 50; ++i) {
        float min = -1, preferred = -1, flexible = -1;
        source->GetSizes(i, axis, min, preferred, flexible);
        EXPECT_EQ(range[i * 3], min) << i;
        EXPECT_EQ(range[i * 3 + 1], preferred) << i;
        EXPECT_EQ(range[i * 3 + 2], flexible) << i;
      }
      // Spot checks that the paths differ, so the comparison above means something.
      const float expected = c.element ? 80.0f : c.autoSize ? 1070.0f : 1107.0f;
      // The expected values are heights of entry 107, so they hold for axis 1 only.
      if (axis == 1) EXPECT_EQ(range[7 * 3 + 1], expected);
    }
  }
  // Entries beyond the data answer 0, as alone.
  std::vector<float> range(52 * 3, -1.0f);
  // Turns the element off so that the item answers again: index 49 holds 149 and gives 1149, while
  // index 51 has no entry.
  element->SetEnabled(false);
  source->SetAutoSize(false);
  Step();
  source->GetSizesOfRange(1, 52, range.data());
  EXPECT_EQ(range[49 * 3 + 1], 1149.0f);
  EXPECT_EQ(range[51 * 3 + 1], 0.0f);
}

// A size answer that destroys the template: the rest of the axis answers 0, and nothing reads
// the freed template (the sanitizer build would stop).
TEST_F(UIWrapDataContentTest, ATemplateDestroyedByItsOwnSizeAnswerEndsTheAxisAtZero) {
  Step();
  // Entry 103 is index 3, in the middle of the six asked for, so there are answers to check on
  // both sides of the destruction. The switch is set on the template because its own size methods
  // are the ones asked.
  templ->destroyOn = 103;
  std::vector<float> range(6 * 3, -1.0f);
  source->GetSizesOfRange(1, 6, range.data());
  EXPECT_EQ(range[2 * 3 + 1], 1102.0f);
  EXPECT_EQ(range[3 * 3 + 1], 1103.0f);  // the answer that destroyed it
  EXPECT_EQ(range[4 * 3 + 1], 0.0f);
  // A minimum, which a living TestItem would give as 1, so the 0 shows that no item was asked.
  EXPECT_EQ(range[5 * 3], 0.0f);
}

// A size answer that replaces the data: the entries after it answer from the new data (the old
// array is freed; the sanitizer build would stop on a read of it).
TEST_F(UIWrapDataContentTest, DataReplacedByASizeAnswerIsReadFromThenOn) {
  Step();
  templ->replaceDataOn = 102;
  // Runs inside the source's own walk over the axis. It fires once, since none of the new entries
  // equals 102.
  templ->onReplaceData = [this] { source->SetData(std::vector<int>{40, 41, 42, 43}); };
  std::vector<float> range(6 * 3, -1.0f);
  source->GetSizesOfRange(1, 6, range.data());
  const std::vector<float> preferred = {range[1], range[4], range[7], range[10], range[13], range[16]};
  // Indexes 0 to 2 answer from the old entries. Index 3 already reads the new 43 and gives 1043,
  // and 4 and 5 lie past the four new entries, so they give 0.
  EXPECT_EQ(preferred, (std::vector<float>{1100, 1101, 1102, 1043, 0, 0}));
}

TEST_F(UIWrapDataContentTest, ANewTemplateDropsTheMeasuringCopyOfTheOldOne) {
  Ref<TestItem> oldMode(source->uiWrapItemMode());
  ASSERT_NE(oldMode, nullptr);
  auto* other = MakeRect(content.Get(), "Other", {0, 0}, {10, 10})->node()->AddComponent<TestItem>();
  source->SetUiWrapItem(other);
  // Destruction takes effect with the frame, so the old copy is looked at only after a step.
  Step();
  EXPECT_EQ(oldMode, nullptr);
  ASSERT_NE(source->uiWrapItemMode(), nullptr);
  EXPECT_EQ(source->uiWrapItemMode()->node()->GetName(), "Other(Clone)");
}

TEST_F(UIWrapDataContentTest, AnIndexShownFromTheItemCreatedEventKeepsOneItem) {
  bool inner = false;
  source->onItemGenerated().Add([&](ui::UIWrapItem*) {
    // Without this guard the nested Show, which creates an item too, would raise the event again
    // and recurse.
    if (inner) return;
    inner = true;
    source->Show(5, false);
  });
  // The outer call creates an item and raises the event, and the nested call creates a second one
  // and takes index 5 with it. Back in the outer call the index is occupied, so its own item goes
  // to the pool and does not replace the other.
  ASSERT_NE(source->Show(5, false), nullptr);
  std::vector<int> shown;
  source->GetVisibleIndexes(shown);
  EXPECT_EQ(shown, std::vector<int>{5});
  EXPECT_TRUE(source->HasItemInPool());  // the outer call's item
  EXPECT_TRUE(Visible(Item(5)));
  source->Release(5);
  source->Show(6, false);
  source->Show(7, false);
  EXPECT_EQ(generated, 2);  // both items are reused
}

TEST_F(UIWrapDataContentTest, WithoutATemplateNothingShowsAndEverySizeIsZero) {
  source->SetUiWrapItem(nullptr);
  EXPECT_EQ(source->Show(0, false), nullptr);
  EXPECT_EQ(source->GenerateItem(), nullptr);
  float min = -1, preferred = -1, flexible = -1;
  source->GetSizes(0, 1, min, preferred, flexible);
  EXPECT_EQ(preferred, 0);
  EXPECT_EQ(source->GetSize(0, 0), 0);
  // GetSize is the template's fixed size and does not depend on the entry, so the first and the
  // last index agree with it.
  source->SetUiWrapItem(templ);
  EXPECT_EQ(source->GetSize(0, 0), 100);  // the template's size
  EXPECT_EQ(source->GetSize(49, 1), 60);
}

TEST_F(UIWrapDataContentTest, ClearAllThenNewDataBuildsEveryItemAfresh) {
  ShowRange(0, 2);
  // Leaves one item in the pool, so that ClearAll has shown items, a pooled item and the measuring
  // copy to remove.
  source->Release(2);
  ASSERT_NE(source->uiWrapItemMode(), nullptr);
  std::vector<Ref<TestItem>> old{Ref<TestItem>(Item(0)), Ref<TestItem>(Item(1))};
  Ref<TestItem> mode(source->uiWrapItemMode());
  source->ClearAll();
  EXPECT_EQ(source->Length(), 0);
  EXPECT_EQ(source->data(), nullptr);
  EXPECT_FALSE(source->ContainsItem(0));
  EXPECT_FALSE(source->HasItemInPool());
  Step();
  for (const Ref<TestItem>& item : old) EXPECT_EQ(item, nullptr);
  EXPECT_EQ(mode, nullptr);
  // Also covers the pooled item, which is not in the list of old references.
  EXPECT_EQ(content->childCount(), 1);  // the template alone

  generated = 0;
  source->SetData(Entries(5));
  ShowRange(0, 2);
  EXPECT_EQ(generated, 3);
  // Exactly one call per item: a reused item would still carry the record of its earlier fill.
  for (int i = 0; i <= 2; ++i) EXPECT_EQ(Item(i)->calls, (std::vector<std::pair<int, int>>{{100 + i, i}}));
}

TEST_F(UIWrapDataContentTest, DestroyingTheSourceDestroysItsItemsButNotTheTemplate) {
  ShowRange(0, 1);
  source->Release(1);
  std::vector<Ref<TestItem>> items{Ref<TestItem>(Item(0)), Ref<TestItem>(source->uiWrapItemMode())};
  // A released item can no longer be looked up by index, so this reference is taken through the
  // content's children.
  items.emplace_back(content->GetChild(2)->GetComponent<TestItem>());
  // Destroys the component only. The content node lives on, so its remaining children can be
  // counted afterwards.
  engine::Object::Destroy(source);
  Step();
  for (const Ref<TestItem>& item : items) EXPECT_EQ(item, nullptr);
  EXPECT_EQ(content->childCount(), 1);
  EXPECT_FALSE(templ->IsDestroyed());
}

TEST_F(UIWrapDataContentTest, AnItemDestroyedFromOutsideIsTreatedAsAbsent) {
  ShowRange(0, 1);
  engine::Object::DestroyImmediate(Item(0)->node());
  EXPECT_FALSE(source->ContainsItem(0));
  EXPECT_EQ(source->GetItemRectTransform(0), nullptr);
  std::vector<int> shown;
  source->GetVisibleIndexes(shown);
  EXPECT_EQ(shown, std::vector<int>{1});
  // The entry for index 0 refers to a destroyed item, and releasing it must not put a dead
  // reference into the pool.
  source->Release(0);
  EXPECT_FALSE(source->HasItemInPool());
  ASSERT_NE(source->Show(0, false), nullptr);  // another item takes the index
  EXPECT_EQ(generated, 3);

  // A pooled item destroyed from outside is skipped.
  TestItem* pooled = Item(1);
  source->Release(1);
  engine::Object::DestroyImmediate(pooled->node());
  // The pool still had an entry for the destroyed item, yet it must report empty: a caller that
  // trusted the count would expect reuse where a new item has to be made.
  EXPECT_FALSE(source->HasItemInPool());
  ASSERT_NE(source->Show(7, false), nullptr);
  EXPECT_EQ(generated, 4);
}

TEST_F(UIWrapDataContentTest, AFailingSetDataIsLoggedAndTheListGoesOn) {
  ASSERT_NE(source->Show(0, false), nullptr);
  // Set on this instance, not on the template, so only the item that passes through the pool to
  // index 13 (entry 113) refuses its data. The item made later for 14 is a copy with the switch
  // off.
  Item(0)->failOn = 113;
  source->Release(0);  // the pool's top takes the next index
  engine::RectTransform* rect = source->Show(13, false);
  ASSERT_NE(rect, nullptr);
  // A failed fill does not cost the item its index: it stays shown there, and Show still returns
  // its rect.
  EXPECT_TRUE(source->ContainsItem(13));
  EXPECT_TRUE(Visible(Item(13)));
  EXPECT_TRUE(logs->Contains("entry refused"));
  ASSERT_NE(source->Show(14, false), nullptr);
  EXPECT_EQ(Item(14)->calls.back(), std::make_pair(114, 14));
}

TEST_F(UIWrapDataContentTest, EveryFrameOnlyTheShownItemsGetTheirUpdate) {
  ShowRange(0, 2);
  source->Release(1);
  Step();
  Step();
  EXPECT_EQ(Item(0)->updates, 2);
  EXPECT_EQ(Item(2)->updates, 2);
  source->Show(1, false);
  // Index 1 gets its pooled item back, and a count of 0 after two frames shows that pooled items
  // receive no update.
  EXPECT_EQ(Item(1)->updates, 0);
  EXPECT_EQ(templ->updates, 0);
}

TEST_F(UIWrapDataContentTest, ASourceThatWakesDeactivatesItsSceneTemplate) {
  Ref<engine::Scenode> list = engine::Scenode::Create("List", content.Get());
  // Inactive before the source is added, so the source does not wake until SetActive(true) below.
  // Until then, assigning the template leaves it active.
  list->SetActive(false);
  list->AddComponent<engine::RectTransform>();
  auto* sleeping = list->AddComponent<TestSource>();
  sleeping->SetUiWrapItem(templ);
  ASSERT_TRUE(templ->node()->activeSelf());
  list->SetActive(true);
  EXPECT_FALSE(templ->node()->activeSelf());
}

// Reuses the fixture for its template, on which the animation calls are made directly without
// showing any index.
class UIWrapItemTest : public UIWrapDataContentTest {
 protected:
  // A one-second clip moving the item along x from `from` to `to`.
  static Ref<engine::AnimationClip> Clip(float from, float to, float seconds = 1.0f) {
    Ref<engine::AnimationClip> clip = engine::Object::Create<engine::AnimationClip>();
    clip->SetCurve("", "localPosition.x", engine::AnimationCurve::Linear(0, from, seconds, to));
    return clip;
  }
};

TEST_F(UIWrapItemTest, TheHideAndShowClipsPlayAloneAndApplyTheirFirstFrameAtOnce) {
  // The clips start at different x values, -50 for hiding and 30 for showing, and the template
  // rests at 5, so the position alone tells which clip was sampled or that none was.
  Ref<engine::AnimationClip> hide = Clip(-50, 0, 0.4f);
  Ref<engine::AnimationClip> show = Clip(30, 0);
  EXPECT_EQ(templ->GetHideAnimationLength(), 0);
  templ->PlayHideAnimation();  // without clips: nothing
  templ->ResetAnimation();
  EXPECT_EQ(templ->node()->localPosition().x, 5);

  templ->SetHideAnimClip(hide.Get());
  templ->SetShowAnimClip(show.Get());
  EXPECT_FLOAT_EQ(templ->GetHideAnimationLength(), 0.4f);
  templ->PlayHideAnimation();
  EXPECT_EQ(templ->node()->localPosition().x, -50);  // sampled in the same frame
  engine::Animation* animation = templ->Animation();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation, templ->GetComponent<engine::Animation>());  // added once
  EXPECT_TRUE(animation->IsPlaying(ui::UIWrapItem::HIDE_ANIM_NAME));
  // Despite its name it starts the show clip from its first frame, which moves x to 30, and the
  // hide clip stops playing.
  templ->ResetAnimation();
  EXPECT_EQ(templ->node()->localPosition().x, 30);
  EXPECT_TRUE(animation->IsPlaying(ui::UIWrapItem::SHOW_ANIM_NAME));
  EXPECT_FALSE(animation->IsPlaying(ui::UIWrapItem::HIDE_ANIM_NAME));
  // Asked once more to show that the component is looked up again and a second one is not added.
  templ->Animation();
  std::vector<engine::Animation*> animations;
  templ->node()->GetComponents(animations);
  EXPECT_EQ(animations.size(), 1u);
}

}  // namespace
}  // namespace vg::test
