// Timelines from Lua: a script plays a director, hears a signal through a receiver's reaction,
// holds the timeline with a speed of 0 and binds a track.
#include "ScriptingTest.h"

#include "engine/scene/Scenode.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/Signals.h"

namespace vg::test {
namespace {

// A timeline of 2 seconds with one signal at 0.5 s, and a node that carries both the director and
// the receiver. The raw pointers are borrowed from the timeline and the node held beside them.
class TimelineBindingTest : public LuaStateTest {
 protected:
  void SetUp() override {
    LuaStateTest::SetUp();
    timeline = engine::Object::Create<engine::TimelineAsset>();
    timeline->SetFixedDuration(2.0);
    signal = engine::Object::Create<engine::SignalAsset>();
    track = timeline->CreateTrack<engine::SignalTrack>("Signals");
    track->CreateMarker<engine::SignalEmitter>(0.5)->asset = signal;
    node = engine::Scenode::Create("Cutscene");
    receiver = node->AddComponent<engine::SignalReceiver>();
    director = node->AddComponent<engine::PlayableDirector>();
    // Keeps the director still until a script calls Play, so the frames counted in the tests start
    // there.
    director->SetPlayOnAwake(false);
    director->SetPlayableAsset(engine::Ref<engine::PlayableAsset>(timeline));
    scripting::LuaTable globals = state->Global();
    globals.Set("director", director);
    globals.Set("receiver", receiver);
    globals.Set("signal", signal.Get());
    // Handed over as its base type Object, which is what the script later passes to the binding
    // calls.
    globals.Set("track", static_cast<engine::Object*>(track));
    globals.Set("node", node.Get());
  }

  engine::Ref<engine::TimelineAsset> timeline;
  engine::Ref<engine::SignalAsset> signal;
  engine::SignalTrack* track = nullptr;
  engine::Ref<engine::Scenode> node;
  engine::SignalReceiver* receiver = nullptr;
  engine::PlayableDirector* director = nullptr;
};

TEST_F(TimelineBindingTest, AScriptPlaysADirectorAndHearsItsSignalOnce) {
  // The assert makes a refused reaction fail here, not later as a missing signal. With the
  // extrapolation mode set here the director stops at the end of the timeline.
  state->DoString(R"(
    heard = 0
    assert(receiver:AddReaction(signal, function() heard = heard + 1 end))
    director:SetGenericBinding(track, node)
    director.extrapolationMode = 2
    director:Play()
  )",
                  "play");
  EXPECT_EQ(Run("director.state"), "1");
  EXPECT_EQ(Run("director:GetGenericBinding(track) == node"), "true");
  // Ten frames of 0.1 s bring the time to 0.9, not 1.0, so one frame passes without advancing it.
  // The signal at 0.5 lies behind.
  Frames(10, 0.1);
  EXPECT_EQ(Run("heard"), "1");
  EXPECT_NEAR(director->time(), 0.9, 1e-6);
  // Another 2 seconds from 0.9 go past the end at 2.0.
  Frames(20, 0.1);  // to the end: stopped
  EXPECT_EQ(Run("heard"), "1");
  EXPECT_EQ(Run("director.state"), "0");
  EXPECT_EQ(Run("director.graphValid"), "false");
}

TEST_F(TimelineBindingTest, ASpeedOfZeroHoldsTheTimeWhileTheDirectorPlays) {
  EXPECT_EQ(Run("director:SetSpeed(0)"), "false");  // no graph yet
  state->DoString("director:Play()", "play");
  Frames(3, 0.1);
  // Play has built the graph, so the same call that was refused above now succeeds.
  EXPECT_EQ(Run("director:SetSpeed(0)"), "true");
  const double held = director->time();
  Frames(5, 0.1);
  EXPECT_DOUBLE_EQ(director->time(), held);
  EXPECT_EQ(Run("director.state"), "1");
  // Evaluate applies the time without a frame passing, so it is exactly 0.2.
  state->DoString("director:SetSpeed(1) director.time = 0.2 director:Evaluate()", "resume");
  EXPECT_DOUBLE_EQ(director->time(), 0.2);
}

TEST_F(TimelineBindingTest, AnErrorInAReactionIsLoggedAndTheTimelineGoesOn) {
  state->DoString(R"(
    receiver:AddReaction(signal, function() error('boom') end)
    director:SetGenericBinding(track, node)
    director:Play()
  )",
                  "play");
  // The same frames as in the undisturbed run reach the same 0.9: the error costs the timeline no
  // time.
  Frames(10, 0.1);
  EXPECT_TRUE(logs->Contains("boom"));
  EXPECT_EQ(Run("director.state"), "1");
  EXPECT_NEAR(director->time(), 0.9, 1e-6);
}

}  // namespace
}  // namespace vg::test
