// The built-in tracks (activation, control, audio, animation) and the bindings: by output name,
// a bound object that dies, exposed references through the director.
#include "engine/timeline/Tracks.h"

#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/timeline/TimelineTestSupport.h"

namespace vg::test {
namespace {

using engine::ActivationTrack;
using engine::Ref;
using engine::Scenode;

// Relies on the base fixture's director, which is already given `timeline` and does not play on
// awake, so a test adds its tracks first and starts playback itself.
class TracksTest : public TimelineTest {};

// Each case stops once at 1.4, inside the clip [1, 2), where the node is active. That makes the
// outcomes differ: Revert returns to the inactive state from before playing, while LeaveAsIs keeps
// the active one.
TEST_F(TracksTest, AnActivationTrackTogglesItsNodeAndTakesItsPostPlaybackStateOnStop) {
  using Post = ActivationTrack::PostPlaybackState;
  struct Case {
    Post post;
    bool afterStop;  // prior state inactive; stopped inside the clip (active)
  };
  for (const Case& c : {Case{Post::Active, true}, Case{Post::Inactive, false}, Case{Post::Revert, false},
                        Case{Post::LeaveAsIs, true}}) {
    SCOPED_TRACE(static_cast<int>(c.post));
    // A new node and timeline for each case, so the state one policy leaves behind cannot affect
    // the next.
    Ref<Scenode> target = Scenode::Create("Target");
    target->SetActive(false);
    Ref<engine::TimelineAsset> asset = engine::Object::Create<engine::TimelineAsset>();
    auto* track = asset->CreateTrack<ActivationTrack>("Show");
    track->postPlaybackState = c.post;
    track->CreateDefaultClip(1.0, 1.0);
    // Longer than the clip, so time 2.4 below is past the clip's end at 2.0 but still inside the
    // timeline.
    asset->SetFixedDuration(3.0);
    director->Play(Ref<engine::PlayableAsset>(asset));
    // Bound after Play on purpose: the graph that is already running has to pick the binding up.
    director->SetGenericBinding(track, target.Get());
    // The first frame after Play evaluates time 0, so n frames of 0.1 end at (n - 1) * 0.1: five
    // frames reach 0.4, and ten more reach 1.4.
    Frames(5, 0.1);  // 0.4
    EXPECT_FALSE(target->activeSelf());
    Frames(10, 0.1);  // 1.4
    EXPECT_TRUE(target->activeSelf());
    director->Stop();
    EXPECT_EQ(target->activeSelf(), c.afterStop);
    // Played through, the node leaves the clip inactive again.
    director->Play();
    // After Active and LeaveAsIs the node starts this run active, so the track itself must have
    // switched it off by 2.4.
    Frames(25, 0.1);  // 2.4
    EXPECT_FALSE(target->activeSelf());
    director->Stop();
  }
}

TEST_F(TracksTest, GenericBindingByOutputNameReachesTheMixerAsTheTracksComponent) {
  auto* first = timeline->CreateTrack<RecordingTrack>("First");
  AddClip(*first, "A", 0.0, 1.0);
  // A track bound to audio sources: a node binding resolves to the node's source.
  auto* audio = timeline->CreateTrack<engine::AudioTrack>("Music");
  Ref<Scenode> speaker = Scenode::Create("Speaker");
  auto* source = speaker->AddComponent<engine::AudioSource>();

  const std::vector<engine::PlayableBinding> outputs = timeline->outputs();
  // An assertion rather than an expectation, because outputs[1] is read next.
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[1].streamName, "Music");
  EXPECT_EQ(outputs[1].outputTargetType, &typeid(engine::AudioSource));
  for (const engine::PlayableBinding& output : outputs) {
    // The binding key is the output's source object, which is the track itself; that is why
    // GetGenericBinding(first) finds it below.
    if (output.streamName == "First") director->SetGenericBinding(output.sourceObject.Get(), speaker.Get());
  }
  director->SetGenericBinding(audio, speaker.Get());
  EXPECT_EQ(director->GetGenericBinding(first), speaker.Get());
  // The getter returns the node as it was bound, not the audio source on it.
  EXPECT_EQ(director->GetGenericBinding(audio), speaker.Get());
  director->Play();
  Step(0.1);
  EXPECT_EQ(Mixer(0)->playerData, speaker.Get());
  EXPECT_NE(source, nullptr);
}

TEST_F(TracksTest, ATrackWhoseBoundObjectDiedIsSkippedWithOneLogLine) {
  auto* doomed = timeline->CreateTrack<RecordingTrack>("Doomed");
  AddClip(*doomed, "D", 0.0, 2.0);
  auto* kept = timeline->CreateTrack<RecordingTrack>("Kept");
  AddClip(*kept, "K", 0.0, 2.0);
  Ref<Scenode> target = Scenode::Create("Target");
  director->SetGenericBinding(doomed, target.Get());
  director->Play();
  Frames(3, 0.1);
  // Three frames have run, at 0, 0.1 and 0.2. The count is kept to show that it stands still once
  // the target is gone.
  const int doomedFrames = ClipBehaviour(0, 0)->processed;
  engine::Object::DestroyImmediate(target.Get());
  // Cleared after the destruction, so the count below covers just the five frames that follow:
  // five skipped frames, one line.
  logs->Clear();
  Frames(5, 0.1);
  EXPECT_EQ(ClipBehaviour(0, 0)->processed, doomedFrames);
  // 3 + 5 frames: the dead binding of one track does not hold up its neighbour.
  EXPECT_EQ(ClipBehaviour(1, 0)->processed, 8);
  EXPECT_EQ(logs->Count("the object bound to track Doomed has been destroyed"), 1);
  // A new binding brings it back.
  Ref<Scenode> other = Scenode::Create("Other");
  director->SetGenericBinding(doomed, other.Get());
  Step(0.1);
  // The count goes on from its old value, so the same behaviour instance resumes in the running
  // graph.
  EXPECT_EQ(ClipBehaviour(0, 0)->processed, doomedFrames + 1);
}

TEST_F(TracksTest, AControlClipActivatesItsExposedSourceAndDrivesItsDirector) {
  // The sub-timeline: one recording clip [0, 2).
  Ref<engine::TimelineAsset> inner = engine::Object::Create<engine::TimelineAsset>();
  AddClip(*inner->CreateTrack<RecordingTrack>("Inner"), "I", 0.0, 2.0);
  Ref<Scenode> source = Scenode::Create("Source");
  source->SetActive(false);
  auto* sub = source->AddComponent<engine::PlayableDirector>();
  // Keeps the sub-director from starting by itself when the control clip activates its node.
  sub->SetPlayOnAwake(false);
  sub->SetPlayableAsset(Ref<engine::PlayableAsset>(inner));

  auto* control = timeline->CreateTrack<engine::ControlTrack>("Control");
  engine::TimelineClip* clip = control->CreateClip<engine::ControlPlayableAsset>(1.0, 0.0);
  // The inner clip ends at 2.0, so this clip covers [1, 3) of the outer timeline.
  clip->duration = sub->duration();  // the clip lasts as long as the sub-timeline
  auto* asset = static_cast<engine::ControlPlayableAsset*>(clip->asset.Get());
  // The clip asset carries a name, and the outer director supplies the node for it; both sides
  // must use the same string.
  asset->sourceScenode.exposedName = "cutscene";
  director->SetReferenceValue("cutscene", source.Get());
  // Tells whether the director has an entry for the name, separately from the object returned.
  bool held = false;
  EXPECT_EQ(director->GetReferenceValue("cutscene", held), source.Get());
  EXPECT_TRUE(held);
  // Keeps the outer director playing at 3.4, so the source goes inactive because the clip ended,
  // not because the timeline did.
  timeline->SetFixedDuration(4.0);

  director->Play();
  Frames(5, 0.1);  // 0.4
  EXPECT_FALSE(source->activeSelf());
  Frames(10, 0.1);  // 1.4
  EXPECT_TRUE(source->activeSelf());
  // The sub-director no longer advances on its own clock: its time is the clip's local time, 1.4 -
  // 1.0 = 0.4.
  EXPECT_EQ(sub->timeUpdateMode(), engine::DirectorUpdateMode::Manual);
  EXPECT_NEAR(sub->time(), 0.4, 1e-6);
  EXPECT_EQ(journal->back(), "I:frame");
  Frames(20, 0.1);  // 3.4: past the clip
  EXPECT_FALSE(source->activeSelf());
  EXPECT_EQ(sub->state(), engine::PlayState::Paused);
  director->Stop();
  // Stopping the outer director also tears down the graph it drove in the sub-director.
  EXPECT_FALSE(sub->playableGraph().IsValid());

  // Cleared, the reference falls back to its default (none): the clip controls nothing.
  director->ClearReferenceValue("cutscene");
  director->GetReferenceValue("cutscene", held);
  EXPECT_FALSE(held);
  director->Play();
  // Reaches 1.4 again, the time at which the source was active in the first run.
  Frames(15, 0.1);
  EXPECT_FALSE(source->activeSelf());
}

// The clip covers [0.5, 1.5). The checks fall at 0.2 before it, at 0.7 inside it, and after its
// end, with a pause and resume in between.
TEST_F(TracksTest, AnAudioClipPlaysOnTheBoundSourceWhileInside) {
  Ref<Scenode> speaker = Scenode::Create("Speaker");
  auto* source = speaker->AddComponent<engine::AudioSource>();
  auto* track = timeline->CreateTrack<engine::AudioTrack>("Music");
  engine::TimelineClip* clip = track->CreateDefaultClip(0.5, 1.0);
  Ref<engine::AudioClip> sound = engine::Object::Create<engine::AudioClip>();
  static_cast<engine::AudioPlayableAsset*>(clip->asset.Get())->clip = sound;
  timeline->SetFixedDuration(3.0);
  director->SetGenericBinding(track, speaker.Get());
  director->Play();
  Frames(3, 0.1);
  EXPECT_FALSE(source->isPlaying());
  Frames(5, 0.1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip(), sound);
  director->Pause();
  // No frame runs between Pause and this check, so the source must fall silent at once.
  EXPECT_FALSE(source->isPlaying());
  director->Resume();
  // One frame after Resume, still inside the clip, before playback is checked again.
  Step(0.1);
  EXPECT_TRUE(source->isPlaying());
  Frames(10, 0.1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(TracksTest, AnAnimationClipIsSampledAtTheClipsLocalTime) {
  Ref<Scenode> actor = Scenode::Create("Actor");
  actor->AddComponent<engine::Animation>();
  Ref<engine::AnimationClip> walk = engine::Object::Create<engine::AnimationClip>();
  walk->SetCurve("", "localPosition.x", engine::AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 10.0f));
  auto* track = timeline->CreateTrack<engine::AnimationTrack>("Walk");
  engine::TimelineClip* clip = track->CreateDefaultClip(1.0, 2.0);
  // Shifts where sampling starts in the animation. Without it, time 1.5 would sample the curve at
  // 0.5 and give x = 2.5.
  clip->clipIn = 0.5;
  static_cast<engine::AnimationPlayableAsset*>(clip->asset.Get())->clip = walk;
  director->SetGenericBinding(track, actor.Get());
  // In manual mode the test sets the time and evaluates by hand, so the sampled time is exact.
  director->SetTimeUpdateMode(engine::DirectorUpdateMode::Manual);
  director->SetTime(1.5);  // local 0.5 + 0.5 clip-in = 1.0
  director->Evaluate();
  // The curve rises from 0 to 10 over 2 seconds, so local time 1.0 gives x = 5.
  EXPECT_NEAR(actor->localPosition().x, 5.0f, 1e-4);
  director->SetTime(0.5);  // before the clip: left as it was
  director->Evaluate();
  EXPECT_NEAR(actor->localPosition().x, 5.0f, 1e-4);
}

}  // namespace
}  // namespace vg::test
