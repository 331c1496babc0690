// The skeleton runtime on the fake clock: loop passes and their completions, queued animations,
// key events (also over a big jump), the posed bones, skins, empty animations, time scales and
// the enabled flag, handlers that change the state, and refused documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Scenode.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::skeleton::AnimationState;
using engine::skeleton::EventData;
using engine::skeleton::TrackEntry;

// Plays the animations of one fixture document and checks completions, events, poses and track
// times against hand-worked numbers. Some tests call Update on the animation state directly for
// exact times; others let the engine step frames, which brings in the component's time scale,
// enabled flag and freeze. Update moves time and raises events, Apply writes the result into the
// bones, and UpdateWorldTransform then derives the world values, so pose checks need all the steps
// in that order. Recorded events collect in one shared list, which tests clear when they want to
// look at a later stretch alone.
class SkeletonRuntimeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    asset = engine::Object::Create<engine::SkeletonDataAsset>();
    asset->SetSkeletonJsonFile(VG_TEST_SOURCE_DIR "/engine/skeleton/fixtures/hero.json");
    // A fatal failure here keeps the test body from running, so the tests can rely on a loaded
    // skeleton.
    ASSERT_TRUE(asset->GetSkeletonData(false));
  }

  // Creates the node and component and keeps the node in the fixture, replacing the one from an
  // earlier call. The asset must be assigned before Initialize, which builds the skeleton from it.
  // The returned pointer is good only as long as that node lives.
  engine::SkeletonAnimation* MakeAnimation() {
    node = engine::Scenode::Create("Hero");
    auto* animation = node->AddComponent<engine::SkeletonAnimation>();
    animation->skeletonDataAsset = asset;
    animation->Initialize(true);
    return animation;
  }

  // Records the state's events as "kind:animation[:event int]".
  void Record(AnimationState& state) {
    // Makes one handler per kind of event. The inner lambda copies the kind pointer because the
    // call that supplied it is over when events fire; the pointer stays valid since it refers to a
    // string literal.
    auto add = [this](const char* kind) {
      return [this, kind](TrackEntry& entry) { seen.push_back(std::string(kind) + ":" + entry.animation().name); };
    };
    state.Start.Add(add("start"));
    state.Interrupt.Add(add("interrupt"));
    state.End.Add(add("end"));
    state.Complete.Add(add("complete"));
    state.Event.Add([this](TrackEntry& entry, const EventData& event) {
      // Events are listed by their own name and int value, for example "event:step:1", without the
      // animation's name.
      seen.push_back("event:" + event.name + ":" + std::to_string(event.intValue));
    });
  }
  // Counts whole-string matches, so the text must include every part, as in "event:land:0".
  int CountOf(const std::string& what) const { return static_cast<int>(std::count(seen.begin(), seen.end(), what)); }

  engine::Ref<engine::SkeletonDataAsset> asset;
  engine::Ref<engine::Scenode> node;
  std::vector<std::string> seen;
};

// The parameter is the frame rate, so the same timings are checked with coarser and finer steps.
class SkeletonFrameRateTest : public SkeletonRuntimeTest, public ::testing::WithParamInterface<int> {};

