// The virtualised list groups from Lua: a script sets every setting of a column and of a grid,
// reads the geometry back and calls the base's operations and the layout steps.
#include <lua.hpp>

#include <memory>
#include <string>

#include "scripting/binding/Lua.h"
#include "scripting/ScriptingTest.h"
#include "ui/lists/ListTestSupport.h"
#include "ui/lists/UIWrapGridLayoutGroup.h"
#include "ui/lists/UIWrapHorizontalOrVerticalLayoutGroup.h"

namespace vg::test {
namespace {

using ui::UIWrapGridLayoutGroup;
using ui::UIWrapHorizontalLayoutGroup;
using ui::UIWrapVerticalLayoutGroup;

// Sets the properties of a virtualised column, row and grid from Lua and checks the geometry they
// lead to. The base fixture supplies the viewport, the content and the item source; MakeList
// builds a group on them and SetGlobal hands it to the script. The chunks also call the layout
// steps themselves, so the sizes are computed within the script and can be read straight
// afterwards. Expected numbers follow from item size, spacing and padding.
class ListGroupsBindingTest : public ListTest {
 protected:
  // The state opens the classes bound by then: made after the fixture has bound them.
  void SetUp() override {
    ListTest::SetUp();
    state = std::make_unique<scripting::LuaState>();
  }
  // The state goes first, while the groups and the viewport its globals refer to still exist.
  void TearDown() override {
    state.reset();
    ListTest::TearDown();
  }
  // T has to be a class bound to Lua. The script gets a reference to the object, and the scene
  // goes on owning it.
  template <class T>
  void SetGlobal(const char* name, T* object) {
    scripting::LuaType<T*>::Push(state->L(), object);
    lua_setglobal(state->L(), name);
  }
  std::string Eval(const std::string& expression) { return EvalText(*state, expression); }

