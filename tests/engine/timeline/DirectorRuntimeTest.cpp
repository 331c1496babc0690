// The playing directors are kept per runtime: a second runtime advances its own directors and
// leaves the first runtime's alone.
#include "engine/timeline/DirectorRuntime.h"

#include <gtest/gtest.h>

#include "engine/timeline/TimelineTestSupport.h"

namespace vg::test {
namespace {

class DirectorRuntimeTest : public TimelineTest {};

TEST_F(DirectorRuntimeTest, EachRuntimeAdvancesOnlyItsOwnDirectors) {
  RecordingTrack* track = timeline->CreateTrack<RecordingTrack>("Track");
  AddClip(*track, "A", 0.0, 5.0);
  director->SetGenericBinding(track, directorNode.Get());
  director->Play();
  Frames(3, 0.1);
  const double here = director->time();
  ASSERT_GT(here, 0.0);
  {
    // Becomes the current runtime while it lives, so the count below is 0 although the fixture's
    // director is still playing.
    engine::Runtime second;
    EXPECT_EQ(engine::DirectorRuntime::Current().DirectorCount(), 0);
    engine::Ref<engine::TimelineAsset> otherTimeline = engine::Object::Create<engine::TimelineAsset>();
    // This timeline has no clips, so the fixed duration gives it a length to play through.
    otherTimeline->SetFixedDuration(5.0);
    engine::Ref<engine::Scenode> otherNode = engine::Scenode::Create("Other Director");
    auto* other = otherNode->AddComponent<engine::PlayableDirector>();
    other->SetPlayOnAwake(false);
    other->SetPlayableAsset(engine::Ref<engine::PlayableAsset>(otherTimeline));
    other->Play();
    EXPECT_EQ(engine::DirectorRuntime::Current().DirectorCount(), 1);
    for (int i = 0; i < 5; ++i) {
      // The clock is the fixture's, but only the second runtime runs a frame, so the first
      // director sees no update.
      clock.Advance(0.1);
      second.RunFrame();
    }
    // The first frame evaluates at the start time, so five frames reach about 0.4; the bound
    // leaves room for rounding.
    EXPECT_GT(other->time(), 0.3);
    EXPECT_EQ(director->time(), here) << "the first runtime's director stood still";
  }
  // With the second runtime gone, the first is current again and still holds its one director.
  EXPECT_EQ(engine::DirectorRuntime::Current().DirectorCount(), 1);
  Step(0.1);
  EXPECT_GT(director->time(), here) << "and goes on in its own runtime";
  // A single unbroken run: the second runtime caused no pause, stop or rebuild of A.
  EXPECT_EQ(Folded(*journal), (Journal{"A:create", "A:start", "A:play", "A:frame"}));
}

}  // namespace
}  // namespace vg::test