TEST_P(SkeletonFrameRateTest, ALoopOfOneAndAHalfSecondsCompletesThreeTimesInFourAndAHalf) {
  const int fps = GetParam();
  auto* animation = MakeAnimation();
  int completions = 0;
  auto entry = animation->AnimationState()->SetAnimation(0, "walk", true);
  entry->Complete.Add([&](TrackEntry&) { ++completions; });
  Record(*animation->AnimationState());
  // 4.5 seconds in frames: 30 * 9 / 2 = 135 and 60 * 9 / 2 = 270. Multiplying first keeps the
  // integer division exact for even rates.
  const int frames = fps * 9 / 2;
  // Stops one frame early. At 30 frames per second that is 134 / 30 = 4.47 seconds, past the ends
  // at 1.5 and 3.0 but short of 4.5.
  Frames(frames - 1, 1.0 / fps);
  EXPECT_EQ(completions, 2);
  Step(1.0 / fps);
  EXPECT_EQ(completions, 3);
  // The tolerance allows for rounding that builds up as the frame times are added.
  EXPECT_NEAR(entry->trackTime(), 4.5, 1e-4);
  // The completion reaches both the entry's own handlers and those on the state, once per pass
  // each.
  EXPECT_EQ(CountOf("complete:walk"), 3);
  // Two steps each pass, in time order.
  std::vector<std::string> events;
  for (const auto& s : seen) if (s.rfind("event:", 0) == 0) events.push_back(s);
  EXPECT_EQ(events, (std::vector<std::string>{"event:step:1", "event:step:2", "event:step:1", "event:step:2",
                                               "event:step:1", "event:step:2"}));
}
INSTANTIATE_TEST_SUITE_P(FrameRates, SkeletonFrameRateTest, ::testing::Values(30, 60));

TEST_F(SkeletonRuntimeTest, AQueuedAnimationStartsWhenTheCurrentPassEnds) {
  auto* animation = MakeAnimation();
  AnimationState& state = *animation->AnimationState();
  state.SetAnimation(0, "walk", true);
  state.Update(0.4f);
  // A delay of 0 asks for the end of the pass now playing. It is resolved on the spot to 1.5,
  // counted from the start of walk and not from the 0.4 seconds already played.
  auto jump = state.AddAnimation(0, "jump", false, 0);
  EXPECT_NEAR(jump->delay, 1.5f, 1e-6);
  Record(state);
  // Walk is now at 1.4, just before the switch.
  state.Update(1.0f);
  EXPECT_EQ(state.GetCurrent(0)->animation().name, "walk");
  state.Update(0.2f);  // 0.1 s beyond the pass end carries into the jump
  ASSERT_EQ(state.GetCurrent(0), jump);
  EXPECT_NEAR(jump->trackTime(), 0.1, 1e-5);
  // The finished pass reports its completion first; then the old entry is interrupted and ended
  // before the new one starts. Recording began at 0.4, before the first step event, so both steps
  // are included.
  EXPECT_EQ(seen, (std::vector<std::string>{"event:step:1", "event:step:2", "complete:walk", "interrupt:walk",
                                             "end:walk", "start:jump"}));
}

TEST_F(SkeletonRuntimeTest, EventsFireAtTheirTimesOncePerPassAlsoOverABigJump) {
  auto* animation = MakeAnimation();
  AnimationState& state = *animation->AnimationState();
  Record(state);
  state.SetAnimation(0, "walk", true);
  // The first step event lies between 0.49 and 0.51, so these two small updates bracket it.
  state.Update(0.49f);
  EXPECT_EQ(CountOf("event:step:1"), 0);
  state.Update(0.02f);
  EXPECT_EQ(CountOf("event:step:1"), 1);
  seen.clear();
  state.Update(3.45f);  // 0.51 -> 3.96: passes end at 1.5 and 3.0
  // The third pass only gets to 3.96 - 3.0 = 0.96, which is past the first step event but before
  // the second, so the list ends with step 1.
  EXPECT_EQ(seen, (std::vector<std::string>{"event:step:2", "complete:walk", "event:step:1", "event:step:2",
                                             "complete:walk", "event:step:1"}));
  seen.clear();
  state.SetAnimation(0, "jump", false);
  // An animation that does not loop fires its event and completion once, however long it is held
  // at its end. The second update proves that nothing repeats.
  state.Update(50.0f);
  state.Update(50.0f);
  EXPECT_EQ(CountOf("event:land:0"), 1);
  EXPECT_EQ(CountOf("complete:jump"), 1);
  EXPECT_TRUE(state.GetCurrent(0)->IsComplete());
}

