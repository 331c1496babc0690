/*
 * Steps tweens through simulated frames and checks the values they write, the callbacks they fire
 * and when their handles turn inactive. A test builds a tween or sequence, sets its options before
 * the first frame, then moves time with Step or Advance and reads the result. The tweens write
 * into locals captured by reference or into scene objects, so those must outlive the frames being
 * stepped. The stepped tweens whose in-between values are checked use a linear ease, which makes
 * each expected number a plain fraction of the elapsed time.
 */
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTestSupport.h"

namespace vg::test {
namespace {

using engine::Ease;
using engine::Tween;
using engine::Tweens;

// Frames are at most a third of a second (the engine's maximum delta): longer spans are stepped
// in quarters.
class TweenTest : public UiTest {
 protected:
  // Takes quarter-second frames and then whatever is left: 0.6 runs as 0.25, 0.25 and 0.1. The
  // 1e-9 threshold keeps a rounding remainder from adding one more, almost empty frame.
  void Advance(double seconds) {
    for (; seconds > 1e-9; seconds -= 0.25) Step(std::min(0.25, seconds));
  }
};

TEST_F(TweenTest, SequenceTimelineAndKillWithoutCompletion) {
  float a = 0, b = 0, c = 0, d = 0;
  std::vector<std::string> events;
  // The handle is taken and returned by value, yet the ease set on the copy reaches the tween,
  // because handles refer to the tween rather than hold it. The ease is set before the tween goes
  // into the sequence.
  auto linear = [](Tween t) {
    t.SetEase(Ease::Linear);
    return t;
  };
  engine::Sequence seq = Tweens::Sequence();
  // Join starts its tween together with the one appended before it, while Insert places its tween
  // at an absolute time. Neither moves the point where the next Append begins.
  seq.Append(linear(Tweens::Float(0, 10, 1.0f, [&](float v) { a = v; })))             // 0 .. 1
      .Join(linear(Tweens::Float(0, 1, 0.5f, [&](float v) { b = v; })))               // 0 .. 0.5
      .AppendInterval(0.5f)                                                            // 1 .. 1.5
      .AppendCallback([&] { events.push_back("callback@" + std::to_string(engine::Time::time())); })
      .Append(linear(Tweens::Float(100, 200, 1.0f, [&](float v) { c = v; })))         // 1.5 .. 2.5
      .Insert(0.25f, linear(Tweens::Float(0, 4, 0.25f, [&](float v) { d = v; })));    // 0.25 .. 0.5
  seq.OnComplete([&] { events.push_back("complete"); }).OnKill([&] { events.push_back("kill"); });
  // 1 s for a, 0.5 s of interval and 1 s for c. The joined and inserted tweens both end by 0.5 s,
  // so they add nothing.
  EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);

  struct Row {
    float a, b, c, d;
  };
  // One row per 0.25 s step. Values of tweens not yet reached are untouched (0).
  const Row timeline[] = {
      {2.5f, 0.5f, 0, 0},     // 0.25
      {5, 1, 0, 4},           // 0.5
      {7.5f, 1, 0, 4},        // 0.75
      {10, 1, 0, 4},          // 1.0
      {10, 1, 0, 4},          // 1.25: interval
      {10, 1, 100, 4},        // 1.5: the callback, c starts
      {10, 1, 125, 4},        // 1.75
      {10, 1, 150, 4},        // 2.0
  };
  // The eight rows end at 2.0 s, half a second before the sequence does, so the kill below hits it
  // in mid-run. There c is halfway: 100 + 100 * 0.5 = 150.
  for (const Row& row : timeline) {
    Step(0.25);
    EXPECT_NEAR(a, row.a, 1e-4) << engine::Time::time();
    EXPECT_NEAR(b, row.b, 1e-4) << engine::Time::time();
    EXPECT_NEAR(c, row.c, 1e-4) << engine::Time::time();
    EXPECT_NEAR(d, row.d, 1e-4) << engine::Time::time();
  }
  ASSERT_EQ(events.size(), 1u);
  // std::to_string prints six decimals, so only the 14 characters up to the third decimal are
  // compared, which tolerates a tiny error in the summed time.
  EXPECT_EQ(events[0].substr(0, 14), "callback@1.500");
  seq.Kill();  // without completion: everything stays where it is
  // Longer than the 0.5 s that was left, so a sequence still running would have taken c to 200 and
  // reported completion.
  Advance(1.25);
  EXPECT_FLOAT_EQ(c, 150);
  EXPECT_EQ(events.back(), "kill");
  EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 0);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(Tweens::RunningCount(), 0);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEnd) {
  float value = 0;
  bool completed = false;
  Tween t = Tweens::Float(0, 10, 2.0f, [&](float v) { value = v; }).OnComplete([&] { completed = true; });
  Advance(0.5);
  // No frame is stepped between the kill and the checks: the end value is written and the
  // completion callback run inside the call.
  t.Kill(true);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(t.IsActive());
  t.SetEase(Ease::InQuad);  // ignored on a killed tween's handle
}

