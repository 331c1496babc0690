/*
 * Builds small rect hierarchies, lays them out and checks the order of the layout calls, the
 * resulting placements and the sizes LayoutUtility reports. Nodes made through Node or Leaf carry
 * a LayoutTrace, which writes its calls to the vector g_Trace points at; the fixture sets that
 * pointer for the length of a test. Layout is run in two ways: a marked root waits for the next
 * Step, while ForceRebuildLayoutImmediate finishes before it returns, so results can be read at
 * once. Positions are compared through Placement, which measures from the root's top-left corner.
 */
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIRuntime.h"
#include "engine/ui/UiTestSupport.h"

namespace vg::test {
namespace {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Where every LayoutTrace writes. It is null outside a test, and Log then drops the call.
std::vector<std::string>* g_Trace = nullptr;

// Records the layout calls it receives (it reports no sizes of its own) and its graphic rebuild.
class LayoutTrace final : public engine::Graphic, public engine::ILayoutElement, public engine::ILayoutController {
 public:
  void CalculateLayoutInputHorizontal() override { Log("in-h"); }
  void CalculateLayoutInputVertical() override { Log("in-v"); }
  void SetLayoutHorizontal() override { Log("set-h"); }
  void SetLayoutVertical() override { Log("set-v"); }
  float minWidth() const override { return -1; }
  float preferredWidth() const override { return -1; }
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return -1; }
  float preferredHeight() const override { return -1; }
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

 protected:
  // The mesh stays empty; the call matters only as a sign that graphics are rebuilt, which has to
  // come after all layout entries.
  void OnPopulateMesh(engine::VertexHelper& vh) override {
    vh.Clear();
    Log("graphic");
  }

 private:
  // An entry is the call and the node's name, such as "in-h:Row1", so node names must be unique
  // within a traced test.
  void Log(const char* what) {
    if (g_Trace) g_Trace->push_back(std::string(what) + ":" + node()->GetName());
  }
};

class LayoutTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_Trace = &trace;
  }
  void TearDown() override {
    // Cut off before the base tears down, so that calls made during or after it cannot reach the
    // fixture's vector once it is gone.
    g_Trace = nullptr;
    UiTest::TearDown();
  }
  // The rect starts with no size, so any size found later was given by the layout.
  RectTransform* Node(engine::Scenode* parent, const std::string& name) {
    RectTransform* rect = MakeRect(parent, name, {0, 0}, {0, 0});
    rect->node()->AddComponent<LayoutTrace>();
    return rect;
  }
  // Sets preferred sizes only. A flexible width, where a test needs one, is set on the
  // LayoutElement afterwards.
  RectTransform* Leaf(engine::Scenode* parent, const std::string& name, float width, float height) {
    RectTransform* rect = Node(parent, name);
    auto* element = rect->node()->AddComponent<engine::LayoutElement>();
    element->SetPreferredWidth(width);
    element->SetPreferredHeight(height);
    return rect;
  }
  // Corners relative to the root's bottom-left corner, y measured downwards from its top.
  static engine::Rect Placement(const RectTransform& root, const RectTransform& rect) {
    // Corner 0 is the bottom left, 1 the top left and 2 the top right. The differences give a
    // width and height only for rects that are not rotated. World y grows upwards, so the top
    // edges are subtracted root first: a child 5 below the root's top gives y = 5.
    Vector3 r[4];
    Vector3 c[4];
    root.GetWorldCorners(r);
    rect.GetWorldCorners(c);
    return engine::Rect(c[0].x - r[0].x, r[1].y - c[1].y, c[2].x - c[0].x, c[1].y - c[0].y);
  }
  std::vector<std::string> trace;
};

// Force-expand is turned off both ways, so children keep their preferred sizes and only those with
// a flexible size take up surplus space. The expected numbers in the tests depend on this.
template <class Group>
Group* AddGroup(RectTransform* rect, float spacing, engine::RectOffset padding = {}) {
  auto* group = rect->node()->AddComponent<Group>();
  group->spacing = spacing;
  group->childForceExpandWidth = false;
  group->childForceExpandHeight = false;
  group->SetPadding(padding);
  return group;
}

