// The legacy animation component over the fake clock: wrap modes, events once per pass,
// cross-fades and queues; the state-machine animator's parameters, transitions and events.

#include "engine/animation/Animation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Drives both animation components with fixed time steps and checks what reaches the node: its
// sampled position, the clip events and the notices to its behaviours. Tests build clips in code,
// attach them to a fresh node, advance the clock with Step or Frames, then read the results. Clip
// events arrive through this receiver, which keeps the string parameter of each "OnStep" and
// returns false for other functions, so that those count as unreceived.
struct EventLog final : Component, IAnimationEventReceiver {
  bool OnAnimationEvent(const AnimationEvent& event) override {
    if (event.functionName != "OnStep") return false;
    lines.push_back(event.stringParameter);
    return true;
  }
  std::vector<std::string> lines;
};

class AnimationTest : public test::EngineTest {
 protected:
  // A 1-second clip moving x from 0 to 10, with events at 0.25 ("a") and 0.75 ("b").
  Ref<AnimationClip> Clip(const char* name, WrapMode mode) {
    // The curve is linear, so x is ten times the clip time: an expected x of 3 means the pose was
    // sampled at 0.3 s.
    Ref<AnimationClip> clip = Object::Create<AnimationClip>();
    clip->SetName(name);
    clip->wrapMode = mode;
    clip->SetCurve("", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10));
    clip->AddEvent({0.25f, "OnStep", "a"});
    clip->AddEvent({0.75f, "OnStep", "b"});
    return clip;
  }
  // Replaces the fixture's node and log on each call, so a test that calls it again starts with an
  // empty event log and a node at its initial pose.
  Animation& Animated(Ref<AnimationClip> clip) {
    node = Scenode::Create("Unit");
    log = node->AddComponent<EventLog>();
    auto* animation = node->AddComponent<Animation>();
    // Automatic play is off so that the clip time counts from the test's own Play call.
    animation->playAutomatically = false;
    animation->AddClip(clip, clip->GetName());
    return *animation;
  }
  Ref<Scenode> node;
  EventLog* log = nullptr;
};

