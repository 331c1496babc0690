// The Lua-table list as a script drives it: the template, the entries, the item-created, update,
// visibility and size callbacks, items read back by an index counted from 1, the source
// operations the layout group uses and the item's own members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "scripting/ScriptingTest.h"
#include "ui/UiServices.h"
#include "ui/lists/LuaTableWrapDataContentV2.h"
#include "ui/lists/LuaTableWrapItemV2.h"

namespace vg::test {
namespace {

using engine::Ref;

// The start of the list's log line for a failed size callback; the tests count lines by it.
constexpr const char* kSizeFailure = "LuaTableWrapDataContentV2: the height callback";

// Each test starts with three entries, a template and script callbacks that note what they hear in
// created, updates and shown. Nothing is shown yet, so the tests decide which items get built.
class UiListsDataLuaTest : public LuaStateTest {
 protected:
  void SetUp() override {
    LuaStateTest::SetUp();
    ui::RegisterUiServices();
    canvas = engine::Scenode::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    Ref<engine::Scenode> content = engine::Scenode::Create("Content", canvas.Get());
    content->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 1000});
    source = content->AddComponent<ui::LuaTableWrapDataContentV2>();
    // Counts the generic event from C++, to show that the script's listener is served on its own
    // path.
    source->onItemGenerated().Add([this](ui::UIWrapItem*) { ++generatedEvents; });
    // The template is a child of the content, so it counts among the children when the tests look
    // for leftover items.
    Ref<engine::Scenode> templ = engine::Scenode::Create("Template", content.Get());
    templ->AddComponent<engine::RectTransform>()->SetSizeDelta({120, 40});
    templ->AddComponent<ui::LuaTableWrapItemV2>();
    // Widths are 10 plus the entry's index and heights 20 plus it, so a mixed-up entry or axis
    // shows in the numbers. An update is noted as name@index, with "nil" where no entry arrives.
    state->DoString(R"(
      source = Scenode.Find("Content"):GetComponent("LuaTableWrapDataContentV2")
      template = Scenode.Find("Template"):GetComponent("LuaTableWrapItemV2")
      source.uiWrapItem = template
      created, updates, shown = {}, {}, {}
      function join(t) local s = {} for i, v in ipairs(t) do s[i] = tostring(v) end return table.concat(s, ",") end
      source:AddItemGeneratedListener(function(item)
        created[#created + 1] = item
        item:AddOnItemUpdateListener(function(entry, index)
          updates[#updates + 1] = (entry and entry.name or "nil") .. "@" .. index
        end)
        item:AddOnActiveChgListener(function(visible) shown[#shown + 1] = tostring(visible) end)
      end)
      source:SetItemSizeCb(function(e) return e.w end, function(e) return e.h end)
      source.data = {{name = "a", w = 10, h = 20}, {name = "b", w = 11, h = 21}, {name = "c", w = 12, h = 22}}
    )", "setup");
  }

  // Holds the node tree for the length of a test; source is a plain pointer into it.
  Ref<engine::Scenode> canvas;
  ui::LuaTableWrapDataContentV2* source = nullptr;
  int generatedEvents = 0;
};

TEST_F(UiListsDataLuaTest, AScriptSetsTheListUpAndReadsItemsBackCountingFrom1) {
  state->DoString(R"(
    rect = source:Show(0, false)
    first = source:GetItemByIndex(1)
    source:Show(1, false)
  )", "show");
  EXPECT_EQ(Run("source.uiWrapItem == template"), "true");
  EXPECT_EQ(Run("source.Length"), "3");
  EXPECT_EQ(Run("#source.data .. source.data[2].name"), "3b");
  // Items are built when they are shown: three entries, but two calls to Show, so two items.
  EXPECT_EQ(Run("#created"), "2");
  EXPECT_EQ(Run("first == created[1]"), "true");  // entry 0's item
  EXPECT_EQ(Run("source:GetItemByIndex(2) == created[2]"), "true");
  // 0 lies before the first item when counting from 1, and 3 means entry 2, which was never shown.
  EXPECT_EQ(Run("source:GetItemByIndex(0) == nil and source:GetItemByIndex(3) == nil"), "true");
  EXPECT_EQ(Run("rect == first.rectTransform and rect == source:GetItemRectTransform(0)"), "true");
  EXPECT_EQ(Run("join(updates)"), "a@1,b@2");  // the update callback gets index + 1
  EXPECT_EQ(Run("join(shown)"), "true,true");
  EXPECT_EQ(generatedEvents, 0);  // the script hears of new items, the generic event does not

  // Sizes: the callbacks give the preferred size; min and flexible are 0.
  EXPECT_EQ(Run("table.concat({source:GetWrapSizes(1, 1)}, ',')"), "0.0,21.0,0.0");
  // The first argument is the entry counted from 0, the second the axis, 0 for width and 1 for
  // height. Entry 1 on axis 1 is the height 21, in the middle of min, preferred and flexible.
  EXPECT_EQ(Run("table.concat({source:GetWrapSizes(2, 0)}, ',')"), "0.0,12.0,0.0");
  EXPECT_EQ(Run("table.concat({source:GetSizes(0, 1)}, ',')"), "0.0,20.0,0.0");
  EXPECT_EQ(Run("table.concat({source:GetWrapSizes(3, 1)}, ',')"), "0.0,0.0,0.0");  // outside the data
  // GetSize answers the template's 120 by 40 and not the callbacks' sizes, even for entry 2, which
  // has no item.
  EXPECT_EQ(Run("source:GetSize(0, 0) .. ',' .. source:GetSize(2, 1)"), "120.0,40.0");
  // The whole axis a layout pass asks for at once takes the same answers.
  float range[9] = {};
  // Axis 1 for three entries fills three floats per entry, so the buffer needs 9.
  source->GetSizesOfRange(1, 3, range);
  EXPECT_EQ((std::vector<float>(range, range + 9)), (std::vector<float>{0, 20, 0, 0, 21, 0, 0, 22, 0}));
  state->DoString("source.autoSize = true", "autoSize");
  EXPECT_EQ(Run("source.autoSize"), "true");
  EXPECT_TRUE(source->autoSize());

  // What the layout group calls.
  state->DoString(R"(
    source:Release(0)
    pooled = source:HasItemInPool()
    visible = source:GetVisibleIndexes()
    source.data = {{name = "z", h = 5}}
    source:BeforeUpdateItems()
    source:AfterUpdateItems()
    afterShortening = source:ContainsItem(1)
    source.SuppressRefresh = true
    source:Show(0, true)
    source.SuppressRefresh = false
    source:Show(0, true)
    source:SetDirty()
    source:AnimateRemoveItem(0.2, 0, function() end)
  )", "group calls");
  EXPECT_EQ(Run("pooled"), "true");
  EXPECT_EQ(Run("join(visible)"), "1");
  EXPECT_EQ(Run("afterShortening"), "false");
  // The first false is the release of entry 0's item, the second the item of entry 1, which the
  // one-entry data no longer has. The last true is the suppressed show; the show after it finds
  // the item visible and adds nothing.
  EXPECT_EQ(Run("join(shown)"), "true,true,false,false,true");
  EXPECT_EQ(Run("join(updates)"), "a@1,b@2,z@1");  // the suppressed show placed the item without data
  EXPECT_EQ(Run("source.SuppressRefresh"), "false");
  // Count 3 shows that the shows after the release took a pooled item, since two had been created
  // before, and that GenerateItem builds a new one and runs the created callback on it.
  EXPECT_EQ(Run("source:GenerateItem() == created[3] and #created"), "3");
}

TEST_F(UiListsDataLuaTest, TheItemsMembersReachTheScript) {
  state->DoString(R"(
    source:Show(0, false)
    item = source:GetItemByIndex(1)
    hasGroup = item.canvasGroup ~= nil
    hasAnimation = item.Animation ~= nil
    item:Hide()
    item:Show()
    hideLength = item:GetHideAnimationLength()
    item:PlayHideAnimation()
    item:ResetAnimation()
    item:SetData({name = "q"}, 4)
    item:SetData("not a table", 0)
    sizes = table.concat({item:GetSizes({}, 1)}, ",")
    answers = table.concat({item:GetMinWidth({}), item:GetMinHeight({}), item:GetPreferredWidth({}),
                            item:GetPreferredHeight({}), item:GetFlexibleWidth({}), item:GetFlexibleHeight({})}, ",")
    item:OnUpdate({})
    item:AddOnActiveChgListener(nil)
    item:Hide()
  )", "item");
  EXPECT_EQ(Run("hasGroup and hasAnimation"), "true");
  EXPECT_EQ(Run("hideLength"), "0.0");
  // The last Hide is not noted because the listener was set to nil before it, though the item does
  // hide, as the alpha of 0 below shows.
  EXPECT_EQ(Run("join(shown)"), "true,false,true");
  // SetData counts from 0 and the callback from 1, so index 4 arrives as 5. A value that is no
  // table reaches the callback as nil.
  EXPECT_EQ(Run("join(updates)"), "a@1,q@5,nil@1");
  EXPECT_EQ(Run("sizes"), "0.0,0.0,0.0");
  // The item itself answers 0 for every size; the real ones come from the list's callbacks.
  EXPECT_EQ(Run("answers"), "0.0,0.0,0.0,0.0,0.0,0.0");
  EXPECT_EQ(Run("item.canvasGroup.alpha"), "0.0");

  // A callback may replace itself while it runs.
  state->DoString(R"(
    updates = {}
    item:AddOnItemUpdateListener(function(_, index)
      updates[#updates + 1] = "first@" .. index
      item:AddOnItemUpdateListener(function(_, next) updates[#updates + 1] = "second@" .. next end)
      collectgarbage()
    end)
    item:SetData({}, 0)
    item:SetData({}, 1)
  )", "replacing");
  // The first callback handles index 0 and the second takes over from the next SetData. The
  // garbage collection runs while the replaced callback is still executing, so the call must not
  // depend on the slot that was just overwritten.
  EXPECT_EQ(Run("join(updates)"), "first@1,second@2");
}

TEST_F(UiListsDataLuaTest, ClearAllCllbackDropsTheCallbacksAndNewDataBuildsEveryItemAfresh) {
  state->DoString(R"(
    source:Show(0, false)
    source:Show(1, false)
    old = source:GetItemByIndex(1)
    source:ClearAllCllback()
  )", "clear");
  // Clearing drops the data along with the callbacks.
  EXPECT_EQ(Run("source.Length .. tostring(source.data)"), "0nil");
  // The children are counted after a frame, when the destroyed items have left the content.
  Step();
  Ref<engine::Scenode> content(source->node());
  EXPECT_EQ(content->childCount(), 1);  // the template alone
  state->DoString(R"(
    source.data = {{name = "n", h = 7}, {name = "m", h = 8}}
    source:Show(0, false)
    source:Show(1, false)
    fresh = source:GetItemByIndex(1)
  )", "refill");
  // The template and two new items.
  EXPECT_EQ(content->childCount(), 3);
  EXPECT_EQ(Run("#created .. ',' .. join(updates)"), "2,a@1,b@2");  // no callback any more
  EXPECT_EQ(Run("fresh ~= nil and fresh ~= old"), "true");
  // Entry 0 has a height of 7, so a size callback that survived the clearing would show here.
  EXPECT_EQ(Run("table.concat({source:GetWrapSizes(0, 1)}, ',')"), "0.0,0.0,0.0");  // size callbacks gone
  EXPECT_EQ(Run("#updates"), "2");
}

TEST_F(UiListsDataLuaTest, AFailingSizeCallbackGivesZeroWithOneLogLinePerPass) {
  // The callback fails in four ways: an error for b, a string for c, no value for d and NaN (0 /
  // 0) for e. heights() asks for the preferred height of entries 0 to 2.
  state->DoString(R"(
    source:SetItemSizeCb(nil, function(e)
      if e.name == "b" then error("no height for b") end
      if e.name == "c" then return "tall" end
      if e.name == "d" then return end
      if e.name == "e" then return 0 / 0 end
      return e.h
    end)
    function heights() local t = {} for i = 0, 2 do t[#t + 1] = select(2, source:GetSizes(i, 1)) end return t end
  )", "failing");
  EXPECT_EQ(Run("join(heights())"), "20.0,0.0,0.0");
  EXPECT_EQ(Run("join(heights())"), "20.0,0.0,0.0");
  // Entries b and c fail in both calls, four failures in all, but a pass logs only the first. A
  // layout asks for sizes many times, and a line for each would flood the log.
  EXPECT_EQ(logs->Count(kSizeFailure), 1);
  EXPECT_TRUE(logs->Contains("no height for b"));
  EXPECT_EQ(Run("table.concat({source:GetWrapSizes(0, 0)}, ',')"), "0.0,0.0,0.0");  // no width callback
  Step();  // the next pass logs again, once
  EXPECT_EQ(Run("join(heights())"), "20.0,0.0,0.0");
  EXPECT_EQ(logs->Count(kSizeFailure), 2);
  // A change of data starts a new pass; answers that are no number count as failures.
  const char* cases[][2] = {{"c", "number expected"}, {"d", "number expected"}, {"e", "answered no number"}};
  // Two lines have been logged so far, and each case below must add exactly one.
  int expected = 2;
  for (const auto& [name, why] : cases) {
    SCOPED_TRACE(name);
    // New data opens a new pass without a Step. It has one entry, so heights 1 and 2 are outside
    // the data and give 0 without a call, which leaves one failure per case.
    state->DoString(std::string("source.data = {{name = '") + name + "'}}", "no number");
    EXPECT_EQ(Run("join(heights())"), "0.0,0.0,0.0");
    EXPECT_EQ(logs->Count(kSizeFailure), ++expected);
    EXPECT_TRUE(logs->Contains(why));
  }
}

TEST_F(UiListsDataLuaTest, AFailingUpdateCallbackIsLoggedAndTheItemStaysShown) {
  state->DoString(R"(
    source:AddItemGeneratedListener(function(item)
      item:AddOnItemUpdateListener(function(entry) if entry.name == "b" then error("bad entry b") end end)
    end)
    ok = source:Show(1, false) ~= nil
    second = source:Show(2, false) ~= nil
  )", "failing update");
  // Show still returns the item's rectangle when its update callback raised an error, and the
  // entry after it is shown as usual.
  EXPECT_EQ(Run("ok and second"), "true");
  EXPECT_TRUE(logs->Contains("bad entry b"));
  EXPECT_EQ(Run("source:ContainsItem(1)"), "true");
  // Only a table or nil makes sense as data; a number is refused with an error.
  EXPECT_EQ(Run("pcall(function() source.data = 5 end)"), "false");
}

}  // namespace
}  // namespace vg::test
