/*
 * Drives gestures of two and three fingers through the input module, then checks the pinch record
 * by itself. The fixture's tests follow the path from touches to a pair, from the pair to a
 * running pinch, and to its end by a lifted finger or a destroyed target. The last two tests need
 * no scene: they fill records by hand to check the midpoint, the deltas, the threshold and the
 * refusal of a wrong record type.
 */
#include "engine/ui/PinchEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/input/InputTestSupport.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::Vector2;
using Trace = std::vector<std::string>;

// One pinch target covering the middle of the screen.
class PinchGestureTest : public InputModuleTest {
 protected:
  // Centred at (960, 540), the target spans x 460 to 1460 and y 140 to 940, so a finger placed in
  // that range hits it.
  void SetUp() override {
    InputModuleTest::SetUp();
    target = MakeImage(canvas->node(), "Target", {0, 0}, {1000, 800})->node();
    handler = target->AddComponent<PinchTraceHandler>(&trace);
  }
  // Returns the module's live record, so its values change with the next Step.
  const engine::PinchEventData& pinch() const { return *module->pinchEventData(); }

  engine::Scenode* target = nullptr;
  PinchTraceHandler* handler = nullptr;
};

// The rows form one continuous gesture. Each starts from the fingers the row before left behind,
// so they cannot be reordered or run alone.
TEST_F(PinchGestureTest, TwoFingersOnOneTargetPinchFromTheThresholdUntilTheFirstIsLifted) {
  struct Frame {
    const char* what;
    std::function<void()> feed;
    Trace events;
  };
  // A goes 800, 780, 770, 760 and B goes 1100, 1110, 1120. A's first move is 20 px and begins a
  // drag at once. When the pair forms, both are measured anew from 780 and 1100, so the next move
  // is exactly 10 px for each.
  const Frame frames[] = {
      {"A down", [] { Input::BeginTouch(0, {800, 540}); }, {"Target:Down0", "Target:InitDrag0", "Target:InitPinch0"}},
      {"A drags alone", [] { Input::MoveTouch(0, {780, 540}); }, {"Target:BeginDrag0", "Target:Drag0"}},
      {"B down: the pair forms", [] { Input::BeginTouch(1, {1100, 540}); },
       {"Target:Down1", "Target:InitDrag1", "Target:InitPinch1"}},
      // Both re-based: 10 px is the threshold. A's drag ends before the pinch begins.
      {"both move the threshold", [] { Input::MoveTouch(0, {770, 540}); Input::MoveTouch(1, {1110, 540}); },
       {"Target:EndDrag0", "Target:BeginPinch", "Target:Pinch"}},
      {"both move", [] { Input::MoveTouch(0, {760, 540}); Input::MoveTouch(1, {1120, 540}); }, {"Target:Pinch"}},
      {"both still", [] {}, {}},
      {"A up", [] { Input::EndTouch(0); }, {"Target:Up0", "Target:Click0", "Target:EndPinch"}},
      // B re-based at 1120: 5 px drags without begin-drag, 15 px begins.
      {"B moves 5", [] { Input::MoveTouch(1, {1125, 540}); }, {"Target:Drag1"}},
      {"B moves 15", [] { Input::MoveTouch(1, {1135, 540}); }, {"Target:BeginDrag1", "Target:Drag1"}},
  };
  for (const Frame& frame : frames) {
    frame.feed();
    Step();
    EXPECT_EQ(trace, frame.events) << frame.what;
    // Emptied after each row, so a row lists the events of its own frame and an empty list means
    // that nothing was sent.
    trace.clear();
    // The delta is end minus start: 1110 - 770 = 340. The position is the midpoint: (770 + 1110) /
    // 2 = 940.
    if (std::string(frame.what) == "both move the threshold") {
      EXPECT_EQ(handler->lastPinchDelta, handler->pinchDelta);  // equal on the begin frame
      EXPECT_EQ(handler->pinchDelta, Vector2(340, 0));
      EXPECT_TRUE(pinch().pinching());
      EXPECT_EQ(pinch().position(), Vector2(940, 540));
    }
    // The previous frame's 340 moves into `lastPinchDelta`, and the new delta is 1120 - 760 = 360.
    if (std::string(frame.what) == "both move") {
      EXPECT_EQ(handler->lastPinchDelta, Vector2(340, 0));
      EXPECT_EQ(handler->pinchDelta, Vector2(360, 0));
    }
    // Lifting the first finger empties `pinchStart` but leaves B as `pinchEnd`. B's press position
    // becomes its current 1120, which is why 1125 counts as 5 px in the next row and 1135 as 15.
    if (std::string(frame.what) == "A up") {
      EXPECT_FALSE(pinch().pinching());
      EXPECT_EQ(pinch().pinchStart, nullptr);
      ASSERT_NE(pinch().pinchEnd, nullptr);
      EXPECT_EQ(pinch().pinchEnd->pressPosition, Vector2(1120, 540));
      EXPECT_FALSE(pinch().pinchEnd->pinching);
    }
  }
}