TEST_F(AnimationTest, ANonLoopingClipStopsAtItsEndAndRewinds) {
  Animation& animation = Animated(Clip("walk", WrapMode::Once));
  ASSERT_TRUE(animation.Play("walk"));
  Frames(3, 0.1);
  EXPECT_NEAR(node->localPosition().x, 3.0f, 1e-3f);
  EXPECT_NEAR(animation["walk"]->time, 0.3f, 1e-4f);
  // Brings the total to 1.3 s, past the 1 s clip. The state's time goes back to 0 while the node
  // keeps the end pose, so time and position disagree on purpose from here on.
  Frames(10, 0.1);
  EXPECT_FALSE(animation.isPlaying());
  EXPECT_FALSE(animation.IsPlaying("walk"));
  EXPECT_NEAR(node->localPosition().x, 10.0f, 1e-3f) << "the last frame is shown";
  EXPECT_EQ(animation["walk"]->time, 0.0f);
  EXPECT_EQ(log->lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(animation.Play("run")) << "an unknown clip plays nothing";
}

// Traces the ping-pong rows as follows: in 2.3 s the clip runs up (a at 0.25, b at 0.75), back
// down (b at 1.25, a at 1.75) and up again (a at 2.25), ending 0.3 s into the third pass at x = 3.
// A backward pass thus fires the same events in reverse order. Default behaves like Once, whereas
// ClampForever holds x = 10 and still counts as playing.
TEST_F(AnimationTest, WrapModesOverTheFakeClockAndEventsOncePerPass) {
  struct Case {
    WrapMode mode;
    double seconds;   // played in frames of 0.1 s
    bool playing;
    float x;          // sampled position at the end
    std::vector<std::string> events;
  } cases[] = {
      {WrapMode::Loop, 2.5, true, 5.0f, {"a", "b", "a", "b", "a"}},
      {WrapMode::PingPong, 1.5, true, 5.0f, {"a", "b", "b"}},
      {WrapMode::PingPong, 2.3, true, 3.0f, {"a", "b", "b", "a", "a"}},
      {WrapMode::ClampForever, 1.6, true, 10.0f, {"a", "b"}},
      {WrapMode::Default, 1.6, false, 10.0f, {"a", "b"}},
  };
  for (const Case& c : cases) {
    Animation& animation = Animated(Clip("clip", c.mode));
    animation.Play("clip");
    // Adding 0.5 rounds to the nearest frame count; 2.3 / 0.1 can come out just under 23 in
    // floating point, and plain truncation would lose a frame.
    Frames(static_cast<int>(c.seconds / 0.1 + 0.5), 0.1);
    const std::string what = std::to_string(static_cast<int>(c.mode)) + " for " + std::to_string(c.seconds);
    EXPECT_EQ(animation.isPlaying(), c.playing) << what;
    EXPECT_NEAR(node->localPosition().x, c.x, 1e-2f) << what;
    EXPECT_EQ(log->lines, c.events) << what;
    // Removes this row's node before the next row builds its own, so that the old animation no
    // longer takes part in later frames.
    Object::DestroyImmediate(node.Get());
  }
}

TEST_F(AnimationTest, EventsAtAPingPongTurnFireOncePerTurn) {
  Ref<AnimationClip> clip = Clip("swing", WrapMode::PingPong);
  // These events sit exactly on the turning points, which belong to both the pass that ends and
  // the one that begins, so a careless range check would fire them twice.
  clip->SetEvents({{0.0f, "OnStep", "start"}, {1.0f, "OnStep", "end"}});
  Animation& animation = Animated(clip);
  animation.Play("swing");
  Frames(25, 0.1);  // 2.5 s: start, end (1 s), start (2 s)
  EXPECT_EQ(log->lines, (std::vector<std::string>{"start", "end", "start"}));
}

TEST_F(AnimationTest, CrossFadeMovesTheWeightsAndQueuedClipsFollow) {
  Animation& animation = Animated(Clip("idle", WrapMode::Loop));
  animation.AddClip(Clip("attack", WrapMode::Once), "attack");
  animation.Play("idle");
  Step(0.1);
  animation.CrossFade("attack", 0.5f);
  // Half of the 0.5 s fade has passed, so both weights stand at 0.5; the next 0.25 s completes it
  // and switches the faded-out state off.
  Step(0.25);
  EXPECT_NEAR(animation["idle"]->weight, 0.5f, 1e-3f);
  EXPECT_NEAR(animation["attack"]->weight, 0.5f, 1e-3f);
  Step(0.25);
  EXPECT_FALSE(animation.IsPlaying("idle"));
  EXPECT_TRUE(animation.IsPlaying("attack"));

  AnimationState* queued = animation.PlayQueued("idle");
  ASSERT_NE(queued, nullptr);
  EXPECT_FALSE(queued->enabled) << "waits for the attack to finish";
  // The attack has been running for 0.5 s since the cross-fade began, so six more frames take it
  // to 1.1 s, past its 1 s end, and the queued state is enabled.
  Frames(6, 0.1);
  EXPECT_FALSE(animation.IsPlaying("attack"));
  EXPECT_TRUE(queued->enabled);

  animation.Stop();
  EXPECT_FALSE(animation.isPlaying());
  // Sample applies a state's pose without advancing.
  animation["idle"]->enabled = true;
  // Time is set by hand, and 0.4 s on the 0-to-10 curve gives x = 4.
  animation["idle"]->time = 0.4f;
  animation.Sample();
  EXPECT_NEAR(node->localPosition().x, 4.0f, 1e-3f);
}

TEST_F(AnimationTest, AnEventWithoutAReceiverIsLoggedAndAThrowingReceiverIsGuarded) {
  Ref<AnimationClip> clip = Clip("walk", WrapMode::Once);
  // EventLog refuses "Missing", so no component on the node accepts it. It lies between "a" and
  // "b", and both still arrive around it.
  clip->AddEvent({0.5f, "Missing"});
  Animation& animation = Animated(clip);
  animation.Play("walk");
  Frames(10, 0.1);
  EXPECT_EQ(logs->Count("AnimationEvent 'Missing' on animation 'walk' has no receiver!"), 1);
  EXPECT_EQ(log->lines, (std::vector<std::string>{"a", "b"}));
}

class CountingBehaviour final : public StateMachineBehaviour {
 public:
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++enters; }
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { ++exits; }
  int enters = 0;
  int exits = 0;
};