TEST_F(SkeletonRuntimeTest, BonesTakeTheInterpolatedPoseThroughTheParentChain) {
  auto* animation = MakeAnimation();
  animation->AnimationState()->SetAnimation(0, "walk", true);
  // Half of the 1.5 second pass.
  animation->AnimationState()->Update(0.75f);
  animation->AnimationState()->Apply(*animation->Skeleton());
  animation->Skeleton()->UpdateWorldTransform();
  const auto* arm = animation->Skeleton()->FindBone("arm");
  const auto* hand = animation->Skeleton()->FindBone("hand");
  EXPECT_NEAR(arm->rotation, 45, 1e-4);
  EXPECT_NEAR(arm->worldX, 25, 1e-4);  // the root moved 15, the arm sits 10 further
  EXPECT_NEAR(arm->worldY, 0, 1e-4);
  // The arm's scale of 2 stretches the hand's offset of 5 along the turned axis.
  EXPECT_NEAR(hand->worldX, 25 + 10 * std::cos(3.14159265 / 4), 1e-4);
  // Ten units at 45 degrees are about 7.07 on each axis, which puts the hand near (32.07, 7.07).
  EXPECT_NEAR(hand->worldY, 10 * std::sin(3.14159265 / 4), 1e-4);
  // The hand inherits the arm's turn; the arm's even scaling lengthens the offset but leaves the
  // angle alone.
  EXPECT_NEAR(hand->WorldRotationX(), 45, 1e-3);
}

TEST_F(SkeletonRuntimeTest, SkinsChangeTheSlotsAttachments) {
  auto* animation = MakeAnimation();
  auto& skeleton = *animation->Skeleton();
  EXPECT_EQ(skeleton.skinName(), "default");
  EXPECT_EQ(skeleton.FindSlot("weapon")->attachmentName, "sword");
  ASSERT_TRUE(skeleton.SetSkin("knight"));
  EXPECT_EQ(skeleton.FindSlot("body")->attachmentName, "knight_body");
  EXPECT_EQ(skeleton.FindSlot("weapon")->attachmentName, "lance");
  // An unknown name is reported by the return value and the log, and the skin already worn stays
  // with its attachments.
  EXPECT_FALSE(skeleton.SetSkin("pirate"));
  EXPECT_TRUE(logs->Contains("no skin named \"pirate\""));
  EXPECT_EQ(skeleton.skinName(), "knight");
  EXPECT_EQ(skeleton.FindSlot("weapon")->attachmentName, "lance");
  skeleton.SetSkin("default");
  EXPECT_EQ(skeleton.FindSlot("body")->attachmentName, "body");
}

TEST_F(SkeletonRuntimeTest, AnEmptyAnimationMixesBackToTheSetupPose) {
  auto* animation = MakeAnimation();
  AnimationState& state = *animation->AnimationState();
  auto& skeleton = *animation->Skeleton();
  state.SetAnimation(0, "walk", true);
  state.Update(0.75f);
  Record(state);
  // The second argument is the mix time: walk fades out over half a second while its own time goes
  // on running.
  auto empty = state.SetEmptyAnimation(0, 0.5f);
  state.Update(0.25f);  // walk at 1.0 (60 degrees), half mixed out
  state.Apply(skeleton);
  // Walk's 60 degrees are weighted by 1 - 0.25 / 0.5 = 0.5, which leaves 30.
  EXPECT_NEAR(skeleton.FindBone("arm")->rotation, 30, 1e-3);
  EXPECT_EQ(CountOf("end:walk"), 0);
  // The mix reaches its full length here, so the Apply that follows shows the setup pose alone.
  // Walk has not ended yet; that takes the later update.
  state.Update(0.25f);
  state.Apply(skeleton);
  EXPECT_NEAR(skeleton.FindBone("arm")->rotation, 0, 1e-4);
  EXPECT_NEAR(skeleton.FindBone("root")->x, 0, 1e-4);
  state.Update(0.1f);  // the mix is over once it has been applied whole
  EXPECT_EQ(CountOf("end:walk"), 1);
  // The empty animation stays current on the track after its mix has finished.
  EXPECT_EQ(state.GetCurrent(0), empty);
  EXPECT_EQ(CountOf("complete:<empty>"), 1);
}

