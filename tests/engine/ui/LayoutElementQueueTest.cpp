// Canvas elements queued for the layout rebuild: every layout stage after the layout roots' work
// of that stage, then LayoutComplete; the queue's rules for doubles, late registrations and dead
// elements.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/CanvasElement.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIRuntime.h"
#include "engine/ui/UiTestSupport.h"

namespace vg::test {
namespace {

using engine::CanvasUpdate;
using engine::UIRuntime;

using Lines = std::vector<std::string>;

// Every stage but the first three comes out as "Render". The expected lists below hold no such
// line, so a call in any other stage fails the comparison.
const char* StageName(CanvasUpdate stage) {
  switch (stage) {
    case CanvasUpdate::Prelayout: return "Prelayout";
    case CanvasUpdate::Layout: return "Layout";
    case CanvasUpdate::PostLayout: return "PostLayout";
    default: return "Render";
  }
}

// Writes each call it gets as "label.stage" into a list shared with other elements, so the order
// of calls between elements can be read from one vector. The list is borrowed from the fixture,
// not owned.
class QueuedElement final : public engine::UIBehaviour, public engine::ICanvasElement {
 public:
  QueuedElement(Lines* lines, std::string label) : m_Lines(lines), m_Label(std::move(label)) {}
  void Rebuild(CanvasUpdate stage) override {
    m_Lines->push_back(m_Label + "." + StageName(stage));
    // The hook runs after the line is logged, so an element's own line is there even when its hook
    // changes the queue.
    if (onRebuild) onRebuild(stage);
  }
  void LayoutComplete() override { m_Lines->push_back(m_Label + ".Complete"); }
  engine::Object* canvasElementObject() override { return this; }
  std::function<void(CanvasUpdate)> onRebuild;

 private:
  Lines* m_Lines;
  std::string m_Label;
};

// A layout group that records its horizontal layout step.
class RecordingGroup final : public engine::UIBehaviour, public engine::ILayoutElement, public engine::ILayoutGroup {
 public:
  explicit RecordingGroup(Lines* lines) : m_Lines(lines) {}
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override { return 0; }
  float flexibleWidth() const override { return 0; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override { return 0; }
  float flexibleHeight() const override { return 0; }
  int layoutPriority() const override { return 0; }
  // Only this step is logged. One line is enough to mark where the root's work falls among the
  // element stages.
  void SetLayoutHorizontal() override { m_Lines->push_back("group.SetLayoutHorizontal"); }
  void SetLayoutVertical() override {}

 private:
  Lines* m_Lines;
};

class LayoutElementQueueTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
  }
  // The label serves as both node name and log prefix. Without a parent the element goes directly
  // under the canvas, which puts it at the same level as other unparented elements.
  QueuedElement* MakeElement(const std::string& label, engine::Scenode* parent = nullptr) {
    engine::RectTransform* rect = MakeRect(parent ? parent : canvas->node(), label, {0, 0}, {10, 10});
    return rect->node()->AddComponent<QueuedElement>(&lines, label);
  }
  UIRuntime& ui() { return UIRuntime::Current(); }

  engine::Canvas* canvas = nullptr;
  Lines lines;
};

TEST_F(LayoutElementQueueTest, EveryStageRunsAfterTheRootsWorkThenLayoutCompleteOnce) {
  engine::RectTransform* root = MakeRect(canvas->node(), "Root", {0, 0}, {100, 100});
  root->node()->AddComponent<RecordingGroup>(&lines);
  QueuedElement* element = MakeElement("a", root->node());
  // Works off whatever building the hierarchy queued, so that after the clear only the rebuild
  // marked below is recorded.
  Step();
  lines.clear();
  engine::LayoutRebuilder::MarkLayoutForRebuild(root);
  EXPECT_TRUE(ui().RegisterCanvasElementForLayoutRebuild(element));
  // A double still returns true, as the element is in the queue; the count of 1 and the single set
  // of lines show that it was not added again.
  EXPECT_TRUE(ui().RegisterCanvasElementForLayoutRebuild(element));  // a second time: ignored
  EXPECT_EQ(ui().queuedLayoutElements(), 1u);
  Step();
  EXPECT_EQ(lines, (Lines{"a.Prelayout", "group.SetLayoutHorizontal", "a.Layout", "a.PostLayout", "a.Complete"}));
  lines.clear();
  Step();
  EXPECT_TRUE(lines.empty());  // the queue empties with the pass
}

TEST_F(LayoutElementQueueTest, ElementsRunParentsFirstAndLateOrDeadOnesAreLeftOut) {
  QueuedElement* parent = MakeElement("parent");
  QueuedElement* child = MakeElement("child", parent->node());
  QueuedElement* doomed = MakeElement("doomed");
  QueuedElement* dropped = MakeElement("dropped", parent->node());
  QueuedElement* late = MakeElement("late");
  Step();
  // Starts as true so that the check for false also fails if the hook never runs.
  bool lateAccepted = true;
  // The child is queued first; the parent runs first all the same.
  child->onRebuild = [&](CanvasUpdate stage) {
    // Acting in Layout only means "dropped" has already had its Prelayout call. It was queued
    // after "child" at the same depth, so its Layout turn is still to come when it is removed, and
    // it gets neither that nor LayoutComplete.
    if (stage != CanvasUpdate::Layout) return;
    lateAccepted = ui().RegisterCanvasElementForLayoutRebuild(late);  // during the stage: refused
    ui().UnregisterCanvasElementForLayoutRebuild(dropped);            // unregistered mid-pass
  };
  ui().RegisterCanvasElementForLayoutRebuild(child);
  ui().RegisterCanvasElementForLayoutRebuild(parent);
  ui().RegisterCanvasElementForLayoutRebuild(doomed);
  ui().RegisterCanvasElementForLayoutRebuild(dropped);
  // Destroyed while queued: the pass must skip it without a single call, so no "doomed" line is
  // expected.
  engine::Object::DestroyImmediate(doomed->node());
  Step();
  EXPECT_FALSE(lateAccepted);
  EXPECT_EQ(lines, (Lines{"parent.Prelayout", "child.Prelayout", "dropped.Prelayout", "parent.Layout", "child.Layout",
                          "parent.PostLayout", "child.PostLayout", "parent.Complete", "child.Complete"}));
  // A second pass shows that the refused "late" was not put off until the next frame and that the
  // elements which finished did not stay queued.
  lines.clear();
  Step();
  EXPECT_TRUE(lines.empty());
}

TEST_F(LayoutElementQueueTest, AnElementUnregisteredBeforeThePassIsNotCalled) {
  QueuedElement* element = MakeElement("a");
  ui().RegisterCanvasElementForLayoutRebuild(element);
  ui().UnregisterCanvasElementForLayoutRebuild(element);
  Step();
  EXPECT_TRUE(lines.empty());
  // Read after the pass, so it also shows that registering and unregistering leaves nothing
  // behind.
  EXPECT_EQ(ui().queuedLayoutElements(), 0u);
}

}  // namespace
}  // namespace vg::test