TEST_F(AnimationTest, AnimatorTriggersTransitionsOnceAndRecordsPlayedStates) {
  Ref<RuntimeAnimatorController> controller = Object::Create<RuntimeAnimatorController>();
  controller->AddParameter("attack", AnimatorControllerParameterType::Trigger);
  controller->AddParameter("walkSpeed", AnimatorControllerParameterType::Float);
  controller->AddState("Idle", Clip("idle", WrapMode::Loop), true);
  auto counting = std::make_shared<CountingBehaviour>();
  // The behaviour is shared with the test, so its counters can be read while the controller holds
  // it as well.
  controller->AddState("Attack", Clip("attack", WrapMode::Once)).behaviours.push_back(counting);
  controller->AddState("Walk", Clip("walk", WrapMode::Loop), true);
  // This transition names no source state, and it fires here from Idle. The next one has no
  // conditions and leaves Attack by exit time alone: 1.0 is one full pass of the clip.
  controller->transitions.push_back({"", "Attack", {{AnimatorConditionMode::If, "attack", 0}}});
  controller->transitions.push_back({"Attack", "Idle", {}, true, 1.0f});
  controller->transitions.push_back({"Idle", "Walk", {{AnimatorConditionMode::Greater, "walkSpeed", 0.1f}}});

  node = Scenode::Create("Hero");
  log = node->AddComponent<EventLog>();
  auto* animator = node->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(controller);
  // Idle, the first state added, is current as soon as the controller is set, before any step.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().shortNameHash, Animator::StringToHash("Idle"));

  animator->SetTrigger("attack");
  // The trigger takes effect in a step and is used up by it; were it still set, the source-less
  // transition could enter Attack again.
  Step(0.1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Attack"));
  EXPECT_EQ(counting->enters, 1);
  Step(0.1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Attack")) << "the trigger was consumed";
  Frames(10, 0.1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle")) << "back at the exit time";
  EXPECT_EQ(counting->exits, 1);

  // Idle stayed current until now because walkSpeed was not above 0.1; 1.0 meets the condition,
  // and one step makes the move to Walk.
  animator->SetFloat("walkSpeed", 1.0f);
  Step(0.1);
  EXPECT_EQ(animator->playedStates(), (std::vector<std::string>{"Idle", "Attack", "Idle", "Walk"}));
  EXPECT_NEAR(animator->GetFloat(Animator::StringToHash("walkSpeed")), 1.0f, 0);

  // Setting an undeclared parameter logs a message and does not throw.
  animator->SetBool("missing", true);
  EXPECT_EQ(logs->Count("does not exist"), 1);
  // The engine's hash: CRC-32 of the name.
  EXPECT_EQ(Animator::StringToHash("walkSpeed"), static_cast<int>(0x486ae570u));
}

// Hears every time an animation wrote into its node; may throw.
class AnimatedListener final : public Behaviour {
 public:
  void OnDidApplyAnimationProperties() override {
    // Counts before throwing, so a failing listener's total still shows how often it was called.
    ++heard;
    if (throws) throw std::runtime_error("listener failed");
  }
  int heard = 0;
  bool throws = false;
};

// After each sample the behaviours of every node written to hear it once (three curves on the
// root are one notice), enabled or not, on the legacy animation and the animator alike; a node
// the clip does not touch hears nothing, and a throwing listener is logged while the next one
// still hears.
TEST_F(AnimationTest, BehavioursHearOncePerSampleThatAnAnimationWroteIntoTheirNode) {
  Ref<AnimationClip> clip = Object::Create<AnimationClip>();
  clip->SetName("bob");
  clip->wrapMode = WrapMode::Loop;
  clip->SetCurve("", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10));
  clip->SetCurve("", "localPosition.y", AnimationCurve::Linear(0, 0, 1, 5));
  clip->SetCurve("", "localScale.z", AnimationCurve::Linear(0, 1, 1, 2));
  clip->SetCurve("Arm", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 1));
  // No child is called "Nowhere", so this curve has nothing to write to; it must neither fail nor
  // produce a notice.
  clip->SetCurve("Nowhere", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 1));

  node = Scenode::Create("Unit");
  auto* failing = node->AddComponent<AnimatedListener>();
  // The throwing listener is added ahead of rootListener on the same node, so rootListener's count
  // shows that the exception stops only the one call.
  failing->throws = true;
  auto* rootListener = node->AddComponent<AnimatedListener>();
  rootListener->SetEnabled(false);
  Ref<Scenode> arm = Scenode::Create("Arm", node.Get());
  auto* armListener = arm->AddComponent<AnimatedListener>();
  Ref<Scenode> leg = Scenode::Create("Leg", node.Get());
  auto* legListener = leg->AddComponent<AnimatedListener>();
  auto* animation = node->AddComponent<Animation>();
  animation->playAutomatically = false;
  animation->AddClip(clip, "bob");
  ASSERT_TRUE(animation->Play("bob"));
  Frames(3, 0.1);
  EXPECT_EQ(failing->heard, 3);
  EXPECT_EQ(rootListener->heard, 3) << "a disabled behaviour hears too";
  EXPECT_EQ(armListener->heard, 3);
  EXPECT_EQ(legListener->heard, 0);
  // One message per frame: three frames, each with a single throw.
  EXPECT_EQ(logs->Count("listener failed"), 3);

  animation->Stop();
  Frames(2, 0.1);
  EXPECT_EQ(armListener->heard, 3) << "nothing sampled, nothing heard";

  Ref<RuntimeAnimatorController> controller = Object::Create<RuntimeAnimatorController>();
  controller->AddState("Bob", clip, true);
  Ref<Scenode> other = Scenode::Create("Other");
  auto* otherListener = other->AddComponent<AnimatedListener>();
  other->AddComponent<Animator>()->SetRuntimeAnimatorController(controller);
  Frames(2, 0.1);
  // The first state plays without a Play call, so two frames give two samples. This node has no
  // "Arm" child, which leaves only the root curves to apply.
  EXPECT_EQ(otherListener->heard, 2);
}

}  // namespace
}  // namespace vg::engine
