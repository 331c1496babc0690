// The grid list: line and column counts, the start corner, the spread-out gap, the batch size of
// its refresh, and the case of cells that take no room.
#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "ui/lists/ListTestSupport.h"
#include "ui/lists/UIWrapGridLayoutGroup.h"
#include "ui/lists/UIWrapHorizontalOrVerticalLayoutGroup.h"

namespace vg::test {
namespace {

using engine::Rect;
using engine::Vector2;
using Grid = ui::UIWrapGridLayoutGroup;
using Indexes = std::vector<int>;

// Fixture for a grid in a 500 x 500 view, so that 100 x 100 cells without spacing fill exactly
// five columns and five rows. The expected counts below rest on this size.
class GridListTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // The base set-up has to run first, since the size is set through its viewport pointer.
    viewport->SetSizeDelta({500, 500});
  }
  Grid* MakeGrid(int length, const std::function<void(Grid&)>& setUp) { return MakeList<Grid>(length, 1000, setUp); }
  // The cell of `index`: its column from the content's left and its row from the top.
  std::pair<int, int> CellOf(Grid* grid, int index, float pitchX, float pitchY) {
    Rect r;
    // An EXPECT, because gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns a pair.
    EXPECT_TRUE(grid->GetItemRect(index, r));
    const Rect c = content->rect();
    // The cast drops any offset smaller than a pitch, such as top padding: row 3 with 5 of padding
    // and pitch 120 starts at 365, and 365 / 120 still gives 3. Neither pitch may be 0.
    return {static_cast<int>((r.xMin() - c.xMin()) / pitchX), static_cast<int>((c.yMax() - r.yMax()) / pitchY)};
  }
};

TEST_F(GridListTest, FixedColumnsFillRowsAndTheStartCornerFlipsThem) {
  struct Case {
    int length;
    Grid::Corner corner;
    int rows;
    int index;
    std::pair<int, int> cell;  // column, row
  };
  // Cells are counted from the upper left whatever the start corner is. With five items in three
  // columns, index 3 opens the second row, so a right-hand corner puts it in column 2 instead of
  // 0.
  const Case cases[] = {
      {9, Grid::Corner::UpperLeft, 3, 8, {2, 2}},
      {10, Grid::Corner::UpperLeft, 4, 9, {0, 3}},   // index 9 alone in the last row
      {5, Grid::Corner::LowerRight, 2, 0, {2, 1}},   // index 0 bottom right
      {5, Grid::Corner::UpperRight, 2, 3, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " corner " << static_cast<int>(c.corner));
    Grid* grid = MakeGrid(c.length, [&](Grid& g) {
      g.SetConstraint(Grid::Constraint::FixedColumnCount);
      g.SetConstraintCount(3);
      g.SetStartCorner(c.corner);
      g.SetSpacing({10, 20});
      g.SetPadding({0, 0, 5, 7});
    });
    Step();
    // Top and bottom padding add 12, each row takes 100 plus 20 of spacing, and the last row has
    // no spacing after it: 3 rows give 12 + 360 - 20 = 352.
    EXPECT_EQ(grid->preferredHeight(), 12 + c.rows * 120 - 20);
    EXPECT_EQ(grid->minHeight(), grid->preferredHeight());
    EXPECT_EQ(grid->preferredWidth(), 3 * 110 - 10);
    EXPECT_EQ(grid->cellCountX(), 3);
    EXPECT_EQ(CellOf(grid, c.index, 110, 120), c.cell);
    // Each case builds its own list, so the old content goes before the next one is made.
    engine::Object::DestroyImmediate(content->node());
  }
}

TEST_F(GridListTest, FlexibleCountsFollowTheWidthAndTheGapCanSpreadTheCells) {
  Grid* grid = MakeGrid(12, [](Grid& g) { g.SetCellSize({100, 100}); });
  Step();
  EXPECT_EQ(grid->cellCountX(), 5);
  EXPECT_EQ(grid->preferredHeight(), 300);  // 12 items in rows of 5
  EXPECT_EQ(grid->allItemLength(), 500);
  EXPECT_EQ(grid->preferredWidth(), 400);    // ⌈√12⌉ columns

  grid->SetCellSize({90, 100});
  grid->SetSelfAdaptionSpacing(true);
  grid->SetAgreeWithXToY(true);
  Step();
  // Five cells of 90 leave 50 of the 500 free, shared over six gaps: four between the cells and
  // one at either end.
  const float gap = 50.0f / 6.0f;
  Rect first, second, below;
  ASSERT_TRUE(grid->GetItemRect(0, first));
  ASSERT_TRUE(grid->GetItemRect(1, second));
  ASSERT_TRUE(grid->GetItemRect(5, below));
  EXPECT_FLOAT_EQ(first.xMin(), -250 + gap);
  EXPECT_NEAR(second.xMin() - first.xMax(), gap, 1e-4);
  EXPECT_NEAR(first.yMin() - below.yMax(), gap, 1e-4);  // the same gap between rows
  // The length counts the four inner gaps but not the two outer ones: 450 + 4 * 8.33 = 483.33.
  EXPECT_FLOAT_EQ(grid->allItemLength(), 500 - 2 * gap);
}

