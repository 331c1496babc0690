// The inactivity listener: its idle timers on the unscaled clock (checked every half second in
// frames without input, once per registration), the input message, and its one persistent
// object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/messaging/ScriptMessenger.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "ui/UiServices.h"
#include "ui/script/PlayerInactivityListener.h"

namespace vg::test {
namespace {

using engine::Input;
using ui::KR::PlayerInactivityListener;

// Each message is kept with the unscaled time at which it was heard, so a test can check both what
// was sent and in which frame.
class PlayerInactivityListenerTest : public EngineTest {
 protected:
  // The engine comes first, then the UI services, then the dispatcher, and only then the listener.
  // With the dispatcher in place before Instance() runs, whatever the listener sends from its
  // first moment lands in `heard`.
  void SetUp() override {
    EngineTest::SetUp();
    ui::RegisterUiServices();
    core::ScriptMessenger::SetDispatcher([this](std::string_view message, engine::Object* argument) {
      EXPECT_EQ(argument, nullptr);
      heard.push_back({std::string(message), engine::Time::unscaledTime()});
    });
    listener = PlayerInactivityListener::Instance();
  }
  // Half-second frames (exact in binary) up to unscaled time `until`.
  void RunUntil(float until) {
    while (engine::Time::unscaledTime() < until) Step(0.5);
  }
  struct Heard {
    std::string message;
    float at;
  };
  std::vector<Heard> heard;
  PlayerInactivityListener* listener = nullptr;
};

// In the second case the clock passes base + 130.5, where the first registration alone would have
// fired, and nothing may be heard there. Registering "IDLE" again replaces the running timer: 120
// + 30 = 150 is not yet more than the period, so the check at 150.5 sends it.
TEST_F(PlayerInactivityListenerTest, ATimerFiresAtTheFirstCheckAfterItsPeriodOncePerRegistration) {
  struct Case {
    const char* name;
    std::vector<float> registrations;  // unscaled times of AddTimeListenerEvent(30, "IDLE")
    float firesAt;
  };
  const Case cases[] = {
      {"registered at 100", {100}, 130.5f},  // at 130 exactly 30 s have passed: not more
      {"registered again at 120", {100, 120}, 150.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    listener->RemoveTimeListenerEvent("IDLE");
    // The clock runs on from one case to the next, so the times in the table are offsets from
    // here.
    const float base = engine::Time::unscaledTime();
    for (float at : c.registrations) {
      RunUntil(base + at);
      listener->AddTimeListenerEvent(30, "IDLE");
    }
    // Twenty seconds beyond the expected moment leave room for a wrong second message to show up
    // in the count below.
    RunUntil(base + c.firesAt + 20);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, "IDLE");
    EXPECT_FLOAT_EQ(heard[0].at - base, c.firesAt);
    EXPECT_TRUE(listener->listenerEvents().empty());
  }
}

// Removing "C" must leave its neighbours and their order alone, and removing a name that was never
// registered must do nothing.
TEST_F(PlayerInactivityListenerTest, TimersDueTogetherAreAllSentARemovedOneIsNot) {
  const float base = engine::Time::unscaledTime();
  listener->AddTimeListenerEvent(2, "A");
  listener->AddTimeListenerEvent(2, "B");
  listener->AddTimeListenerEvent(2, "C");
  listener->RemoveTimeListenerEvent("C");
  listener->RemoveTimeListenerEvent("unknown");
  RunUntil(base + 10);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].message, "A");
  EXPECT_EQ(heard[1].message, "B");
  // Equal times show that one check sends both timers, not one timer per check.
  EXPECT_FLOAT_EQ(heard[0].at, heard[1].at);
}

