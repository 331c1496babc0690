/*
 * Drives the UI event system with fed mouse and touch input and compares the events that reach a
 * handler with the exact order expected. Each test feeds Input, then calls Step so that a frame
 * picks the input up and sends the resulting events. Handlers append to one shared vector, which
 * tests clear between phases to look at one phase at a time. The fixture's 200 x 200 image sits at
 * the screen centre, so {960, 540} on the 1920 x 1080 screen hits it.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/UiTestSupport.h"
#include "engine/ui/EventTrace.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::Vector2;
using Names = std::vector<std::string>;

class EventSystemTest : public UiTest {
 protected:
  // The closing Step runs a frame before any input is fed, so tests start with the system, the
  // canvas and the handler in place and with an empty trace.
  void SetUp() override {
    UiTest::SetUp();
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("EventSystem");
    system = node->AddComponent<engine::EventSystem>();
    node->AddComponent<engine::StandaloneInputModule>();
    canvas = MakeCanvas("Canvas");
    target = MakeImage(canvas->node(), "A", {0, 0}, {200, 200});
    target->node()->AddComponent<EventTraceHandler>(&trace);
    Step();
  }
  // Press and release get a frame each, since a change fed to Input is seen at the next Step. Two
  // calls in a row put their presses gapAfter + 0.01 seconds apart.
  void Click(Vector2 at, double gapAfter) {
    Input::SetMousePosition(at);
    Input::SetMouseButton(0, true);
    Step(0.01);
    Input::SetMouseButton(0, false);
    Step(gapAfter);
  }
  std::vector<std::string> trace;
  engine::EventSystem* system = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::Image* target = nullptr;
};

TEST_F(EventSystemTest, ScriptedTapTrace) {
  Input::BeginTouch(0, {960, 540});
  Step();
  EXPECT_EQ(trace, (Names{"A:Enter", "A:Down", "A:InitDrag"}));
  trace.clear();
  Step();  // stationary: nothing
  EXPECT_TRUE(trace.empty());
  Input::EndTouch(0);
  Step();
  // A lifted finger no longer hovers, so Exit follows the click. The mouse differs: it stays over
  // the image after its release.
  EXPECT_EQ(trace, (Names{"A:Up", "A:Click1", "A:Exit"}));
  EXPECT_FALSE(system->IsPointerOverGameObject(0));
}

TEST_F(EventSystemTest, MouseDragStartsOnlyPastTheThreshold) {
  Input::SetMousePosition({960, 540});
  Step();
  EXPECT_EQ(trace, (Names{"A:Enter"}));
  trace.clear();
  Input::SetMouseButton(0, true);
  Step();
  EXPECT_EQ(trace, (Names{"A:Down", "A:InitDrag"}));
  trace.clear();
  Input::SetMousePosition({965, 540});  // 5 px: below the 10 px threshold
  Step();
  EXPECT_TRUE(trace.empty());
  Input::SetMousePosition({975, 540});  // 15 px from the press
  Step();
  EXPECT_EQ(trace, (Names{"A:BeginDrag", "A:Drag"}));
  trace.clear();
  Input::SetMousePosition({990, 540});
  Step();
  EXPECT_EQ(trace, (Names{"A:Drag"}));
  trace.clear();
  Input::SetMouseButton(0, false);
  Step();
  // The pointer is still over A, so the drag does not cancel the click, and A is both the dragged
  // object and the drop target.
  EXPECT_EQ(trace, (Names{"A:Up", "A:Click1", "A:Drop", "A:EndDrag"}));
  EXPECT_TRUE(system->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, DoubleClickNeedsLessThanThreeTenthsOfASecond) {
  struct Case {
    double gap;  // from one press to the next
    const char* second;
  };
  // The limit itself is excluded: presses 0.29 s apart count as a double click, presses 0.30 s
  // apart start a new count.
  for (const Case& c : {Case{0.29, "A:Click2"}, Case{0.30, "A:Click1"}}) {
    // Any Enter event falls into this click and is cleared below. The mouse then stays put, so the
    // two measured clicks leave four entries each.
    Click({960, 540}, c.gap - 0.01);
    Step(1.0);  // far apart from the case before
    trace.clear();
    Click({960, 540}, c.gap - 0.01);
    Click({960, 540}, 1.0);
    ASSERT_EQ(trace.size(), 8u);  // Down, InitDrag, Up, Click per click
    EXPECT_EQ(trace[3], "A:Click1");
    EXPECT_EQ(trace[7], c.second) << c.gap;
    trace.clear();
  }
}

TEST_F(EventSystemTest, ReleasingElsewhereGivesNoClickAndMovingSendsEnterExit) {
  engine::Image* other = MakeImage(canvas->node(), "B", {400, 0}, {100, 100});
  other->node()->AddComponent<EventTraceHandler>(&trace);
  Input::BeginTouch(1, {960, 540});
  Step();
  // B is centred 400 units right of A, at x = 1360. The jump also passes the drag threshold, so
  // one frame holds both the hover change and the start of the drag.
  Input::MoveTouch(1, {1360, 540});
  Step();
  Input::EndTouch(1);
  Step();
  // Enter and exit move first, then the drag; the release over B drops there and clicks nothing.
  EXPECT_EQ(trace, (Names{"A:Enter", "A:Down", "A:InitDrag", "A:Exit", "B:Enter", "A:BeginDrag", "A:Drag",
                          "A:Up", "B:Drop", "A:EndDrag", "B:Exit"}));
}

TEST_F(EventSystemTest, ButtonClickAndSelection) {
  auto* button = target->node()->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  Input::BeginTouch(0, {960, 540});
  Step();
  // Selection happens on the press, before the release raises the click.
  EXPECT_EQ(system->currentSelectedGameObject(), target->node());
  Input::EndTouch(0);
  Step();
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  Input::BeginTouch(0, {960, 540});
  Step();
  Input::EndTouch(0);
  Step();
  EXPECT_EQ(clicks, 1);
  // A tap on nothing clears the selection.
  Input::BeginTouch(0, {10, 10});
  // The image covers 860..1060 by 440..640, so {10, 10} misses it. The press alone clears the
  // selection; no release is needed.
  Step();
  EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, DestroyedTargetsDropOutOfThePointerData) {
  Input::SetMousePosition({960, 540});
  Input::SetMouseButton(0, true);
  Step();
  engine::Object::Destroy(target->node());
  Step();
  // Only the release is checked, so whatever was recorded up to the destruction is dropped first.
  trace.clear();
  Input::SetMouseButton(0, false);
  Step();  // no event reaches the destroyed node, nothing crashes
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(system->IsPointerOverGameObject());
}

// Two buttons on the clicked node: the first one's onClick takes the second out of play. The
// second must not raise onClick afterwards (nor touch freed memory).
TEST_F(EventSystemTest, AButtonTakenOutByAnEarlierHandlerIsNotClicked) {
  struct Case {
    const char* name;
    void (*takeOut)(engine::Button*);
  };
  const Case cases[] = {
      {"Destroy", [](engine::Button* b) { engine::Object::Destroy(b); }},
      {"DestroyImmediate", [](engine::Button* b) { engine::Object::DestroyImmediate(b); }},
      {"SetEnabled(false)", [](engine::Button* b) { b->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Image* image = MakeImage(canvas->node(), std::string("pair ") + c.name, {0, 0}, {400, 400});
    auto* first = image->node()->AddComponent<engine::Button>();
    auto* second = image->node()->AddComponent<engine::Button>();
    int firstClicks = 0;
    int secondClicks = 0;
    // The handler holds a Ref and tests it before use, because the second button may already be
    // gone when it runs.
    engine::Ref<engine::Button> secondRef(second);
    first->onClick.Add([&, secondRef] {
      ++firstClicks;
      if (engine::Button* b = secondRef.Get()) c.takeOut(b);
    });
    second->onClick.Add([&] { ++secondClicks; });
    Step();
    Click({960, 540}, 0.5);
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 0);
    // The handlers capture this iteration's counters by reference, so the node has to go before
    // those leave scope. It also clears the screen centre for the next pair.
    engine::Object::DestroyImmediate(image->node());
    Step();
  }
}

}  // namespace
}  // namespace vg::test
