// The grid list with a detail row as the scripts reach it: a script sets the callbacks and the
// data, opens and closes the detail row, reads the properties and queries, and drives the items
// themselves.
#include <gtest/gtest.h>

#include "scripting/ScriptingTest.h"
#include "ui/UiServices.h"
#include "ui/lists/MixLoopScene.h"

namespace vg::test {
namespace {

class UiListMixBindingTest : public LuaStateTest, protected MixLoopScene {
 protected:
  void SetUp() override {
    LuaStateTest::SetUp();
    ui::RegisterUiServices();
    static_cast<MixLoopScene&>(*this) = MixLoopScene::Build();
    gridContent->node()->SetName("GridContent");
    Step();
  }
};

TEST_F(UiListMixBindingTest, AScriptDrivesTheGridListAndItsItems) {
  state->DoString(R"(
    list = Scenode.Find("GridContent"):GetComponent("MixLoopDataContent")
    made, filled, seen = 0, {}, {}
    list:AddItemGeneratedListener(function(item)
      made = made + 1
      item:AddOnItemUpdateListener(function(entry, index)
        filled[#filled + 1] = entry.name .. "@" .. index
        if entry.bad then error("bad entry " .. index) end
      end)
      item:AddOnActiveChgListener(function(visible) seen[#seen + 1] = tostring(visible) end)
    end)
    entries = {}
    for i = 1, 20 do entries[i] = {name = "e" .. i} end
    list:SetAsyncUpdateSettings(true, 0, 0)
    list.data = entries
    sameData = list.data == entries
    before = #filled
  )", "data");
  EXPECT_EQ(Run("sameData"), "true");
  EXPECT_EQ(Run("before"), "0");  // nothing before the end of the frame
  Step();
  EXPECT_EQ(Run("table.concat(filled, ',')"), "e1@0,e2@1,e3@2,e4@3");  // one row, counted from 0
  EXPECT_EQ(list->itemsPerFrame(), 1);

  state->DoString(R"(
    list:SetDataSync(entries)
    shown = 0
    for i = 0, 19 do if list:GetVisibleItem(i) then shown = shown + 1 end end
    columns, gap = list.constraintCount, list.spaingX
    height = list.rectTransform.sizeDelta.y
    cell = list.LayoutGroup.cellSize.x
    pos0 = list:GetItemDataPos(0)
    scope = list:GetVisibleScope()
    vis = {list:GetItemVisibility(0), list:GetItemVisibility(12), tostring(list:CheckIsItemDataVisible(11))}
    list:OnSpecialItemStageChanged(6)
    open, panelHeight = list.isShowingSpecialItem, list.SpecialItemHeight
    panelWidth = list.SpecialItemRt.sizeDelta.x
    openHeight = list.rectTransform.sizeDelta.y
    list:OnSpecialItemStageChanged(-1)
    closed = list.isShowingSpecialItem
    list.constraintCount = 0
    clampedColumns = list.constraintCount
    list.spaingX = 3.5
    setGap = list.spaingX
    list:UpdateContentSize()
    list:SetDirty()
    destroyed = list:IsDestroyed()
    errors = {}
    for _, name in ipairs({"LayoutComplete", "GraphicUpdateComplete"}) do
      local ok, message = pcall(list[name], list)
      errors[#errors + 1] = tostring(ok) .. ":" .. tostring(message):match("not implemented")
    end
    local ok, message = pcall(function() list:Rebuild(1) end)
    errors[#errors + 1] = tostring(ok) .. ":" .. tostring(message):match("not implemented")
  )", "sync");
  EXPECT_EQ(Run("shown"), "12");
  EXPECT_EQ(Run("columns .. ' ' .. gap"), "4 10.0");
  EXPECT_EQ(Run("height"), "552.0");
  EXPECT_EQ(Run("cell"), "100.0");
  EXPECT_EQ(Run("pos0.x .. ' ' .. pos0.y"), "-165.0 221.0");
  EXPECT_EQ(Run("scope.x .. ' ' .. scope.y"), "386.0 -34.0");  // (110, -310) raised by 276
  EXPECT_EQ(Run("table.concat(vis, ',')"), "0,-1,true");
  EXPECT_EQ(Run("tostring(open) .. ' ' .. panelHeight .. ' ' .. panelWidth .. ' ' .. openHeight"),
            "true 200.0 430.0 762.0");
  EXPECT_EQ(Run("closed"), "false");
  EXPECT_EQ(Run("clampedColumns"), "1");
  EXPECT_EQ(Run("setGap"), "3.5");
  EXPECT_EQ(Run("destroyed"), "false");
  EXPECT_EQ(Run("table.concat(errors, ',')"), "false:not implemented,false:not implemented,false:not implemented");

  // The items themselves: data, position, visibility, rectangle and canvas group.
  state->DoString(R"(
    -- (opening the row scrolled the view: row 0 is gone)
    for i = 19, 0, -1 do item = list:GetVisibleItem(i) or item end
    filled, seen = {}, {}
    item:SetData({name = "x"}, 7)
    item:SetPos(12, -34)
    at = item.rectTransform.anchoredPosition
    item:Hide()
    hiddenAlpha = item.canvasGroup.alpha
    item:Show()
    item:ChangeState(false)
  )", "item");
  EXPECT_EQ(Run("filled[1]"), "x@7");
  EXPECT_EQ(Run("at.x .. ' ' .. at.y"), "12.0 -34.0");
  EXPECT_EQ(Run("hiddenAlpha .. ' ' .. item.canvasGroup.alpha"), "0.0 1.0");
  EXPECT_EQ(Run("table.concat(seen, ',')"), "false,true,false");

  // A failing update callback is logged by the list; the rest of the pass goes on.
  state->DoString(R"(
    entries[3].bad = true
    list.rectTransform.anchoredPosition = {x = 0, y = 0}
    list:RefreshWithData(entries)
  )", "refresh");
  Step();
  Step();
  Step();
  EXPECT_TRUE(logs->Contains("bad entry 2"));
  EXPECT_EQ(Run("list:GetVisibleItem(2) == nil"), "true");
  EXPECT_EQ(Run("list:GetVisibleItem(3) ~= nil"), "true");

  // ClearAllCallback destroys the items and drops the created callback: new data builds every
  // item afresh without it.
  state->DoString(R"(
    list:ClearAllCallback()
    kept = #list.data
    made = 0
    list:SetDataSync({{name = "n1"}, {name = "n2"}})
    fresh = list:GetVisibleItem(0) ~= nil and list:GetVisibleItem(1) ~= nil
    list:ForceAsyncRefresh()
  )", "clear");
  EXPECT_EQ(Run("kept"), "20");
  EXPECT_EQ(Run("made"), "0");
  EXPECT_EQ(Run("fresh"), "true");
  // Data set from C++ reads back as an array of the same entries.
  const ui::MixLoopDataContent::Entries copy = *list->data();
  list->SetDataSync(copy);
  EXPECT_EQ(Run("#list.data .. list.data[2].name"), "2n2");
  state->DoString("list.data = nil", "none");
  EXPECT_EQ(list->data(), nullptr);
  EXPECT_EQ(Run("list.data"), "nil");
  EXPECT_EQ(Run("pcall(function() list.data = 5 end)"), "false");
}

}  // namespace
}  // namespace vg::test
