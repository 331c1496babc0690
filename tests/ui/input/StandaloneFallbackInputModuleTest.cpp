/*
 * Checks which node receives each pointer event, and in what order, when touches and the mouse go
 * through StandaloneFallbackInputModule. The first group follows the search for a handler: through
 * the hits under the pointer and their ancestors, and last to the node marked as fallback. The
 * second group covers clicks, click counts, drags, scrolling, lost focus, deactivation and a
 * locked cursor on two panels side by side. Input is set first and takes effect at the next Step,
 * so the steps between the calls decide which changes share a frame.
 */
#include "ui/input/StandaloneFallbackInputModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/loop/Runtime.h"
#include "ui/input/InputTestSupport.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::Vector2;
using Trace = std::vector<std::string>;

// Pointer events through the handler walk and the fallback target.
class FallbackWalkTest : public InputModuleTest {};

// The image is hit but has no handler, and neither has an ancestor. The world gets no Enter or
// Exit, since it is not under the pointer. The number after Click is the click count, not a
// pointer id.
TEST_F(FallbackWalkTest, ATapOnAPlainImageFallsThroughToTheWorldView) {
  world->AddComponent<EventTraceHandler>(&trace);
  MakeImage(canvas->node(), "Cover", {0, 0}, {400, 400});
  Tap({960, 540});
  EXPECT_EQ(trace, (Trace{"World:Down", "World:InitDrag", "World:Up", "World:Click1"}));
}

// Each kind of event is searched for on its own, so one gesture can send its press to one node and
// its click to another.
TEST_F(FallbackWalkTest, AHandlerThatPassesOnAKindLetsItThroughToTheNextHitOrAncestor) {
  struct Row {
    const char* what;
    bool passesDrag;     // the relay passes drags on (it always keeps clicks)
    bool keeper;         // a disabled handler on the relay's node that keeps drags
    bool parentHandles;  // the relay's parent handles everything
    bool under;          // a handler of everything lies under the relay (another hit)
    Trace events;
  };
  // The relay keeps clicks, so RelayClick appears in the rows where the press survives. In the
  // last two rows the relay's node takes the drag: the press is released on the move frame, before
  // RelayDrag, and no click follows. InitDrag, BeginDrag and EndDrag are missing there because the
  // relay does not implement them.
  const Row rows[] = {
      {"to the fallback", true, false, false, false,
       {"World:Down", "World:InitDrag", "World:BeginDrag", "World:Drag", "World:Up", "Relay:RelayClick", "World:Drop",
        "World:EndDrag"}},
      // The hit that took the press becomes the pointer's current raycast until the next
      // frame's raycast: the pointer enters it, then leaves it again.
      {"to the hit below", true, false, false, true,
       {"Under:Down", "Under:InitDrag", "Under:Enter", "Under:Exit", "Under:BeginDrag", "Under:Drag", "Under:Up", "Relay:RelayClick", "Under:Drop",
        "Under:EndDrag"}},
      {"to the ancestor", true, false, true, false,
       {"Parent:Enter", "Parent:Down", "Parent:InitDrag", "Parent:BeginDrag", "Parent:Drag", "Parent:Up",
        "Relay:RelayClick", "Parent:Drop", "Parent:EndDrag"}},
      // Disabled components count in the ignore test: the relay's node keeps the drag, which
      // cancels the fallback's press.
      {"disabled keeper", true, true, false, false, {"World:Down", "World:Up", "Relay:RelayDrag", "World:Drop"}},
      {"relay keeps drags", false, false, true, false,
       {"Parent:Enter", "Parent:Down", "Parent:Up", "Relay:RelayDrag", "Parent:Drop"}},
  };
  // Added once before the loop. Another one per row would record each world event several times.
  world->AddComponent<EventTraceHandler>(&trace);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    engine::Scenode* under = nullptr;
    // Created before the relay's parent, so that as an earlier sibling it lies beneath the relay
    // and is the second hit.
    if (row.under) {
      under = MakeImage(canvas->node(), "Under", {0, 0}, {400, 400})->node();
      under->AddComponent<EventTraceHandler>(&trace);
    }
    engine::Scenode* parent = MakeRect(canvas->node(), "Parent", {0, 0}, {300, 300})->node();
    if (row.parentHandles) parent->AddComponent<EventTraceHandler>(&trace);
    engine::Scenode* relayNode = MakeImage(parent, "Relay", {0, 0}, {200, 200})->node();
    relayNode->AddComponent<PassingHandler>(&trace)->passesDrag = row.passesDrag;
    // The relay itself still passes drags on; this second handler alone refuses. Being disabled it
    // receives no event, so the trace holds a single RelayDrag.
    if (row.keeper) {
      auto* keeper = relayNode->AddComponent<PassingHandler>(&trace);
      keeper->passesDrag = false;
      keeper->SetEnabled(false);
    }
    Input::BeginTouch(0, {960, 540});
    Step();
    // 40 px is past the drag threshold, and y 580 is still on the relay, which reaches to 640.
    Input::MoveTouch(0, {960, 580});
    Step();
    Input::EndTouch(0);
    Step();
    EXPECT_EQ(trace, row.events);
    trace.clear();
    // The parent takes the relay with it, but "Under" hangs from the canvas and has to be
    // destroyed separately. A leftover image would be hit in the next row.
    engine::Object::DestroyImmediate(parent);
    if (under != nullptr) engine::Object::DestroyImmediate(under);
  }
}

