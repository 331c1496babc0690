// Whole lists driven by a real script: the Lua-table data source under a vertical group in general
// mode (entry heights from a Lua callback), frame-stepped on the fake clock; the items the script
// reads back, the item follower and the item rectangle functions.
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "scripting/binding/Lua.h"
#include "scripting/ScriptingTest.h"
#include "ui/lists/ListTestSupport.h"
#include "ui/lists/LuaTableWrapDataContentV2.h"
#include "ui/lists/LuaTableWrapItemV2.h"
#include "ui/lists/UIWrapHorizontalOrVerticalLayoutGroup.h"
#include "ui/lists/UIWrapItemFollow.h"

namespace vg::test {
namespace {

// A column (spacing 5) of entries 60 high by the script's height callback in the 300 x 500
// viewport; the viewport is a scroll view holding a marker with a follower and a frame for pop-ups.
class ListWholeLuaTest : public ListTest {
 protected:
  // The order matters here: the listeners and the size callback are registered in the script
  // before source.data is assigned, so the items made for that data already pass through them. The
  // closing Step lays the list out, and each test therefore starts with the first entries on show
  // and their updates in the log.
  void SetUp() override {
    ListTest::SetUp();
    viewport->node()->AddComponent<engine::ScrollRect>()->horizontal = false;
    content = MakeRect(viewport->node(), "Content", {0, 0}, {0, 5000});
    // Both anchors lie on the viewport's top edge and the pivot is at the top centre, so the
    // content takes the viewport's width of 300 (its own width is 0) and grows downwards from a
    // fixed top edge.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    group = content->node()->AddComponent<ui::UIWrapVerticalLayoutGroup>();
    group->SetSpacing(5);
    group->SetChildForceExpandHeight(false);
    group->SetUseAsyncUpdate(false);
    source = content->node()->AddComponent<ui::LuaTableWrapDataContentV2>();
    // The template is 40 high while the script's callback answers 60, so a measured height of 60
    // can only have come from the callback.
    templ = MakeRect(content->node(), "Template", {0, 0}, {300, 40});
    templ->node()->AddComponent<ui::LuaTableWrapItemV2>();
    marker = MakeRect(viewport->node(), "Marker", {0, 0}, {20, 20});
    marker->node()->AddComponent<ui::UIWrapItemFollow>();
    // The frame has the viewport's size, which lets the rectangle tests compute in list
    // coordinates. The pop-up starts at 10 x 10, so that taking over an item's size shows.
    MakeRect(MakeRect(viewport->node(), "Frame", {0, 0}, {300, 500})->node(), "PopUp", {0, 0}, {10, 10});
    state = std::make_unique<scripting::LuaState>();
    // Entry names count from 0 while the update listener receives a 1-based index, so the first
    // entry logs "e0@1". The active listener records hiding alone; items becoming visible leave no
    // line. The tests replace log with a new table to drop earlier lines, which works because the
    // listeners look the global up at each call.
    state->DoString(R"(
      content = Scenode.Find("Content")
      group = content:GetComponent("UIWrapVerticalLayoutGroup")
      source = content:GetComponent("LuaTableWrapDataContentV2")
      source.uiWrapItem = Scenode.Find("Template"):GetComponent("LuaTableWrapItemV2")
      log, created = {}, {}
      function join(t) local s = {} for i, v in ipairs(t) do s[i] = tostring(v) end return table.concat(s, ",") end
      source:AddItemGeneratedListener(function(item)
        created[#created + 1] = item
        item:AddOnItemUpdateListener(function(entry, index) log[#log + 1] = entry.name .. "@" .. index end)
        item:AddOnActiveChgListener(function(visible) if not visible then log[#log + 1] = "hide" end end)
      end)
      source:SetItemSizeCb(function(e) return 300 end, function(e) return e.h end)
      function entries(n, prefix)
        local d = {}
        for i = 1, n do d[i] = {name = prefix .. (i - 1), h = 60} end
        return d
      end
      source.data = entries(50, "e")
    )", "setup");
    Step();
  }
  // The Lua state is closed before the base fixture tears down. Left to the member's destructor,
  // it would outlive TearDown, since the fixture object is destroyed after it.
  void TearDown() override {
    state.reset();
    ListTest::TearDown();
  }
  std::string Eval(const std::string& expression) { return EvalText(*state, expression); }
  // Sorted, so the comparisons do not depend on the order in which the source reports its indexes.
  std::vector<int> Shown() {
    std::vector<int> list;
    source->GetVisibleIndexes(list);
    std::sort(list.begin(), list.end());
    return list;
  }

  // These raw pointers own nothing: the components belong to their nodes, and SetUp fills the
  // pointers in for each test.
  ui::UIWrapVerticalLayoutGroup* group = nullptr;
  ui::LuaTableWrapDataContentV2* source = nullptr;
  engine::RectTransform* templ = nullptr;
  engine::RectTransform* marker = nullptr;
  std::unique_ptr<scripting::LuaState> state;
};

TEST_F(ListWholeLuaTest, ShorteningTheDataReleasesTheEntriesBeyondItFirstThenRefreshesTheRestShown) {
  // An entry and its gap take 65, so 520 puts the top of entry 8 (8 * 65) on the viewport's top
  // edge. The view ends at 1020: entry 15 starts at 975 and is shown, entry 16 starts at 1040 and
  // is not.
  ScrollTo(0, 520);
  Step();
  ASSERT_EQ(Shown(), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}));
  // The table is cut to ten entries, e0 to e9, before it is assigned, so the source sees one
  // change from 50 to 10.
  state->DoString(R"(
    log = {}
    local d = entries(50, "e")
    for i = 11, 50 do d[i] = nil end
    source.data = d
  )", "shorten");
  Step();
  EXPECT_EQ(Shown(), (std::vector<int>{8, 9}));
  // Of the eight items shown, 10 to 15 have lost their entries and give the six hides; 8 and 9 are
  // then refreshed. A refresh before the release would put the names ahead of the hides.
  EXPECT_EQ(Eval("join(log)"), "hide,hide,hide,hide,hide,hide,e8@9,e9@10");
}

TEST_F(ListWholeLuaTest, TheTemplatesLayoutElementAnswersForEveryEntryAutoSizeOrNot) {
  engine::Rect slot;
  // Taken before the layout element exists, this height is the baseline that the element has to
  // override.
  ASSERT_TRUE(group->GetItemRect(7, slot));
  EXPECT_EQ(slot.height, 60);  // the height callback
  auto* element = templ->node()->AddComponent<engine::LayoutElement>();
  element->SetPreferredHeight(80);
  // The data is assigned anew in each round, so the heights are worked out again under that
  // autoSize value. The callback still answers 60 in both rounds, yet 80 must win.
  for (const char* autoSize : {"false", "true"}) {
    SCOPED_TRACE(autoSize);
    state->DoString(std::string("source.autoSize = ") + autoSize + "\nsource.data = entries(50, 'e')", "sizes");
    Step();
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE(group->GetItemRect(i, slot)) << i;
      EXPECT_EQ(slot.height, 80) << i;
    }
    // Fifty entries of 80 and the 49 gaps of 5 between them: 4000 + 245 = 4245. The last entry has
    // no gap after it, hence the minus 5.
    EXPECT_EQ(group->preferredHeight(), 50 * 85 - 5);
  }
}

TEST_F(ListWholeLuaTest, TheScriptReadsTheGroupsItemsFrom1AndClearAllCllbackBuildsThemAfresh) {
  ASSERT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // The two index bases meet here: GetItemByIndex counts from 1, whereas GetItemRectTransform and
  // the group's GetWorldRect count from 0. The global first also keeps a reference to the old item
  // for the comparison after the refill.
  state->DoString(R"(
    first = source:GetItemByIndex(1)
    placed = group:GetWorldRect(0)
  )", "read");
  EXPECT_EQ(Eval("first == created[1] and first.rectTransform == source:GetItemRectTransform(0)"), "true");
  EXPECT_EQ(Eval("join(log)"), "e0@1,e1@2,e2@3,e3@4,e4@5,e5@6,e6@7,e7@8");
  EXPECT_EQ(Eval("#created"), "8");

  // Counted while eight items are shown. The refill shows eight again, so an equal count means
  // that no old item was left behind under the content.
  const int children = content->node()->childCount();
  // The log is emptied before the clearing, so a hide reported by the old items during it would be
  // counted too. The size callback is given again before the new data, keeping the entries 60
  // high.
  state->DoString(R"(
    log = {}
    source:ClearAllCllback()
    source:SetItemSizeCb(function(e) return 300 end, function(e) return e.h end)
    source.data = entries(20, "n")
  )", "refill");
  Step();
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(content->node()->childCount(), children);  // the old items went, new ones came
  EXPECT_EQ(Eval("source:GetItemByIndex(1) ~= nil and source:GetItemByIndex(1) ~= first"), "true");
  // Eight new items exist, but created still holds just the old eight because the generated
  // listener is gone. Without it nobody attached update listeners to the new items, so the log
  // stays empty.
  EXPECT_EQ(Eval("#created .. ',' .. #log"), "8,0");  // the callbacks went with ClearAllCllback
}

TEST_F(ListWholeLuaTest, TheScriptFollowsAnIndexAndPlacesAPopUpOverAnItem) {
  // The margin rectangle is passed as a plain table with x, y, width and height; its height of 30
  // is the top margin that the results below show.
  state->DoString(R"(
    follow = Scenode.Find("Marker"):GetComponent("UIWrapItemFollow")
    follow.FollowIndex = 12
    valid = follow:IsValid()
    frame = Scenode.Find("Frame"):GetComponent("RectTransform")
    inFrame = UIWrapUtility.GetItemRectInRectangle(frame, group, 2)
    inside = UIWrapUtility.GetInsideItemRectInRectangle(frame, group, 0, {x = 0, y = 0, width = 0, height = 30})
    popup = Scenode.Find("PopUp"):GetComponent("RectTransform")
    UIWrapUtility.FollowItemInsideInRectangle(popup, group, 0, {x = 0, y = 0, width = 0, height = 30})
  )", "follow");
  auto* follow = marker->node()->GetComponent<ui::UIWrapItemFollow>();
  EXPECT_EQ(follow->FollowIndex(), 12);
  EXPECT_EQ(Eval("follow.FollowIndex .. tostring(valid)"), "12false");  // no data source set
  follow->SetViewRect(viewport);
  follow->SetWrapDataContent(source);
  // Entry 12 starts at 780, well below the 500 high viewport, so validity does not require the
  // followed entry to be on show.
  EXPECT_EQ(Eval("follow:IsValid()"), "true");
  // Entry 2 lies 130 to 190 below the frame's top edge (250).
  EXPECT_EQ(Eval("inFrame.x .. ',' .. inFrame.y .. ',' .. inFrame.width .. ',' .. inFrame.height"),
            "-150.0,60.0,300.0,60.0");
  // Entry 0, at the top, moved down by the top margin.
  EXPECT_EQ(Eval("inside.y .. ',' .. inside.height"), "160.0,60.0");
  EXPECT_EQ(Eval("popup.sizeDelta.y .. ',' .. popup.sizeDelta.x"), "60.0,300.0");
}

TEST_F(ListWholeLuaTest, TheScriptRemovesAnItemWithAnimationThroughTheGroup) {
  // The group's index 2 and Lua's position 3 name the same entry, e2, so animation and data agree
  // on what goes. The log is emptied last, after the data was assigned.
  state->DoString(R"(
    removed = 0
    group:AnimateRemoveItem(0.2, 2, function() removed = removed + 1 end)
    local d = entries(50, "e")
    table.remove(d, 3)
    source.data = d
    log = {}
  )", "remove");
  Step();
  EXPECT_EQ(Eval("removed .. ',' .. #log"), "0,0");  // suspended: no refresh yet
  // Twenty steps of 0.05 make one second, well past the animation's 0.2, and a callback fired more
  // than once would show in the count.
  for (int i = 0; i < 20; ++i) Step(0.05);
  EXPECT_EQ(Eval("removed"), "1");
  // Laid out for the new data: index 2 shows entry e3 (the update callback gets index + 1).
  EXPECT_EQ(Eval("string.find(join(log), 'e3@3', 1, true) ~= nil"), "true");
}

}  // namespace
}  // namespace vg::test