// All three land in the same frame, so the pair follows the order of the touches. The third stays
// in `touches` without becoming part of the pair.
TEST_F(PinchGestureTest, ThreeFingersPairTheFirstTwo) {
  Input::BeginTouch(0, {700, 540});
  Input::BeginTouch(1, {900, 540});
  Input::BeginTouch(2, {1100, 540});
  Step();
  ASSERT_NE(pinch().pinchStart, nullptr);
  ASSERT_NE(pinch().pinchEnd, nullptr);
  EXPECT_EQ(pinch().pinchStart->pointerId, 0);
  EXPECT_EQ(pinch().pinchEnd->pointerId, 1);
  EXPECT_EQ(pinch().pointerPinch.Get(), target);
  EXPECT_EQ(pinch().touches.size(), 3u);
  // The third finger's drag target is the pinch target: it does not drag while the pair exists.
  trace.clear();
  // 50 px is well past the threshold, so the missing drag comes from the pair and not from too
  // short a move.
  Input::MoveTouch(2, {1150, 540});
  Step();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Target:Drag2"), 0) << ::testing::PrintToString(trace);
}

// "Other" is centred at x 1660 and spans 1560 to 1760, clear of the target's edge at 1460. The
// pair is then made of fingers 0 and 2, skipping finger 1 between them.
TEST_F(PinchGestureTest, FingersOnDifferentTargetsFormNoPairUntilAThirdJoinsTheFirst) {
  engine::Scenode* other = MakeImage(canvas->node(), "Other", {700, 0}, {200, 200})->node();
  other->AddComponent<PinchTraceHandler>(&trace);
  Input::BeginTouch(0, {700, 540});
  Input::BeginTouch(1, {1660, 540});
  Step();
  EXPECT_EQ(pinch().pinchStart, nullptr);
  Input::BeginTouch(2, {900, 540});
  Step();
  ASSERT_NE(pinch().pinchStart, nullptr);
  EXPECT_EQ(pinch().pinchStart->pointerId, 0);
  EXPECT_EQ(pinch().pinchEnd->pointerId, 2);
}

// The pair itself outlives the target for the next frame: both fingers are still set, with their
// flags off.
TEST_F(PinchGestureTest, ADestroyedPinchTargetClearsTheFlagsWithoutAnEndEvent) {
  Input::BeginTouch(0, {800, 540});
  Input::BeginTouch(1, {1100, 540});
  Step();
  Input::MoveTouch(0, {770, 540});
  Input::MoveTouch(1, {1130, 540});
  Step();
  ASSERT_TRUE(pinch().pinching());
  trace.clear();
  // `target` and `handler` dangle from here on, so the rest of the test reads the module's record
  // and the trace instead.
  engine::Object::DestroyImmediate(target);
  Step();
  EXPECT_FALSE(pinch().pinchStart->pinching);
  EXPECT_FALSE(pinch().pinchEnd->pinching);
  // The remaining moves and releases must not reach anything either, neither as a late EndPinch
  // nor as an Up or a Click.
  Input::MoveTouch(0, {760, 540});
  Input::EndTouch(1);
  Step();
  Input::EndTouch(0);
  Step();
  EXPECT_TRUE(trace.empty()) << ::testing::PrintToString(trace);
}