struct ScaleCase {
  const char* name;
  float stateScale, entryScale, componentScale;
  bool enabled;
  double expected;  // track time after one second of frames
};

TEST_F(SkeletonRuntimeTest, TimeScalesAndTheEnabledFlagRuleTheTrackTime) {
  // The three scales multiply: "all together" gives 0.5 * 2 * 2 = 2 seconds of track time per
  // second.
  const ScaleCase cases[] = {
      {"plain", 1, 1, 1, true, 1.0},          {"state stopped", 0, 1, 1, true, 0.0},
      {"entry at half", 1, 0.5f, 1, true, 0.5}, {"component doubled", 1, 1, 2, true, 2.0},
      {"all together", 0.5f, 2, 2, true, 2.0}, {"disabled", 1, 1, 1, false, 0.0},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* animation = MakeAnimation();
    Step();  // the clock starts
    animation->timeScale = c.componentScale;
    animation->AnimationState()->TimeScale = c.stateScale;
    auto entry = animation->AnimationState()->SetAnimation(0, "walk", true);
    entry->timeScale = c.entryScale;
    animation->SetEnabled(c.enabled);
    // Thirty default frames make up the one second that the expected values are based on.
    Frames(30);
    EXPECT_NEAR(entry->trackTime(), c.expected, 1e-4);
    // Ends this case's component before the next one replaces the node in the fixture.
    engine::Object::DestroyImmediate(node.Get());
  }
}

TEST_F(SkeletonRuntimeTest, HandlersMaySetAnimationsAndOneThatThrowsDoesNotStopTheOthers) {
  auto* animation = MakeAnimation();
  AnimationState& state = *animation->AnimationState();
  // Added first on purpose for the check: the later handlers are reached only if the dispatch
  // carries on after the exception, which is logged.
  state.Complete.Add([](TrackEntry&) { throw std::runtime_error("handler broke"); });
  state.Complete.Add([&](TrackEntry& entry) {
    // Replaces the current entry while its completion is still being dispatched. The name check
    // keeps the jump's own completion from starting another jump.
    if (entry.animation().name == "walk") state.SetAnimation(0, "jump", false);
  });
  // Added last, so it records the completion of walk after the handler above has already set the
  // jump.
  Record(state);
  auto walk = state.SetAnimation(0, "walk", false);
  // Goes past walk's end at 1.5, so the completion and the switch both happen within this one
  // update.
  state.Update(1.6f);
  ASSERT_TRUE(state.GetCurrent(0));
  EXPECT_EQ(state.GetCurrent(0)->animation().name, "jump");
  EXPECT_TRUE(logs->Contains("handler broke"));
  EXPECT_EQ(CountOf("complete:walk"), 1);
  EXPECT_EQ(CountOf("end:walk"), 1);
  EXPECT_EQ(CountOf("start:jump"), 1);
  state.Update(1.0f);
  EXPECT_EQ(CountOf("complete:jump"), 1);
  // Clearing from inside a handler is safe too.
  state.SetAnimation(0, "walk", true)->Event.Add([&](TrackEntry&, const EventData&) { animation->ClearState(); });
  // Steps until the first event handler has cleared the state. The limit of 30 frames turns a
  // missing event into a failed expectation instead of an endless loop.
  for (int i = 0; i < 30 && animation->IsValid(); ++i) Step();
  EXPECT_FALSE(animation->IsValid());
}