// The handler registers the name again while its own message is being sent. If the listener
// removed the fired timer after sending, it would remove the new one as well and the second
// message would never come.
TEST_F(PlayerInactivityListenerTest, AScriptRenewingTheTimerWhileHearingItKeepsTheNewRegistration) {
  core::ScriptMessenger::SetDispatcher([this](std::string_view message, engine::Object*) {
    heard.push_back({std::string(message), engine::Time::unscaledTime()});
    // Only the first message renews the timer; renewing on each one would keep it firing and the
    // count of two would not hold.
    if (heard.size() == 1) listener->AddTimeListenerEvent(3, "IDLE");
  });
  const float base = engine::Time::unscaledTime();
  listener->AddTimeListenerEvent(3, "IDLE");
  RunUntil(base + 20);
  ASSERT_EQ(heard.size(), 2u);
  // The gap is 3.5 because at 3.0 exactly the period has passed, which is not more than it, and
  // the next check is half a second later.
  EXPECT_FLOAT_EQ(heard[1].at - heard[0].at, 3.5f);
}

TEST_F(PlayerInactivityListenerTest, PressesSendTheInputMessageAndPostponeTheCheckButRenewNoTimer) {
  listener->AddPlayerInactivityEvent("INPUT");
  Step(0.5);
  const float base = engine::Time::unscaledTime();
  listener->AddTimeListenerEvent(1, "IDLE");
  // At base + 1 exactly one second has passed, so the timer is still pending here and falls due
  // with the next step.
  RunUntil(base + 1);
  heard.clear();

  // Three kinds of press, one frame each: the timer (due from now on) waits for a quiet frame.
  Input::BeginTouch(1, {10, 10});
  Step(0.5);
  // The touch ends in the frame in which the button goes down, and that frame still counts as one
  // press with one message.
  Input::EndTouch(1);
  Input::SetMouseButton(0, true);
  Step(0.5);
  Input::SetMouseButton(0, false);
  Input::SimulateKeyDown(engine::KeyCode::Space);
  Step(0.5);
  ASSERT_EQ(heard.size(), 3u);
  for (const Heard& h : heard) EXPECT_EQ(h.message, "INPUT");
  // The first frame without a press sends IDLE at once. Had the presses renewed the one-second
  // timer, half a second would not be enough.
  Step(0.5);
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[3].message, "IDLE");

  // A held touch is no new press; an empty input message sends nothing.
  Input::BeginTouch(2, {10, 10});
  Step(0.5);
  // The count goes from four to five over these two steps: the frame of the new touch adds a
  // message and the frame that holds it adds none.
  Step(0.5);
  EXPECT_EQ(heard.size(), 5u);
  Input::EndTouch(2);
  listener->AddPlayerInactivityEvent("");
  Input::BeginTouch(3, {10, 10});
  Step(0.5);
  EXPECT_EQ(heard.size(), 5u);
}

// A second component added by hand must not take over as the instance, and after the first object
// is destroyed the next Instance() call has to supply a listener on some object other than
// "Other".
TEST_F(PlayerInactivityListenerTest, OneListenerOnItsOwnPersistentObject) {
  EXPECT_EQ(PlayerInactivityListener::Instance(), listener);
  EXPECT_EQ(listener->node()->GetName(), "PlayerInactivityListener");
  EXPECT_EQ(listener->node()->scene(), runtime().Scenes().PersistentScene());
  engine::Ref<engine::Scenode> other = engine::Scenode::Create("Other");
  other->AddComponent<PlayerInactivityListener>();
  Step();
  EXPECT_EQ(PlayerInactivityListener::Instance(), listener);
  // The object goes away during the following step. From then on `listener` must not be used,
  // which is why the test continues with `fresh`.
  engine::Object::Destroy(listener->node());
  Step();
  PlayerInactivityListener* fresh = PlayerInactivityListener::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->node()->GetName(), "Other");
}

TEST_F(PlayerInactivityListenerTest, OverlongNamesAreRefusedWithALogLine) {
  // One character over the limit is the shortest name that is refused; the timer is dropped, not
  // cut to length.
  listener->AddTimeListenerEvent(1, std::string(PlayerInactivityListener::kMaxEventName + 1, 'x'));
  EXPECT_TRUE(listener->listenerEvents().empty());
  EXPECT_TRUE(logs->Contains("timer name too long"));
}

}  // namespace
}  // namespace vg::test