TEST_F(TweenTest, LoopsEasesAndDelays) {
  struct Case {
    const char* name;
    int loops;
    engine::LoopType type;
    float delay;
    std::vector<float> expected;  // after each 0.5 s step of a 0 -> 10 over 1 s linear tween
  };
  using L = engine::LoopType;
  // The yoyo row climbs to 10 at 1 s, then runs back through 5 at 1.5 s to 0 at 2 s. The
  // incremental row starts its second loop from 10 and ends at 20. Restart drops to 0 only between
  // loops; after the last one it stays at 10.
  const Case cases[] = {
      {"once", 1, L::Restart, 0, {5, 10, 10}},
      {"restart", 2, L::Restart, 0, {5, 0, 5, 10, 10}},  // at 1 s the second loop starts over
      {"yoyo", 2, L::Yoyo, 0, {5, 10, 5, 0, 0}},
      {"incremental", 2, L::Incremental, 0, {5, 10, 15, 20, 20}},
      {"delayed", 1, L::Restart, 0.5f, {0, 5, 10}},
  };
  for (const Case& c : cases) {
    float value = 0;
    Tween t = Tweens::Float(0, 10, 1.0f, [&](float v) { value = v; });
    t.SetEase(Ease::Linear).SetLoops(c.loops, c.type).SetDelay(c.delay);
    for (float expected : c.expected) {
      Advance(0.5);
      EXPECT_NEAR(value, expected, 1e-4) << c.name;
    }
    // The tween writes to a local of this loop body by reference, so it has to be finished before
    // the next case begins.
    EXPECT_FALSE(t.IsActive()) << c.name;
  }
  // OutQuad at one half is 1 - 0.5 * 0.5 = 0.75; InOutCubic is symmetric and passes through its
  // midpoint.
  EXPECT_NEAR(engine::EaseEvaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
  EXPECT_NEAR(engine::EaseEvaluate(Ease::InOutCubic, 0.5f), 0.5f, 1e-6);
  // The ends are compared exactly, not within a tolerance. The loop casts integers up to
  // InOutBounce, so an ease declared after that one would not be covered.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_EQ(engine::EaseEvaluate(static_cast<Ease>(e), 0), 0.0f) << e;
    EXPECT_EQ(engine::EaseEvaluate(static_cast<Ease>(e), 1), 1.0f) << e;
  }
}

TEST_F(TweenTest, TargetTweensDieWithTheirTargetAndByKillTarget) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  engine::RectTransform* rect = MakeRect(canvas->node(), "Panel", {0, 0}, {100, 100});
  Tween move = Tweens::AnchorPos(rect, {0, 200}, 1.0f).SetEase(Ease::Linear);
  Tween size = Tweens::SizeDelta(rect, {300, 100}, 1.0f).SetEase(Ease::Linear);
  Advance(0.5);
  EXPECT_NEAR(rect->anchoredPosition().y, 100, 1e-3);
  EXPECT_NEAR(rect->sizeDelta().x, 200, 1e-3);
  EXPECT_TRUE(Tweens::IsTweening(rect));
  // Returns how many tweens it killed on the target: the move and the resize, both still half a
  // second from their end.
  EXPECT_EQ(Tweens::Kill(rect), 2);
  EXPECT_FALSE(move.IsActive());

  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Mover");
  Tween rotate = Tweens::LocalRotate(node.Get(), {0, 0, 90}, 1.0f).SetEase(Ease::Linear);
  Advance(0.5);
  EXPECT_NEAR(node->localEulerAngles().z, 45, 1e-2);
  engine::Object::Destroy(node.Get());
  // Only about 0.7 s of the 1 s rotation has passed after these two frames, so the handle goes
  // inactive because the target is gone, not because time ran out.
  Step(0.1);
  Step(0.1);
  EXPECT_FALSE(rotate.IsActive());
}