TEST_F(SkeletonRuntimeTest, TheUiGraphicPlaysItsStartingAnimationUnlessFrozen) {
  node = engine::Scenode::Create("Portrait");
  auto* graphic = node->AddComponent<engine::SkeletonGraphic>();
  graphic->skeletonDataAsset = asset;
  graphic->startingAnimation = "walk";
  graphic->startingLoop = true;
  graphic->Initialize(true);
  ASSERT_TRUE(graphic->AnimationState());
  int completions = 0;
  // Subscribed on the state and not on an entry, so it counts completions from every track.
  graphic->AnimationState()->Complete.Add([&](TrackEntry&) { ++completions; });
  Step();
  // 45 frames are 1.5 seconds, exactly one pass of walk.
  Frames(45);
  EXPECT_EQ(completions, 1);
  // The subscription stays for later animations on any track.
  graphic->AnimationState()->SetAnimation(1, "jump", false);
  // While frozen, neither track advances: the 60 frames are two seconds, longer than a pass of
  // walk, and still add no completion.
  graphic->freeze = true;
  Frames(60);
  EXPECT_EQ(completions, 1);
  graphic->freeze = false;
  Frames(45);
  EXPECT_EQ(completions, 3);  // walk's second pass and the jump
  // Clearing drops the animation state as well, so pointers taken from it earlier must not be used
  // after this.
  graphic->Clear();
  EXPECT_FALSE(graphic->AnimationState());
}

// The reason is a piece of the message that must appear in the log exactly once for this document.
struct BadDocument {
  const char* name;
  std::string json;
  const char* reason;
};

// Writes a document with bones b0, b1 and so on, with a comma before each but the first. A count
// of 600 goes over the limit of 512 named in the expected message.
std::string ManyBones(int count) {
  std::string bones;
  for (int i = 0; i < count; ++i) bones += std::string(i ? "," : "") + "{\"name\": \"b" + std::to_string(i) + "\"}";
  return "{\"bones\": [" + bones + "]}";
}

TEST_F(SkeletonRuntimeTest, RefusedDocumentsAreLoggedAndGiveNoSkeleton) {
  // The cases range from text that does not parse, through size and nesting limits, to well-formed
  // JSON whose references or values are wrong.
  const BadDocument cases[] = {
      {"not JSON", "bones: [", "syntax error"},
      {"unknown parent", R"({"bones": [{"name": "a", "parent": "ghost"}]})", "unknown parent \"ghost\""},
      {"cycle", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})", "parent cycle"},
      {"negative duration", R"({"bones": [{"name": "a"}], "animations": {"w": {"duration": -1}}})", "negative duration"},
      {"too many bones", ManyBones(600), "more than 512 entries"},
      {"deep nesting", std::string(100, '[') + std::string(100, ']'), "nests deeper"},
      {"slot on a missing bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "z"}]})", "unknown bone"},
      {"name of the wrong kind", R"({"bones": [{"name": 3}]})", "is not a string"},
  };
  for (const BadDocument& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the counts below cover this document alone.
    logs->Clear();
    auto bad = engine::Object::Create<engine::SkeletonDataAsset>();
    bad->SetSkeletonJson(c.json);
    EXPECT_EQ(bad->GetSkeletonData(true), nullptr);
    EXPECT_EQ(logs->Count(c.reason), 1);
    // The second request must fail quietly: the refusal is remembered and not logged again.
    EXPECT_EQ(bad->GetSkeletonData(true), nullptr);
    EXPECT_EQ(logs->Count(c.reason), 1);  // once
    node = engine::Scenode::Create("Broken");
    auto* animation = node->AddComponent<engine::SkeletonAnimation>();
    animation->skeletonDataAsset = bad;
    // Initializing from a refused asset must leave the component in place but not valid, and the
    // frame stepped afterwards must get through with it in that state.
    animation->Initialize(true);
    EXPECT_FALSE(animation->IsValid());
    Step();
    engine::Object::DestroyImmediate(node.Get());
  }
}

}  // namespace
}  // namespace vg::test