// The marker added last wins. Disabling it hands the role back to the earlier one, and with none
// enabled the target is null.
TEST_F(FallbackWalkTest, TheLatestEnabledFallbackIsTheTarget) {
  engine::Ref<engine::Scenode> other = engine::Scenode::Create("Other");
  EXPECT_EQ(module->FallbackTarget(), world.Get());
  auto* second = other->AddComponent<ui::InputModuleFallback>();
  EXPECT_EQ(module->FallbackTarget(), other.Get());
  second->SetEnabled(false);
  EXPECT_EQ(module->FallbackTarget(), world.Get());
  fallback->SetEnabled(false);
  EXPECT_EQ(module->FallbackTarget(), nullptr);
  world->AddComponent<EventTraceHandler>(&trace);
  Tap({10, 10});  // nothing there, no fallback: nobody hears it
  EXPECT_TRUE(trace.empty());
}

TEST_F(FallbackWalkTest, ATouchOutsideTheScreenHasNoHitsAndReachesOnlyTheFallback) {
  world->AddComponent<EventTraceHandler>(&trace);
  // At 4000 x 4000 the image reaches beyond the screen, so x = -5 lies on it. That it gets nothing
  // there is due to the screen bounds and not to its shape.
  MakeImage(canvas->node(), "Edge", {0, 0}, {4000, 4000})->node()->AddComponent<EventTraceHandler>(&trace);
  Tap({-5, 540});
  EXPECT_EQ(trace, (Trace{"World:Down", "World:InitDrag", "World:Up", "World:Click1"}));
  trace.clear();
  Tap({1920, 1080});  // the bounds count as inside
  EXPECT_EQ(trace, (Trace{"Edge:Enter", "Edge:Down", "Edge:InitDrag", "Edge:Up", "Edge:Click1", "Edge:Exit"}));
}

// "Plain" is centred at x 560 and "Child" at x 1360. The child has no handler, but its parent
// takes drags, so the query must look at ancestors while the raycast result stays the child
// itself.
TEST_F(FallbackWalkTest, DraggableQueriesLookAtTheNodeUnderThePointer) {
  engine::Scenode* plain = MakeImage(canvas->node(), "Plain", {-400, 0}, {200, 200})->node();
  engine::Scenode* parent = MakeRect(canvas->node(), "Draggable", {400, 0}, {300, 300})->node();
  parent->AddComponent<EventTraceHandler>(&trace);
  engine::Scenode* child = MakeImage(parent, "Child", {0, 0}, {200, 200})->node();
  Input::SetMousePosition({560, 540});
  Step();
  EXPECT_EQ(module->GetLastRaycastResult(), plain);
  EXPECT_FALSE(module->IsPointerOverScenodeDraggable());
  Input::SetMousePosition({1360, 540});
  Step();
  EXPECT_EQ(module->GetLastRaycastResult(), child);
  EXPECT_TRUE(module->IsPointerOverScenodeDraggable());
  EXPECT_FALSE(module->IsPointerOverScenodeDraggable(3));  // no such pointer
  EXPECT_EQ(module->GetLastRaycastResult(3), nullptr);
}

