// The director's playback: callbacks of clips over a pass, pause, resume, stop and jumps, the
// root speed, the wrap modes, a clip that holds the play head from its own stop callback, the
// stopped event, rebuilds and the time update modes.
#include <gtest/gtest.h>

#include <functional>

#include "engine/loop/Time.h"
#include "engine/timeline/TimelineTestSupport.h"

namespace vg::test {
namespace {

using engine::DirectorUpdateMode;
using engine::DirectorWrapMode;
using engine::PlayState;

class DirectorPlaybackTest : public TimelineTest {
 protected:
  // A [0, 1), B [1, 2), C [2.5, 3) on one track.
  void SetUp() override {
    TimelineTest::SetUp();
    track = timeline->CreateTrack<RecordingTrack>("Track");
    AddClip(*track, "A", 0.0, 1.0);
    AddClip(*track, "B", 1.0, 1.0);
    AddClip(*track, "C", 2.5, 0.5);
  }
  RecordingTrack* track = nullptr;
};

TEST_F(DirectorPlaybackTest, APassReportsEachClipInOrderAndEndsTheGraph) {
  director->SetExtrapolationMode(DirectorWrapMode::None);
  int stops = 0;
  director->stopped().Add([&](engine::PlayableDirector*) { ++stops; });
  director->Play();
  EXPECT_EQ(director->state(), PlayState::Playing);
  Frames(40, 0.1);

  const Journal expected = {"A:create", "B:create", "C:create", "A:start", "B:start",   "C:start",
                            "A:play",   "A:frame",  "A:pause",  "B:play",  "B:frame",   "B:pause",
                            "C:play",   "C:frame",  "C:pause",  "A:stop",  "B:stop",    "C:stop",
                            "A:destroy", "B:destroy", "C:destroy"};
  EXPECT_EQ(Folded(*journal), expected);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(director->state(), PlayState::Paused);
  EXPECT_DOUBLE_EQ(director->time(), 0.0);
  EXPECT_FALSE(director->playableGraph().IsValid());
}

TEST_F(DirectorPlaybackTest, PrepareFrameRunsBeforeEachProcessFrameOfAPlayingClip) {
  director->Play();
  Frames(5, 0.1);  // inside A the whole time
  RecordingBehaviour* a = ClipBehaviour(0, 0);
  RecordingBehaviour* b = ClipBehaviour(0, 1);
  EXPECT_EQ(a->prepared, 5);
  EXPECT_EQ(a->processed, 5);
  EXPECT_EQ(b->prepared + b->processed, 0);
}

// From inside B (time 1.5), one action and one frame of 0.1 s.
TEST_F(DirectorPlaybackTest, PauseResumeStopAndJumpsReenterTheirClip) {
  struct Case {
    const char* name;
    std::function<void(engine::PlayableDirector&)> act;
    Journal expected;
  };
  const std::vector<Case> cases = {
      {"pause then resume", [](auto& d) { d.Pause(); d.Resume(); }, {"B:pause", "B:play", "B:frame"}},
      {"pause, a frame, then play", [this](auto& d) { d.Pause(); Step(0.1); d.Play(); }, {"B:pause", "B:play", "B:frame"}},
      {"jump back into A", [](auto& d) { d.SetTime(0.5); }, {"B:pause", "A:play", "A:frame"}},
      {"jump back inside B and evaluate", [](auto& d) { d.SetTime(1.1); d.Evaluate(); }, {"B:frame"}},
      {"jump forward into the gap", [](auto& d) { d.SetTime(2.1); }, {"B:pause"}},
      {"stop then play (from the start, fresh behaviours)",
       [](auto& d) { d.Stop(); d.Play(); },
       {"B:pause", "A:stop", "B:stop", "C:stop", "A:destroy", "B:destroy", "C:destroy", "A:create", "B:create",
        "C:create", "A:start", "B:start", "C:start", "A:play", "A:frame"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    director->Stop();
    director->SetTime(1.4);
    director->Play();
    Step(0.1);
    ASSERT_EQ(journal->back(), "B:frame");
    const std::size_t mark = journal->size();
    c.act(*director);
    Step(0.1);
    EXPECT_EQ(Folded(*journal, mark), c.expected);
  }
}

TEST_F(DirectorPlaybackTest, SpeedZeroKeepsPlayingAndEvaluatingWhileTimeStandsStill) {
  director->Play();
  Frames(3, 0.1);
  const double held = director->time();
  engine::Playable root = director->playableGraph().GetRootPlayable(0);
  ASSERT_TRUE(root.IsValid());
  root.SetSpeed(0.0);
  const int mixerFrames = Mixer()->frames;
  const int clipFrames = ClipBehaviour(0, 0)->processed;
  const std::size_t mark = journal->size();
  Frames(6, 0.1);
  EXPECT_EQ(director->state(), PlayState::Playing);
  EXPECT_DOUBLE_EQ(director->time(), held);
  EXPECT_EQ(Mixer()->frames, mixerFrames + 6);
  EXPECT_EQ(ClipBehaviour(0, 0)->processed, clipFrames + 6);
  EXPECT_EQ(Folded(*journal, mark), (Journal{"A:frame"}));
  root.SetSpeed(1.0);
  Step(0.1);
  EXPECT_NEAR(director->time(), held + 0.1, 1e-9);
}

TEST_F(DirectorPlaybackTest, MixerWeightsFollowTheClipsAndTheirEases) {
  track->GetClips()[1]->easeInDuration = 0.5;  // B ramps in over [1, 1.5)
  director->Play();
  director->SetTime(0.5);
  director->Evaluate();
  EXPECT_EQ(Mixer()->weights, (std::vector<float>{1.0f, 0.0f, 0.0f}));
  director->SetTime(1.25);
  director->Evaluate();
  ASSERT_EQ(Mixer()->weights.size(), 3u);
  EXPECT_FLOAT_EQ(Mixer()->weights[1], 0.5f);
  EXPECT_FLOAT_EQ(Mixer()->weights[0], 0.0f);
  director->SetTime(2.2);
  director->Evaluate();
  EXPECT_EQ(Mixer()->weights, (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

// Frame by frame between clip edges the director only moves the playing clips: every frame the
// weights, the clips' local times and the playing set must still be what the clips say at that
// time, over ramps, a clip starting and ending inside another, a pause and a weight written by
// hand (put back at the next frame).
TEST_F(DirectorPlaybackTest, FrameByFrameTheWeightsLocalTimesAndPlayingClipsFollowTheClips) {
  auto* second = timeline->CreateTrack<RecordingTrack>("Second");
  engine::TimelineClip* d = AddClip(*second, "D", 0.2, 1.2);  // [0.2, 1.4), ramps of 0.4
  d->easeInDuration = d->easeOutDuration = 0.4;
  d->clipIn = 0.25;
  AddClip(*second, "E", 0.7, 0.3);  // [0.7, 1.0), inside D
  const std::vector<engine::TimelineClip*> clips = second->GetClips();
  director->Play();
  for (int frame = 0; frame < 34; ++frame) {
    SCOPED_TRACE(frame);
    if (frame == 10) director->Pause();
    if (frame == 12) director->Resume();
    if (frame == 26) director->playableGraph().GetRootPlayable(0).GetInput(1).SetInputWeight(1, 0.7f);  // E has ended
    Step(0.05);
    const double time = director->time();
    const engine::Playable mixer = director->playableGraph().GetRootPlayable(0).GetInput(1);
    for (int i = 0; i < 2; ++i) {
      const engine::TimelineClip& clip = *clips[static_cast<std::size_t>(i)];
      const bool inside = time >= clip.start && time < clip.end();
      EXPECT_FLOAT_EQ(mixer.GetInputWeight(i), inside ? clip.EvaluateWeight(time) : 0.0f) << clip.displayName;
      const bool playing = inside && director->state() == PlayState::Playing;
      EXPECT_EQ(mixer.GetInput(i).GetPlayState(), playing ? PlayState::Playing : PlayState::Paused)
          << clip.displayName;
      if (inside) EXPECT_DOUBLE_EQ(mixer.GetInput(i).GetTime(), clip.ToLocalTime(time)) << clip.displayName;
    }
    EXPECT_EQ(Mixer(1)->weights, (std::vector<float>{mixer.GetInputWeight(0), mixer.GetInputWeight(1)}));
  }
  Journal ofSecond;
  for (const std::string& entry : *journal) {
    if (entry[0] == 'D' || entry[0] == 'E') ofSecond.push_back(entry);
  }
  // D plays from 0.2, E from 0.7 to 1.0 (after D, each frame); the pause stops D and the resume
  // starts it again.
  const Journal folded = Folded(ofSecond);
  const Journal head(folded.begin(), folded.begin() + std::min<std::ptrdiff_t>(10, std::ssize(folded)));
  EXPECT_EQ(head, (Journal{"D:create", "E:create", "D:start", "E:start", "D:play", "D:frame", "D:pause", "D:play",
                           "D:frame", "E:play"}));
  const Journal tail(folded.end() - std::min<std::ptrdiff_t>(5, std::ssize(folded)), folded.end());
  EXPECT_EQ(tail, (Journal{"D:frame", "E:frame", "E:pause", "D:frame", "D:pause"}));
}

TEST_F(DirectorPlaybackTest, HoldStaysAtTheEndWithTheLastClipPlaying) {
  director->SetExtrapolationMode(DirectorWrapMode::Hold);
  director->Play();
  Frames(40, 0.1);
  EXPECT_EQ(director->state(), PlayState::Playing);
  EXPECT_DOUBLE_EQ(director->time(), 3.0);
  const int frames = ClipBehaviour(0, 2)->processed;
  Frames(3, 0.1);
  EXPECT_EQ(ClipBehaviour(0, 2)->processed, frames + 3);
  EXPECT_EQ(journal->back(), "C:frame");
}

TEST_F(DirectorPlaybackTest, ALoopWrapIsANewPassThatReentersTheFirstClip) {
  director->SetExtrapolationMode(DirectorWrapMode::Loop);
  director->Play();
  Frames(29, 0.1);  // up to 2.8, inside C
  const std::size_t mark = journal->size();
  Frames(3, 0.1);  // 2.9, 3.0 and 3.1: wrapped to 0.1
  EXPECT_EQ(Folded(*journal, mark), (Journal{"C:frame", "C:pause", "A:play", "A:frame"}));
  EXPECT_NEAR(director->time(), 0.1, 1e-6);
  EXPECT_EQ(director->state(), PlayState::Playing);
}

TEST_F(DirectorPlaybackTest, AClipCoveringTheWholeTimelineStillRestartsOnAWrap) {
  auto* whole = timeline->CreateTrack<RecordingTrack>("Whole");
  AddClip(*whole, "W", 0.0, 3.0);
  director->SetExtrapolationMode(DirectorWrapMode::Loop);
  director->Play();
  Frames(29, 0.1);
  journal->clear();
  Frames(3, 0.1);
  const Journal folded = Folded(*journal);
  const auto pause = std::find(folded.begin(), folded.end(), "W:pause");
  ASSERT_NE(pause, folded.end());
  EXPECT_NE(std::find(pause, folded.end(), "W:play"), folded.end());
}

// Like a loop section: when the clip stops while it is not cancelled, its stop callback sets the
// director's time back to the clip's start and evaluates at once.
struct HoldingBehaviour : RecordingBehaviour {
  std::shared_ptr<bool> cancelled;
  engine::PlayableDirector* director = nullptr;
  double loopStart = 0.0;
  void OnPlayableCreate(const engine::Playable& playable) override {
    director = dynamic_cast<engine::PlayableDirector*>(playable.GetGraph().GetResolver());
  }
  void OnBehaviourPause(const engine::Playable& playable, const engine::FrameData& info) override {
    RecordingBehaviour::OnBehaviourPause(playable, info);
    if (*cancelled || director == nullptr) return;
    director->SetTime(loopStart);
    director->Evaluate();
  }
};
class HoldingClip : public engine::ClipAssetOf<HoldingBehaviour> {};
class HoldingTrack : public engine::TrackAssetOf<engine::Scenode, HoldingClip> {};

TEST_F(DirectorPlaybackTest, AStopCallbackThatSetsTheTimeBackHoldsThePlayHeadUntilCancelled) {
  auto cancelled = std::make_shared<bool>(false);
  auto* loops = timeline->CreateTrack<HoldingTrack>("Loop");
  engine::TimelineClip* clip = loops->CreateDefaultClip(1.0, 0.5);  // L [1, 1.5)
  auto& holding = static_cast<HoldingClip*>(clip->asset.Get())->behaviour;
  holding.name = "L";
  holding.journal = journal;
  holding.cancelled = cancelled;
  holding.loopStart = 1.0;
  // A track after the loop's, with a clip from the loop's end: the evaluation the loop
  // interrupted must not reach it.
  AddClip(*timeline->CreateTrack<RecordingTrack>("After"), "D", 1.5, 1.0);
  director->SetExtrapolationMode(DirectorWrapMode::None);
  director->Play();
  Frames(50, 0.1);  // five seconds: the timeline would have ended
  EXPECT_EQ(director->state(), PlayState::Playing);
  EXPECT_GE(director->time(), 1.0);
  EXPECT_LT(director->time(), 1.5);
  const Journal folded = Folded(*journal);
  EXPECT_EQ(std::find(folded.begin(), folded.end(), "C:play"), folded.end());
  EXPECT_EQ(std::find(folded.begin(), folded.end(), "D:play"), folded.end());
  // Each wrap back: the clip stops and its callback's evaluation (of the whole graph: B's frame
  // comes first) starts it again at the loop start; the interrupted evaluation goes no further.
  const auto firstBack = std::find(folded.begin(), folded.end(), "L:pause");
  ASSERT_NE(firstBack, folded.end());
  ASSERT_GE(std::distance(firstBack, folded.end()), 4);
  EXPECT_EQ(Journal(firstBack, firstBack + 4), (Journal{"L:pause", "B:frame", "L:play", "L:frame"}));
  EXPECT_GE(std::count(journal->begin(), journal->end(), "L:play"), 8);

  *cancelled = true;
  Frames(20, 0.1);
  const Journal after = Folded(*journal);
  EXPECT_NE(std::find(after.begin(), after.end(), "C:play"), after.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "D:play"), after.end());
  EXPECT_EQ(director->state(), PlayState::Paused);  // went on to the end and stopped
}

TEST_F(DirectorPlaybackTest, TheStoppedEventFiresOncePerStop) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"wrap None reaching the end",
       [this] {
         director->SetExtrapolationMode(DirectorWrapMode::None);
         director->Play();
         Frames(40, 0.1);
       }},
      {"Stop twice", [this] { director->Play(); Step(0.1); director->Stop(); director->Stop(); }},
      {"Stop from inside the stopped event",
       [this] {
         director->stopped().Add([](engine::PlayableDirector* d) { d->Stop(); });
         director->Play();
         Step(0.1);
         director->Stop();
       }},
      {"destroying a playing director", [this] { director->Play(); Step(0.1); engine::Object::DestroyImmediate(director); }},
      {"Stop without playing", [this] { director->Stop(); director->Play(); director->Stop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    director = directorNode->AddComponent<engine::PlayableDirector>();
    director->SetPlayableAsset(engine::Ref<engine::PlayableAsset>(timeline));
    int stops = 0;
    director->stopped().Add([&](engine::PlayableDirector*) { ++stops; });
    c.run();
    Frames(2, 0.1);
    EXPECT_EQ(stops, 1);
  }
}

TEST_F(DirectorPlaybackTest, ARebuiltGraphHasFreshBehavioursAndKeepsPlaying) {
  director->Play();
  Frames(3, 0.1);
  RecordingBehaviour* before = ClipBehaviour(0, 0);
  const double time = director->time();
  director->playableGraph().GetRootPlayable(0).SetSpeed(0.5);
  journal->clear();
  director->RebuildGraph();
  Step(0.2);
  RecordingBehaviour* after = ClipBehaviour(0, 0);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->processed, 1);
  EXPECT_EQ(Folded(*journal), (Journal{"A:pause", "A:stop", "B:stop", "C:stop", "A:destroy", "B:destroy", "C:destroy",
                                       "A:create", "B:create", "C:create", "A:start", "B:start", "C:start", "A:play",
                                       "A:frame"}));
  EXPECT_NEAR(director->time(), time + 0.1, 1e-9);  // the speed survived the rebuild
  EXPECT_EQ(director->state(), PlayState::Playing);
}

TEST_F(DirectorPlaybackTest, TimeUpdateModesAdvanceByTheirClock) {
  struct Case {
    DirectorUpdateMode mode;
    double expected;  // after 5 frames of 0.1 s at time scale 0.5
  };
  for (const Case& c : {Case{DirectorUpdateMode::GameTime, 0.25}, Case{DirectorUpdateMode::UnscaledGameTime, 0.5},
                        Case{DirectorUpdateMode::Manual, 0.0}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    director->Stop();
    director->SetTimeUpdateMode(c.mode);
    engine::Time::SetTimeScale(0.5f);
    director->Play();
    Step(0.1);  // the first frame evaluates where it was played
    Frames(5, 0.1);
    EXPECT_NEAR(director->time(), c.expected, 1e-6);
  }
  // Manual directors move by SetTime and Evaluate only.
  const std::size_t mark = journal->size();
  director->SetTime(1.5);
  director->Evaluate();
  EXPECT_EQ(Folded(*journal, mark), (Journal{"B:play", "B:frame"}));
}

TEST_F(DirectorPlaybackTest, PlayingWithoutATimelineLogsAndStaysStopped) {
  director->SetPlayableAsset(nullptr);
  logs->Clear();
  director->Play();
  Step(0.1);
  EXPECT_EQ(director->state(), PlayState::Paused);
  EXPECT_FALSE(director->playableGraph().IsValid());
  EXPECT_TRUE(logs->Contains("no asset to play"));
}

}  // namespace
}  // namespace vg::test