TEST_F(LayoutTest, NestedGroupsWithAFitterRunInLayoutOrderThenGraphics) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* root = Node(canvas->node(), "Root");
  AddGroup<engine::VerticalLayoutGroup>(root, 10, engine::RectOffset{5, 5, 5, 5});
  auto* fitter = root->node()->AddComponent<engine::ContentSizeFitter>();
  fitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  RectTransform* row1 = Node(root->node(), "Row1");
  AddGroup<engine::HorizontalLayoutGroup>(row1, 10);
  RectTransform* a = Leaf(row1->node(), "a", 100, 40);
  RectTransform* b = Leaf(row1->node(), "b", 50, 60);
  RectTransform* row2 = Node(root->node(), "Row2");
  AddGroup<engine::HorizontalLayoutGroup>(row2, 10);
  RectTransform* c = Leaf(row2->node(), "c", 80, 30);
  // Lets the layout caused by building the tree run first; the trace is then cleared to hold one
  // rebuild only.
  Step();
  trace.clear();

  // The climb goes from c through Row2 to Root, each having a group, so a single root is queued
  // and the other row is laid out again too.
  engine::LayoutRebuilder::MarkLayoutForRebuild(c);  // finds the root through the groups
  EXPECT_EQ(engine::UIRuntime::Current().queuedLayoutRoots(), 1u);
  Step();
  // Sizes are gathered from the children up, since a group's size is made of theirs, and then
  // handed out from the parent down. The whole horizontal pass ends before the vertical one
  // starts, so heights can depend on final widths.
  const std::vector<std::string> expected = {
      "in-h:a", "in-h:b", "in-h:Row1", "in-h:c", "in-h:Row2", "in-h:Root",          // leaves first
      "set-h:Root", "set-h:Row1", "set-h:a", "set-h:b", "set-h:Row2", "set-h:c",    // root first
      "in-v:a", "in-v:b", "in-v:Row1", "in-v:c", "in-v:Row2", "in-v:Root",
      "set-v:Root", "set-v:Row1", "set-v:a", "set-v:b", "set-v:Row2", "set-v:c",
  };
  ASSERT_GE(trace.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + static_cast<long>(expected.size())), expected);
  // Whatever follows the 24 layout entries must begin with "graphic:". How many there are, and in
  // which order, is left open.
  for (std::size_t i = expected.size(); i < trace.size(); ++i) EXPECT_EQ(trace[i].rfind("graphic:", 0), 0u) << trace[i];

  EXPECT_EQ(root->rect().size(), Vector2(170, 110));  // fitted: 5 + max(160, 80) + 5; 5 + 60 + 10 + 30 + 5
  struct Expect {
    RectTransform* rect;
    engine::Rect placement;  // x from the left, y from the top, width, height
  };
  // Row1 is 100 + 10 + 50 = 160 wide and as high as its tallest child, 60. Row2 starts at 5 + 60 +
  // 10 = 75 from the top, and b at 5 + 100 + 10 = 115 from the left. With no forced expansion a
  // stays 40 high in the 60 high row.
  for (const Expect& e : {Expect{row1, {5, 5, 160, 60}}, Expect{row2, {5, 75, 80, 30}},
                          Expect{a, {5, 5, 100, 40}}, Expect{b, {115, 5, 50, 60}}, Expect{c, {5, 75, 80, 30}}}) {
    const engine::Rect p = Placement(*root, *e.rect);
    EXPECT_NEAR(p.x, e.placement.x, 1e-3) << e.rect->node()->GetName();
    EXPECT_NEAR(p.y, e.placement.y, 1e-3) << e.rect->node()->GetName();
    EXPECT_NEAR(p.width, e.placement.width, 1e-3) << e.rect->node()->GetName();
    EXPECT_NEAR(p.height, e.placement.height, 1e-3) << e.rect->node()->GetName();
  }
  // A group marks the properties it controls on its children, so a placed leaf has some driven.
  EXPECT_NE(a->drivenProperties(), 0u);
}