// Clicks, click counts and drags of touches and the mouse.
class PointerFormsTest : public InputModuleTest {
 protected:
  // The left panel spans x 460 to 860 and the right one 1060 to 1460, both y 340 to 740. Points at
  // x 660 and 1260 are their centres.
  void SetUp() override {
    InputModuleTest::SetUp();
    left = MakeImage(canvas->node(), "Left", {-300, 0}, {400, 400})->node();
    left->AddComponent<EventTraceHandler>(&trace);
    right = MakeImage(canvas->node(), "Right", {300, 0}, {400, 400})->node();
    right->AddComponent<EventTraceHandler>(&trace);
  }
  engine::Scenode* left = nullptr;
  engine::Scenode* right = nullptr;
};

// The time counts from press to press, split into two halves by the release. At 0.29 s the second
// click counts 2; at 0.30 s the bound is reached and it counts 1 again.
TEST_F(PointerFormsTest, MousePressesCountAsDoubleClicksUnderThreeTenthsOfASecond) {
  struct Row {
    double gap;
    const char* secondClick;
  };
  for (const Row& row : {Row{0.29, "Left:Click2"}, Row{0.30, "Left:Click1"}, Row{0.10, "Left:Click2"}}) {
    SCOPED_TRACE(row.gap);
    Step(1.0);  // well apart from the row before
    Input::SetMousePosition({660, 540});
    Input::SetMouseButton(0, true);
    Step();
    Input::SetMouseButton(0, false);
    Step(row.gap / 2);
    // Drops the first click, so the entry looked for can come only from the second.
    trace.clear();
    Input::SetMouseButton(0, true);
    Step(row.gap / 2);
    Input::SetMouseButton(0, false);
    Step();
    EXPECT_TRUE(Has(row.secondClick)) << ::testing::PrintToString(trace);
  }
}

// Both halves press on the left panel and release 600 px away on the right one. The touch ends in
// a drop without a click; the mouse still clicks the left panel it pressed.
TEST_F(PointerFormsTest, ATouchClicksOnlyOverThePressedHandlerAMouseWherever) {
  // A touch.
  Input::BeginTouch(0, {660, 540});
  Step();
  Input::MoveTouch(0, {1260, 540});
  Step();
  Input::EndTouch(0);
  Step();
  EXPECT_EQ(Count("Left:Click1") + Count("Right:Click1"), 0) << ::testing::PrintToString(trace);
  EXPECT_TRUE(Has("Left:Drop") || Has("Right:Drop"));
  // A touch's pointer data goes with it: the next tap counts 1 again.
  trace.clear();
  Tap({660, 540});
  Tap({660, 540});
  EXPECT_EQ(Count("Left:Click1"), 2);

  // The mouse.
  trace.clear();
  Input::SetMousePosition({660, 540});
  Input::SetMouseButton(0, true);
  Step();
  Input::SetMousePosition({1260, 540});
  Step();
  Input::SetMouseButton(0, false);
  Step();
  EXPECT_EQ(Count("Left:Click1"), 1) << ::testing::PrintToString(trace);
  EXPECT_EQ(Count("Right:Click1"), 0);
}

// A 3 px move sends Drag without BeginDrag. Since no drag began, the release brings no Drop or
// EndDrag, and the press is still valid for a click.
TEST_F(PointerFormsTest, ATouchBelowTheThresholdDragsWithoutBeginningAndStillClicks) {
  // The 3 px below mean "under the threshold" only while it is 10.
  ASSERT_EQ(system->pixelDragThreshold, 10);
  Input::BeginTouch(0, {660, 540});
  Step();
  trace.clear();
  Input::MoveTouch(0, {663, 540});
  Step();
  EXPECT_EQ(trace, (Trace{"Left:Drag"}));
  Input::EndTouch(0);
  Step();
  EXPECT_EQ(trace, (Trace{"Left:Drag", "Left:Up", "Left:Click1", "Left:Exit"}));
}