// Cells that take no room along a line: every item goes into one line, no count overflows.
TEST_F(GridListTest, CellsTakingNoRoomPutEveryItemInOneLine) {
  Grid* grid = MakeGrid(5, [](Grid& g) {
    g.SetCellSize({0, 100});
    g.SetSpacing({0, 10});
  });
  Step();
  EXPECT_EQ(grid->preferredHeight(), 100);  // one row
  EXPECT_EQ(grid->cellCountX(), 5);
  // The column pitch here is really 0, so 1 is passed to avoid dividing by it; only the row is
  // compared.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CellOf(grid, i, 1, 110).second, 0) << i;
}

TEST_F(GridListTest, TheRefreshAfterALayoutPassGoesOneRowPerBatchOrAFixedCount) {
  struct Case {
    ui::AsyncCountMode mode;
    int perBatch;
  };
  // Both cases set the fixed count to 3, so a batch of 4 in the first shows that the row length
  // decides there.
  for (const Case& c : {Case{ui::AsyncCountMode::RowColumn, 4}, Case{ui::AsyncCountMode::Fixed, 3}}) {
    SCOPED_TRACE(c.perBatch);
    Grid* grid = MakeGrid(40, [&](Grid& g) {
      g.SetConstraint(Grid::Constraint::FixedColumnCount);
      g.SetConstraintCount(4);
      g.SetAsyncCountMode(c.mode);
      g.SetAsyncFixedCount(3);
    });
    int seenAtRender = -1;
    // Keeps only the first render's count, taken before later batches can add to it.
    engine::Canvas::willRenderCanvases().Add([&] {
      if (seenAtRender < 0) seenAtRender = static_cast<int>(source->refreshes.size());
    });
    Step();
    EXPECT_EQ(grid->itemsPerFrame, c.perBatch);
    EXPECT_EQ(seenAtRender, c.perBatch);
    // Twenty visible items need at most seven batches of 3, so ten more frames are enough to
    // finish.
    Frames(10);
    EXPECT_EQ(source->Shown().size(), 20u);  // 4 columns of 100 in 500, 5 rows
    // The callback holds a reference to this pass's local counter and must be gone before that
    // goes out of scope.
    engine::Canvas::willRenderCanvases().Clear();
    engine::Object::DestroyImmediate(content->node());
  }
}

TEST_F(GridListTest, ScrollingAGridShowsTheRowsInTheView) {
  MakeGrid(40, [](Grid& g) {
    g.SetConstraint(Grid::Constraint::FixedColumnCount);
    g.SetConstraintCount(4);
    g.SetItemUseAsyncUpdate(false);
  });
  ScrollTo(0, 250);  // rows 2 to 7
  Step();
  Indexes expected;
  // Row 2 starts at index 2 * 4 = 8 and row 7 ends at 31.
  for (int i = 8; i < 32; ++i) expected.push_back(i);
  EXPECT_EQ(source->Shown(), expected);
}

}  // namespace
}  // namespace vg::test

namespace vg::test {
namespace {

// The groups read their settings from scene data under their field names.
TEST_F(GridListTest, TheGroupsReadTheirSettingsFromSceneData) {
  Grid* grid = MakeGrid(10, {});
  engine::TypeRegistry::Instance().Find("UIWrapGridLayoutGroup")->ReadFields(
      *grid, nlohmann::json{{"m_Constraint", 1}, {"m_ConstraintCount", 3}, {"m_CellSize", {{"x", 50}, {"y", 40}}},
                            {"m_Spacing", {{"x", 0}, {"y", 10}}}, {"m_Padding", {{"top", 5}}}, {"m_StartCorner", 3}});
  grid->SetDirty();
  Step();
  // Three columns put 10 items into four rows of 40 + 10; three fixed rows would give 145 instead
  // of 195.
  EXPECT_EQ(grid->preferredHeight(), 5 + 4 * 50 - 10);
  EXPECT_EQ(grid->startCorner(), Grid::Corner::LowerRight);
  engine::Object::DestroyImmediate(content->node());

  auto* column = MakeList<ui::UIWrapVerticalLayoutGroup>(10, 1000);
  engine::TypeRegistry::Instance().Find("UIWrapVerticalLayoutGroup")->ReadFields(
      *column, nlohmann::json{{"m_Optimize", true}, {"m_Size", 100}, {"m_Spacing", 10}, {"m_UseAsyncUpdateNum", 2},
                              {"m_ItemPreferredHeightFunc", "heightOf"}, {"m_PreloadPadding", {{"x", 0}, {"y", 30}}}});
  column->SetDirty();
  Step();
  EXPECT_EQ(column->preferredHeight(), 1090);
  EXPECT_EQ(column->useAsyncUpdateNum(), 2);
  EXPECT_EQ(column->itemPreferredHeightFunc(), "heightOf");
  // Slot 4 starts at 440 and slot 5 at 550, past the 500 of the view plus 30 of preload.
  EXPECT_EQ(source->Shown().size(), 5u);  // 0 to 530 below the top: slots 0 to 4
}

}  // namespace
}  // namespace vg::test