TEST_F(TweenTest, RotateTurnsTheWorldAnglesUnderATurnedParent) {
  engine::Ref<engine::Scenode> parent = engine::Scenode::Create("Turntable");
  engine::Ref<engine::Scenode> child = engine::Scenode::Create("Arrow");
  child->SetParent(parent.Get());
  // The child keeps its local angle of 0, so turning the parent gives it a world angle of 30.
  // Halfway to 90 is then 30 + 60 / 2 = 60 in the world, or 30 locally.
  parent->SetLocalEulerAngles({0, 0, 30});
  Tween rotate = Tweens::Rotate(child.Get(), {0, 0, 90}, 1.0f).SetEase(Ease::Linear);
  Advance(0.5);
  EXPECT_NEAR(child->eulerAngles().z, 60, 1e-2);  // from the world 30 it started at
  EXPECT_NEAR(child->localEulerAngles().z, 30, 1e-2);
  Advance(0.6);
  EXPECT_NEAR(child->eulerAngles().z, 90, 1e-2);
  EXPECT_FALSE(rotate.IsActive());
  engine::Object::Destroy(parent.Get());
}

TEST_F(TweenTest, PathAndUnscaledTime) {
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Walker");
  // The route starts at the node's own position: 10 along x, then 10 up y, covered at 10 units a
  // second. After 1.5 s it has gone 15 units, which is the whole first leg and 5 of the second.
  Tween path = Tweens::Path(node.Get(), {{10, 0, 0}, {10, 10, 0}}, 2.0f).SetEase(Ease::Linear);
  Advance(0.5);
  EXPECT_NEAR(node->position().x, 5, 1e-3);  // a quarter of the 20-long path
  Advance(1.0);
  EXPECT_NEAR(node->position().x, 10, 1e-3);
  EXPECT_NEAR(node->position().y, 5, 1e-3);

  float scaled = 0, unscaled = 0;
  Tweens::Float(0, 1, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  // SetUpdate(true) makes this tween run on unscaled time, so it reaches half its length while a
  // time scale of 0 holds the other one still.
  Tweens::Float(0, 1, 1.0f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUpdate(true);
  engine::Time::SetTimeScale(0);
  Advance(0.5);
  EXPECT_FLOAT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTest, AudioFade) {
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Music");
  auto* source = node->AddComponent<engine::AudioSource>();
  source->SetClip(engine::Object::Create<engine::AudioClip>());
  source->Play();
  engine::Ref<engine::AudioMixer> mixer = engine::Object::Create<engine::AudioMixer>();
  mixer->m_ExposedParameters["MusicVolume"] = 0;
  Tweens::Volume(source, 0, 2.0f).SetEase(Ease::Linear).OnComplete([source] { source->Stop(); });
  Tweens::MixerFloat(mixer.Get(), "MusicVolume", engine::AudioMixer::kSilence, 2.0f).SetEase(Ease::Linear);
  // Tweening a parameter the mixer does not expose must not create it, as the failed GetFloat
  // below confirms.
  Tweens::MixerFloat(mixer.Get(), "NotExposed", 5, 1.0f);
  const float expectedVolume[] = {0.75f, 0.5f, 0.25f, 0.0f};
  for (float volume : expectedVolume) {
    Advance(0.5);
    EXPECT_NEAR(source->audibleVolume(), volume, 1e-4);
  }
  EXPECT_FALSE(source->isPlaying());
  float db = 1;
  ASSERT_TRUE(mixer->GetFloat("MusicVolume", db));
  EXPECT_FLOAT_EQ(db, -80);
  EXPECT_FALSE(mixer->GetFloat("NotExposed", db));
  // Clearing drops the value the tween wrote, and the parameter reads 0 again, as entered at the
  // start.
  EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
  mixer->GetFloat("MusicVolume", db);
  EXPECT_FLOAT_EQ(db, 0);
  // 20 * log10(0.5) is about -6.0206. Zero has no finite logarithm, so it maps to the -80 floor.
  EXPECT_FLOAT_EQ(engine::AudioMixer::LinearToDecibel(0.5f), -6.0206f);
  EXPECT_FLOAT_EQ(engine::AudioMixer::LinearToDecibel(0), -80);
  EXPECT_NEAR(engine::AudioMixer::DecibelToLinear(-6.0206f), 0.5f, 1e-4);
}

}  // namespace
}  // namespace vg::test