TEST_F(PointerFormsTest, LosingFocusDuringAMouseDragDropsAndEndsIt) {
  world->AddComponent<EventTraceHandler>(&trace);
  Input::SetMousePosition({660, 540});
  Input::SetMouseButton(0, true);
  Step();
  Input::SetMousePosition({700, 540});
  Step();
  // Without a running drag the loss of focus would have nothing to end, and the rest would prove
  // nothing.
  ASSERT_TRUE(Has("Left:BeginDrag"));
  trace.clear();
  engine::Runtime::Current().SetFocus(false);
  Step();
  // Released as a mouse button is (the press was not cancelled: it clicks). The hits were
  // cleared with the last frame's processing: the drop goes to the fallback.
  EXPECT_EQ(trace, (Trace{"Left:Up", "Left:Click1", "World:Drop", "Left:EndDrag"}));
  // The release happens once; a further frame without focus adds no event.
  trace.clear();
  Step();
  EXPECT_TRUE(trace.empty());
}

// The points lie on the left panel, on empty screen and off the screen. Off the screen not even
// the fallback hears a scroll, unlike a touch there.
TEST_F(PointerFormsTest, TheMouseScrollGoesToTheWalksHandlerOnlyInsideTheScreen) {
  world->AddComponent<EventTraceHandler>(&trace);
  struct Row {
    Vector2 at;
    Trace events;
  };
  for (const Row& row : {Row{{660, 540}, {"Left:Scroll"}}, Row{{1800, 100}, {"World:Scroll"}}, Row{{-5, 540}, {}}}) {
    Input::SetMousePosition(row.at);
    // Moves the pointer in a frame of its own, so its Enter and Exit events are cleared before the
    // scroll.
    Step();
    trace.clear();
    Input::AddMouseScroll({0, 1});
    Step();
    // Keeps just the scroll entries, so other events of that frame cannot upset the comparison.
    std::erase_if(trace, [](const std::string& e) { return e.find("Scroll") == std::string::npos; });
    EXPECT_EQ(trace, row.events) << row.at.x;
  }
}

// The mouse and both fingers are down on the left panel, which gives the module a press, two
// touches and a pair to forget.
TEST_F(PointerFormsTest, DeactivationForgetsThePointersThePinchAndTheLastPress) {
  Input::SetMousePosition({660, 540});
  Input::SetMouseButton(0, true);
  Input::BeginTouch(0, {600, 540});
  Input::BeginTouch(1, {700, 540});
  Step();
  ASSERT_NE(module->pinchEventData()->pinchStart, nullptr);
  module->DeactivateModule();
  EXPECT_EQ(module->pinchEventData()->pinchStart, nullptr);
  EXPECT_EQ(module->GetLastPointerEventData(0), nullptr);
  trace.clear();
  engine::Runtime::Current().SetFocus(false);  // no drag of a forgotten press to release
  Step();
  engine::Runtime::Current().SetFocus(true);
  Input::MoveTouch(0, {640, 540});
  Step();  // the fingers come back as new touches
  // The two new presses are the fingers', although one of them has not moved. The mouse button,
  // held all along, is not pressed again.
  EXPECT_EQ(Count("Left:Down"), 2) << ::testing::PrintToString(trace);
  ASSERT_NE(module->pinchEventData()->pinchStart, nullptr);
}

// The cursor moves 240 px with the button held, which would otherwise be a drag.
TEST_F(PointerFormsTest, ALockedCursorReadsAsOffScreenAndDragsNothing) {
  world->AddComponent<EventTraceHandler>(&trace);
  Input::SetMousePosition({660, 540});
  Input::SetMouseButton(0, true);
  Step();
  trace.clear();
  Input::SetCursorLockState(engine::CursorLockMode::Locked);
  Input::SetMousePosition({900, 540});
  Step();
  EXPECT_EQ(module->GetLastRaycastResult(), nullptr);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Left:Drag"), 0) << ::testing::PrintToString(trace);
  // The mouse record stays available. Its position becomes (-1, -1), yet the delta is zero instead
  // of the jump from (660, 540).
  const engine::PointerEventData* mouse = module->GetLastPointerEventData(engine::PointerInputModule::kMouseLeftId);
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(mouse->position, Vector2(-1, -1));
  EXPECT_EQ(mouse->delta, Vector2(0, 0));
}

}  // namespace
}  // namespace vg::test
