// Camera shots on a timeline: the shot track's mixer lays its shots over the brain's pick while
// the play head is inside them (a shot easing in over the pick, two shots crossing by their
// weights) and gives the camera back to the pick outside them, when a shot's camera is gone and
// when the timeline stops.

#include <gtest/gtest.h>

#include "RigTest.h"
#include "engine/camerarig/LensrigShot.h"
#include "engine/timeline/PlayableDirector.h"

namespace vg::engine {
namespace {

class ShotTrackTest : public test::RigTest {
 protected:
  void SetUp() override {
    RigTest::SetUp();
    MakeVcam("Pick", 100, {0, 0, 0});
    shotA = MakeVcam("ShotA", 0, {10, 0, 0});
    shotB = MakeVcam("ShotB", 0, {20, 0, 0});
    timeline = Object::Create<TimelineAsset>();
    track = timeline->CreateTrack<LensrigTrack>("Cameras");
    // A eases in over the pick and out into B; B eases in from A.
    AddShot("a", 0.0, 2.0, 1.0, 1.0);
    AddShot("b", 1.0, 2.0, 1.0, 0.0);
    Ref<Scenode> node = Scenode::Create("Director");
    director = node->AddComponent<PlayableDirector>();
    director->SetPlayOnAwake(false);
    director->SetExtrapolationMode(DirectorWrapMode::None);
    director->SetPlayableAsset(Ref<PlayableAsset>(timeline));
    director->SetGenericBinding(track, brain);
    director->SetReferenceValue("a", shotA);
    director->SetReferenceValue("b", shotB);
  }

  void AddShot(const char* name, double start, double duration, double easeIn, double easeOut) {
    TimelineClip* clip = track->CreateDefaultClip(start, duration);
    static_cast<LensrigShot*>(clip->asset.Get())->VirtualCamera.exposedName = name;
    clip->easeInDuration = easeIn;
    clip->easeOutDuration = easeOut;
  }

  // Plays from the start and steps a quarter second at a time until the director's time is `t`.
  void PlayTo(double t) {
    director->Play();
    Step(0.25);  // the first frame evaluates at time 0
    while (director->time() < t - 1e-9) Step(0.25);
  }

  float CameraX() const { return cameraNode->position().x; }

  LensrigVirtualCamera* shotA = nullptr;
  LensrigVirtualCamera* shotB = nullptr;
  Ref<TimelineAsset> timeline;
  LensrigTrack* track = nullptr;
  PlayableDirector* director = nullptr;
};

TEST_F(ShotTrackTest, ShotsLieOverThePickByTheirWeightsAndGiveItBackWhenTheTimelineEnds) {
  struct Case {
    double time;
    float x;
  };
  // 0.5: A half in over the pick; 1.25 and 1.5: A crossing to B; 2.5: B alone.
  for (const Case& c : {Case{0.5, 5.0f}, Case{1.25, 12.5f}, Case{1.5, 15.0f}, Case{2.5, 20.0f}}) {
    director->Stop();
    PlayTo(c.time);
    EXPECT_NEAR(CameraX(), c.x, 1e-4f) << "at " << c.time;
    EXPECT_EQ(brain->ActiveVirtualCamera(), c.time < 1.0 ? static_cast<LensrigVirtualCameraBase*>(shotA) : shotB)
        << "at " << c.time;
  }
  while (director->state() == PlayState::Playing) Step(0.25);
  Step();
  EXPECT_NEAR(CameraX(), 0.0f, 1e-4f) << "after the timeline";
  EXPECT_EQ(brain->ActiveVirtualCamera()->node()->GetName(), "Pick");
}

TEST_F(ShotTrackTest, AShotWhoseCameraIsGoneGivesTheCameraBackToThePick) {
  PlayTo(2.5);
  ASSERT_NEAR(CameraX(), 20.0f, 1e-4f);
  Object::DestroyImmediate(shotB->node());
  Step(0.25);
  EXPECT_NEAR(CameraX(), 0.0f, 1e-4f);
  director->Stop();
  Step();
  EXPECT_NEAR(CameraX(), 0.0f, 1e-4f);
}

TEST_F(ShotTrackTest, AShotWithoutABoundBrainLeavesTheCameraToThePick) {
  director->SetGenericBinding(track, nullptr);
  PlayTo(1.5);
  EXPECT_NEAR(CameraX(), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace vg::engine