// No finger gives a zero position, one finger gives its own, and two give the midpoint: (10 + 30)
// / 2 = 20 and (20 + 40) / 2 = 30.
TEST(PinchEventDataTest, DerivedMembersFollowTheFingersThere) {
  engine::TouchEventData a;
  engine::TouchEventData b;
  a.position = {10, 20};
  a.pressPosition = {0, 0};
  b.position = {30, 40};
  b.pressPosition = {10, 10};
  engine::PinchEventData pinch;
  EXPECT_EQ(pinch.position(), Vector2(0, 0));
  pinch.pinchEnd = &b;
  EXPECT_EQ(pinch.position(), Vector2(30, 40));
  pinch.pinchStart = &a;
  EXPECT_EQ(pinch.position(), Vector2(20, 30));
  EXPECT_EQ(pinch.pressPosition(), Vector2(5, 5));
  EXPECT_FALSE(pinch.pinching());
  // Marks both fingers and computes the first delta as b - a: (30 - 10, 40 - 20) = (20, 20).
  pinch.SetPinching(true);
  EXPECT_TRUE(a.pinching && b.pinching && pinch.pinching());
  EXPECT_EQ(pinch.pinchDelta, Vector2(20, 20));
  // Moving a finger changes no delta until CalculateDelta runs. It then keeps the old (20, 20) and
  // stores (40 - 10, 40 - 20) = (30, 20).
  b.position = {40, 40};
  pinch.CalculateDelta();
  EXPECT_EQ(pinch.lastPinchDelta, Vector2(20, 20));
  EXPECT_EQ(pinch.pinchDelta, Vector2(30, 20));

  // The threshold, bound included; a finger without the threshold starts at once.
  struct Row {
    Vector2 press, at;
    bool useThreshold;
    bool starts;
  };
  // A move of (6, 8) is exactly 10 long and starts. (6, 7.9) has a squared length of 98.41, under
  // 100, and does not.
  for (const Row& row : {Row{{0, 0}, {6, 8}, true, true}, Row{{0, 0}, {6, 7.9f}, true, false},
                         Row{{0, 0}, {0, 0}, false, true}}) {
    EXPECT_EQ(engine::PinchEventData::ShouldStartDrag(row.press, row.at, 10, row.useThreshold), row.starts);
    a.pressPosition = row.press;
    a.position = row.at;
    a.useDragThreshold = row.useThreshold;
    // Finger b has not moved from its press, so a alone decides: one finger past the threshold is
    // enough to start the pinch.
    b.pressPosition = b.position;
    EXPECT_EQ(pinch.ShouldStartPinch(10), row.starts);
  }
}

// The function accepts any event record and checks its type when called. A touch record throws
// instead of reaching the handler as a pinch.
TEST(PinchEventDataTest, EventFunctionsRefuseRecordsOfAnotherKind) {
  struct Handler : engine::IPinchHandler {
    void OnPinch(engine::PinchEventData&) override { ++calls; }
    int calls = 0;
  } handler;
  engine::PinchEventData pinch;
  engine::TouchEventData touch;
  engine::PinchExecuteEvents::pinchHandler(handler, pinch);
  EXPECT_EQ(handler.calls, 1);
  EXPECT_THROW(engine::PinchExecuteEvents::pinchHandler(handler, touch), std::invalid_argument);
}

}  // namespace
}  // namespace vg::test