  std::unique_ptr<scripting::LuaState> state;
};

TEST_F(ListGroupsBindingTest, AScriptDrivesAColumnThroughTheBaseAndTheOneAxisMembers) {
  // 100 items of 100 with 99 gaps of 10 make 10990, the preferred height expected below.
  UIWrapVerticalLayoutGroup* group = MakeList<UIWrapVerticalLayoutGroup>(100, 10990);
  SetGlobal("list", group);
  SetGlobal("view", viewport);
  state->DoString(R"(
    list.optimize = true
    list.size = 100
    list.spacing = 10
    list.childForceExpandWidth = false
    list.childForceExpandHeight = false
    list.childControlWidth = true
    list.childControlHeight = true
    list.useAsyncUpdate = false
    list.useAsyncUpdateNum = 3
    list.itemPreferredWidthFunc = "widthOf"
    list.itemPreferredHeightFunc = "heightOf"
    list.padding = {left = 4, right = 6}
    list.childAlignment = 1
    list.viewport = view
    list.preloadPadding = {x = 0, y = 20}
    list.asyncFrameInterval = 0
    interval = list.asyncFrameInterval
    list:SetAsyncUpdateSettings(true, 7, 3)
    list:SetDirty()
    list:EnsureLayoutHasRebuilt()
    settings = table.concat({tostring(list.optimize), list.size, list.spacing, tostring(list.childForceExpandWidth),
      tostring(list.useAsyncUpdate), list.useAsyncUpdateNum, list.itemPreferredWidthFunc,
      list.itemPreferredHeightFunc, list.padding.left, list.padding.right, list.padding.top, list.childAlignment,
      list.preloadPadding.y, list.asyncFrameInterval, list.itemsPerFrame}, " ")
    ok, slot = list:GetItemRect(2)
    none = list:GetItemRect(100)
    height = list.preferredHeight
    width = list.minWidth .. " " .. list.preferredWidth .. " " .. list.flexibleWidth .. " " .. list.minHeight ..
      " " .. list.flexibleHeight .. " " .. list.layoutPriority
    sameViews = list.viewRect == view and list.rectTransform ~= nil and list.dataContent ~= nil
    updating = list:IsUpdatingVisibleItems()
    list:StopAsyncUpdate()
    list:CalculateLayoutInputHorizontal()
    list:CalculateLayoutInputVertical()
    list:SetLayoutHorizontal()
    list:SetLayoutVertical()
  )", "column");
  // Three values are not simply what was assigned. The padding table names no top, which reads 0.
  // The interval and the items per frame, 3 and 7, come from SetAsyncUpdateSettings, and that call
  // leaves useAsyncUpdate at the false set earlier.
  EXPECT_EQ(Eval("settings"), "true 100.0 10.0 false false 3 widthOf heightOf 4 6 0 1 20.0 3 7");
  // Indices count from 0 and y is the lower edge: item 2 starts 2 * 110 = 220 below the top and is
  // 100 high, so -320.
  EXPECT_EQ(Eval("slot.y"), "-320.0");
  // Measured from the middle of the 300-wide list: -150 plus the left padding of 4.
  EXPECT_EQ(Eval("slot.x"), "-146.0");
  // The last index is 99; one past it gives false instead of an error.
  EXPECT_EQ(Eval("none"), "false");
  // An interval of 0 was assigned and 1 is read back, so there is always at least one frame
  // between steps.
  EXPECT_EQ(Eval("interval"), "1");
  EXPECT_EQ(Eval("height"), "10990.0");
  // The minimum width is the padding alone, 4 + 6.
  EXPECT_EQ(Eval("width"), "10.0 300.0 0.0 0.0 0.0 0");
  EXPECT_EQ(Eval("sameViews"), "true");
  EXPECT_EQ(group->itemsPerFrame, 7);
  EXPECT_EQ(group->asyncFrameInterval(), 3);

  ScrollTo(0, 2200);
  Step();
  state->DoString(R"(
    offset = list:CalculateItemOffset(5, {x = 0, y = 0})
    world = list:GetWorldRect(20)
  )", "geometry");
  // Item 5 starts at 5 * 110 = 550, and the list is scrolled by 2200: 550 - 2200 = -1650.
  EXPECT_EQ(Eval("offset.y"), "-1650.0");
  EXPECT_EQ(Eval("world.height"), "100.0");
}

TEST_F(ListGroupsBindingTest, AScriptReachesTheRowsLayoutStepsAndItsLengthInRange) {
  UIWrapHorizontalLayoutGroup* row = MakeList<UIWrapHorizontalLayoutGroup>(10, 200, [&](UIWrapHorizontalLayoutGroup& g) {
    content->SetSizeDelta({245, 200});  // 545 wide: ten items of 50 with spacing 5
    g.SetChildForceExpandWidth(false);
  });
  // The row's size is never set by the script, so the 50 per item comes from this source; axis 0
  // is the width.
  source->preferredSize = [](int, int axis) { return axis == 0 ? 50.0f : 0.0f; };
  SetGlobal("row", row);
  state->DoString(R"(
    row.spacing = 5
    row:CalculateLayoutInputHorizontal()
    row:SetLayoutHorizontal()
    row:CalculateLayoutInputVertical()
    row:SetLayoutVertical()
    length = row:GetItemsLengthInRange(1, 3)
    ok, r = row:GetItemRect(3)
  )", "row");
  // Both ends of the range count: items 1, 2 and 3 with two gaps are 3 * 50 + 2 * 5 = 160.
  EXPECT_EQ(Eval("length"), "160.0");
  EXPECT_EQ(Eval("r.width"), "50.0");
}

TEST_F(ListGroupsBindingTest, AScriptSetsAndReadsEveryGridSetting) {
  viewport->SetSizeDelta({500, 500});
  UIWrapGridLayoutGroup* grid = MakeList<UIWrapGridLayoutGroup>(10, 1000);
  SetGlobal("grid", grid);
  state->DoString(R"(
    grid.startCorner = UIWrapGridLayoutGroupCorner.LowerRight
    grid.startAxis = UIWrapGridLayoutGroupAxis.Vertical
    grid.cellSize = {x = 90, y = 80}
    grid.AgreeWithXToY = true
    grid.SelfAdaptionSpacing = true
    grid.spacing = {x = 4, y = 6}
    grid.constraint = UIWrapGridLayoutGroupConstraint.FixedRowCount
    grid.constraintCount = 0
    grid.itemUseAsyncUpdate = false
    grid.asyncCountMode = AsyncCountMode.Fixed
    grid.asyncFixedCount = 4
    grid:CalculateLayoutInputHorizontal()
    grid:SetLayoutHorizontal()
    grid:CalculateLayoutInputVertical()
    grid:SetLayoutVertical()
    settings = table.concat({grid.startCorner, grid.startAxis, grid.cellSize.x, grid.cellSize.y,
      tostring(grid.AgreeWithXToY), tostring(grid.SelfAdaptionSpacing), grid.spacing.x, grid.spacing.y,
      grid.constraint, grid.constraintCount, tostring(grid.itemUseAsyncUpdate), grid.asyncCountMode,
      grid.asyncFixedCount, grid.cellCountX, grid.itemsPerFrame}, " ")
    allLength = grid.allItemLength
  )", "grid");
  // One row of 10 columns: the constraint count 0 became 1.
  EXPECT_EQ(Eval("settings"), "3 1 90.0 80.0 true true 4.0 6.0 2 1 false 1 4 10 4");
  EXPECT_EQ(Eval("allLength"), "90.0");  // the gap of one column, (500 - 90) / 2, on each side
}

}  // namespace
}  // namespace vg::test