TEST_F(LayoutTest, FlexibleChildrenShareTheSurplusAndIgnorersStayOut) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* row = MakeRect(canvas->node(), "Row", {0, 0}, {400, 50});
  AddGroup<engine::HorizontalLayoutGroup>(row, 0);
  RectTransform* fixed = Leaf(row->node(), "fixed", 100, 50);
  RectTransform* one = Leaf(row->node(), "one", 0, 50);
  RectTransform* three = Leaf(row->node(), "three", 0, 50);
  // The row is 400 wide and the preferred widths take 100, leaving 300 to share by weights 1 and
  // 3: 300 / 4 = 75 and 225.
  one->GetComponent<engine::LayoutElement>()->SetFlexibleWidth(1);
  three->GetComponent<engine::LayoutElement>()->SetFlexibleWidth(3);
  RectTransform* ignored = Leaf(row->node(), "ignored", 999, 50);
  ignored->GetComponent<engine::LayoutElement>()->SetIgnoreLayout(true);
  // An odd size that no layout here would produce, so finding it unchanged proves the child was
  // not touched.
  ignored->SetSizeDelta({7, 7});
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  EXPECT_FLOAT_EQ(fixed->rect().width, 100);
  EXPECT_FLOAT_EQ(one->rect().width, 75);
  EXPECT_FLOAT_EQ(three->rect().width, 225);
  EXPECT_EQ(ignored->sizeDelta(), Vector2(7, 7));
  // The ignored child's 999 is missing from the sum: 100 + 0 + 0. The flexible widths add up to 1
  // + 3 = 4.
  EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredWidth(row), 100);
  EXPECT_FLOAT_EQ(engine::LayoutUtility::GetFlexibleWidth(row), 4);
}

TEST_F(LayoutTest, LayoutPropertiesByPriority) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  engine::Image* image = MakeImage(canvas->node(), "Image", {0, 0}, {10, 10});
  engine::Ref<engine::Sprite> sprite = engine::Object::Create<engine::Sprite>();
  sprite->m_Width = 64;
  sprite->m_Height = 32;
  image->SetSprite(sprite);
  RectTransform* rect = image->rectTransform();
  EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredWidth(rect), 64);  // the image, priority 0
  auto* element = rect->node()->AddComponent<engine::LayoutElement>();
  element->SetPreferredWidth(20);  // priority 1 wins even though smaller
  EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredWidth(rect), 20);
  element->SetMinWidth(50);  // preferred is never below min
  EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredWidth(rect), 50);
  // A disabled element is no longer consulted, so its minimum of 50 and its preferred 20 both drop
  // out and the sprite's width counts again.
  element->SetEnabled(false);
  EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredWidth(rect), 64);
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* grid = MakeRect(canvas->node(), "Grid", {0, 0}, {230, 300});
  auto* group = grid->node()->AddComponent<engine::GridLayoutGroup>();
  group->cellSize = {100, 50};
  group->spacing = {10, 5};
  std::vector<RectTransform*> cells;
  // Cells start as 1 by 1 so that the 100 by 50 checked below can only come from the grid.
  for (int i = 0; i < 5; ++i) cells.push_back(MakeRect(grid->node(), "cell" + std::to_string(i), {0, 0}, {1, 1}));
  struct Case {
    engine::GridLayoutGroup::Corner corner;
    engine::GridLayoutGroup::Constraint constraint;
    int count;
    Vector2 cell4;  // x from the left, y from the top of the fifth cell
  };
  using C = engine::GridLayoutGroup::Corner;
  using K = engine::GridLayoutGroup::Constraint;
  // Steps are 110 across and 55 down. Two columns need 210 of the 230, three would need 320, so
  // the fifth cell opens the third row at 2 * 55 = 110. From the right corner it lands in the
  // right column, x = 110. One column puts it at 4 * 55 = 220 down; one row at 4 * 110 = 440
  // across, beyond the grid's own width.
  for (const Case& c : {Case{C::UpperLeft, K::Flexible, 0, {0, 110}},  // two columns fit 230
                        Case{C::UpperRight, K::Flexible, 0, {110, 110}},
                        Case{C::UpperLeft, K::FixedColumnCount, 1, {0, 220}},
                        Case{C::LowerLeft, K::FixedRowCount, 1, {440, 0}}}) {
    // The same grid serves all cases, so each sets all three fields and rebuilds; none relies on
    // what the last one left.
    group->startCorner = c.corner;
    group->constraint = c.constraint;
    group->constraintCount = c.count;
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // The last cell is the one to check, as its place depends on both the column count and the
    // rows before it.
    const engine::Rect p = Placement(*grid, *cells[4]);
    EXPECT_NEAR(p.x, c.cell4.x, 1e-3) << static_cast<int>(c.corner) << static_cast<int>(c.constraint);
    EXPECT_NEAR(p.y, c.cell4.y, 1e-3) << static_cast<int>(c.corner) << static_cast<int>(c.constraint);
    EXPECT_EQ(cells[4]->sizeDelta(), Vector2(100, 50));
  }
}

}  // namespace
}  // namespace vg::test
