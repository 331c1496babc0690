// The rig's input axis and its recentering: speed modes, range and wrap, providers by index, and
// that both come out the same at 30 and at 60 frames a second.

#include "engine/camerarig/AxisState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

using Mode = AxisState::SpeedMode;

// Runs `seconds` of frames at `fps`; `input(t)` gives the input at the frame starting at t.
float Drive(AxisState& axis, double seconds, int fps, const std::function<float(double)>& input) {
  const int frames = static_cast<int>(std::lround(seconds * fps));
  const float dt = 1.0f / static_cast<float>(fps);
  for (int i = 0; i < frames; ++i) {
    axis.m_InputAxisValue = input(static_cast<double>(i) / fps);
    axis.Update(dt);
  }
  return axis.Value;
}

class FixedProvider final : public IInputAxisProvider {
 public:
  float GetAxisValue(int axis) override { return static_cast<float>(axis) * 0.5f; }
};

class ProviderBehaviour final : public Behaviour, public IInputAxisProvider {
 public:
  float GetAxisValue(int axis) override { return axis == 1 ? 2.0f : 0.0f; }
};

class AxisStateTest : public test::EngineTest {};

TEST_F(AxisStateTest, UpdateMovesByGainOrSpeedWithinTheRange) {
  struct Case {
    const char* what;
    Mode mode;
    float minValue, maxValue;
    bool wrap, invert;
    float start, gain, input;
    int fps, frames;
    float expected;
    bool speedSpent;  // pushing against an end stops the speed
  } cases[] = {
      {"max speed: units a second", Mode::MaxSpeed, -1000, 1000, false, false, 0, 10, 1, 30, 30, 10, false},
      {"max speed at 60 fps", Mode::MaxSpeed, -1000, 1000, false, false, 0, 10, 1, 60, 60, 10, false},
      {"gain: a displacement per frame", Mode::InputValueGain, -1000, 1000, false, false, 0, 10, 1.5f, 30, 1, 15, false},
      {"gain does not scale with the frame time", Mode::InputValueGain, -1000, 1000, false, false, 0, 10, 1.5f, 60, 1, 15, false},
      {"inverted input", Mode::InputValueGain, -1000, 1000, false, true, 0, 10, 1.5f, 30, 1, -15, false},
      {"clamped at the top", Mode::InputValueGain, 10, 80, false, false, 75, 10, 1, 30, 1, 80, true},
      {"clamped at the bottom", Mode::MaxSpeed, 10, 80, false, true, 12, 100, 1, 30, 5, 10, true},
      {"past 180 wraps to -180", Mode::InputValueGain, -180, 180, true, false, 175, 10, 1.5f, 30, 1, -170, false},
      {"below -180 wraps to 180", Mode::InputValueGain, -180, 180, true, false, -175, 10, -1, 30, 1, 175, false},
      {"exactly 180 is -180", Mode::InputValueGain, -180, 180, true, false, 170, 10, 1, 30, 1, -180, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxisState axis(c.minValue, c.maxValue, c.wrap, false, c.gain, 0, 0, "", c.invert);
    axis.m_SpeedMode = c.mode;
    axis.Value = c.start;
    Drive(axis, static_cast<double>(c.frames) / c.fps, c.fps, [&](double) { return c.input; });
    EXPECT_NEAR(axis.Value, c.expected, 1e-3f);
    if (c.speedSpent) {
      EXPECT_EQ(axis.CurrentSpeed(), 0.0f);
    }
  }
}

TEST_F(AxisStateTest, AccelerationAndDecelerationEndAtTheSameValueAtThirtyAndSixtyFps) {
  struct Case {
    const char* what;
    Mode mode;
    std::function<float(double t, int fps)> input;
  } cases[] = {
      {"held full input, then released", Mode::MaxSpeed, [](double t, int) { return t < 0.5 ? 1.0f : 0.0f; }},
      {"reversed half way", Mode::MaxSpeed, [](double t, int) { return t < 0.5 ? 1.0f : -0.5f; }},
      // A finger moving 30 units a second gives 30 * frame time per frame.
      {"a drag, then let go", Mode::InputValueGain, [](double t, int fps) { return t < 0.5 ? 30.0f / fps : 0.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float ends[2];
    const int rates[2] = {30, 60};
    for (int r = 0; r < 2; ++r) {
      AxisState axis(-1000, 1000, false, false, c.mode == Mode::MaxSpeed ? 10.0f : 1.0f, 0.3f, 0.8f, "", false);
      axis.m_SpeedMode = c.mode;
      ends[r] = Drive(axis, 1.5, rates[r], [&](double t) { return c.input(t, rates[r]); });
    }
    EXPECT_GT(std::fabs(ends[0]), 1.0f);  // it did move
    EXPECT_NEAR(ends[0], ends[1], 1e-4f);
  }
}

TEST_F(AxisStateTest, DecelerationKeepsMovingAfterTheInputStopsUntilResetStopsIt) {
  AxisState axis(-1000, 1000, false, false, 10, 0, 2, "", false);
  axis.m_InputAxisValue = 1;
  axis.Update(0.1f);
  EXPECT_NEAR(axis.Value, 1.0f, 1e-5f);
  axis.m_InputAxisValue = 0;
  axis.Update(0.1f);
  const float gliding = axis.Value;
  EXPECT_GT(gliding, 1.5f);  // slows down over two seconds
  axis.Reset();
  EXPECT_EQ(axis.m_InputAxisValue, 0.0f);
  EXPECT_FALSE(axis.Update(0.1f));
  EXPECT_EQ(axis.Value, gliding);
}

TEST_F(AxisStateTest, ProvidersAreAskedByIndexAndHeldWeakly) {
  auto provider = std::make_shared<FixedProvider>();
  AxisState axis(-1000, 1000, false, false, 10, 0, 0, "", false);
  axis.m_SpeedMode = Mode::InputValueGain;
  axis.SetInputAxisProvider(3, provider);
  EXPECT_TRUE(axis.Update(1.0f / 30));
  EXPECT_FLOAT_EQ(axis.m_InputAxisValue, 1.5f);
  EXPECT_FLOAT_EQ(axis.Value, 15.0f);
  provider.reset();
  EXPECT_FALSE(axis.HasInputProvider());
  axis.m_InputAxisValue = 0;
  EXPECT_FALSE(axis.Update(1.0f / 30));  // a gone provider is not asked

  Ref<Scenode> node = Scenode::Create("provider");
  auto* behaviour = node->AddComponent<ProviderBehaviour>();
  axis.SetInputAxisProvider(1, behaviour);
  axis.Update(1.0f / 30);
  EXPECT_FLOAT_EQ(axis.m_InputAxisValue, 2.0f);
  Object::DestroyImmediate(node.Get());
  EXPECT_FALSE(axis.HasInputProvider());
  axis.m_InputAxisValue = 0;
  EXPECT_FALSE(axis.Update(1.0f / 30));

  FixedProvider plain;  // not an engine object: it cannot be held weakly by pointer
  axis.SetInputAxisProvider(0, &plain);
  EXPECT_FALSE(axis.HasInputProvider());
  EXPECT_EQ(logs->Count("must be given as a shared_ptr"), 1);
}

TEST_F(AxisStateTest, ValidatePutsBadDataRight) {
  AxisState axis(90, -90, false, false, -5, -1, std::nanf(""), "", false);
  axis.Value = 120;
  axis.Validate();
  EXPECT_EQ(axis.m_MinValue, -90.0f);
  EXPECT_EQ(axis.m_MaxValue, 90.0f);
  EXPECT_EQ(axis.m_MaxSpeed, 0.0f);
  EXPECT_EQ(axis.m_AccelTime, 0.0f);
  EXPECT_EQ(axis.m_DecelTime, 0.0f);
  EXPECT_EQ(axis.Value, 90.0f);
  EXPECT_EQ(logs->Count("invalid axis settings"), 1);

  AxisState locked(90, -90, false, true, 1, 0, 0, "", false);
  locked.Validate();
  EXPECT_EQ(locked.m_MinValue, 90.0f);  // the owner's range stays
}

// Recentering.

// The signed distance travelled over the frames of a recentering: the short way round for a
// wrapping axis.
struct Travel {
  float total = 0;
  bool oneWay = true;
};
Travel Recenter(AxisState& axis, Recentering& recentering, float target, double seconds, int fps) {
  Travel travel;
  const int frames = static_cast<int>(std::lround(seconds * fps));
  for (int i = 0; i < frames; ++i) {
    const float before = axis.Value;
    recentering.DoRecentering(axis, 1.0f / static_cast<float>(fps), target);
    const float step = axis.m_Wrap ? Mathf::DeltaAngle(before, axis.Value) : axis.Value - before;
    if (travel.total * step < 0) travel.oneWay = false;
    travel.total += step;
  }
  return travel;
}

TEST_F(AxisStateTest, RecenteringOfAWrappingAxisTakesTheShortWayRound) {
  struct Case {
    const char* what;
    bool wrap;
    float travelled;
  } cases[] = {
      {"wrapping: 20 degrees through 180", true, 20},
      {"not wrapping: back across 0", false, -340},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxisState axis(-180, 180, c.wrap, false, 10, 0, 0, "", false);
    axis.Value = 170;
    Recentering recentering(true, 0, 0.2f);
    recentering.RecenterNow();
    const Travel travel = Recenter(axis, recentering, -170, 2.0, 60);
    EXPECT_NEAR(travel.total, c.travelled, 1e-3f);
    EXPECT_TRUE(travel.oneWay);
    EXPECT_NEAR(axis.Value, -170.0f, 1e-3f);
  }
}

TEST_F(AxisStateTest, RecenteringEndsAtTheSameValueAtThirtyAndSixtyFps) {
  // The wait of 0.46 s ends inside a frame at either rate.
  float ends[2];
  const int rates[2] = {30, 60};
  for (int r = 0; r < 2; ++r) {
    AxisState axis(-1000, 1000, false, false, 10, 0, 0, "", false);
    Recentering recentering(true, 0.46f, 0.3f);
    Recenter(axis, recentering, 50, 0.8, rates[r]);
    ends[r] = axis.Value;
  }
  EXPECT_GT(ends[0], 10.0f);
  EXPECT_LT(ends[0], 49.0f);  // still on its way, where a difference would show
  EXPECT_NEAR(ends[0], ends[1], 1e-4f);
}

TEST_F(AxisStateTest, RecenteringWaitsForIdleInputUnlessToldToStartNow) {
  AxisState axis(-1000, 1000, false, false, 10, 0, 0, "", false);
  Recentering recentering(true, 1.0f, 0.2f);
  Recenter(axis, recentering, 50, 0.5, 30);
  axis.m_InputAxisValue = 1;  // input restarts the wait
  recentering.DoRecentering(axis, 1.0f / 30, 50);
  axis.m_InputAxisValue = 0;
  Recenter(axis, recentering, 50, 0.9, 30);
  EXPECT_EQ(axis.Value, 0.0f);
  EXPECT_FALSE(recentering.IsRecentering());
  Recenter(axis, recentering, 50, 0.2, 30);
  EXPECT_GT(axis.Value, 0.0f);

  AxisState now(-1000, 1000, false, false, 10, 0, 0, "", false);
  Recentering eager(true, 10.0f, 0.2f);
  eager.RecenterNow();
  Recenter(now, eager, 50, 1.0 / 30, 30);
  EXPECT_GT(now.Value, 0.0f);

  AxisState idle(-1000, 1000, false, false, 10, 0, 0, "", false);
  Recentering disabled(false, 0.0f, 0.2f);
  disabled.RecenterNow();
  Recenter(idle, disabled, 50, 1.0, 30);
  EXPECT_EQ(idle.Value, 0.0f);
}

TEST_F(AxisStateTest, ARecenteringTimeUnderAMillisecondJumps) {
  AxisState axis(-180, 180, true, false, 10, 0, 0, "", false);
  axis.Value = 170;
  Recentering recentering(true, 0, 0.0005f);
  recentering.RecenterNow();
  recentering.DoRecentering(axis, 1.0f / 60, -170);
  EXPECT_FLOAT_EQ(axis.Value, -170.0f);
}

TEST_F(AxisStateTest, CancellingResetsTheApproachVelocity) {
  // After a cancel, a new recentering from where the old one stopped moves exactly like a fresh
  // one; with the old velocity kept it would run ahead.
  AxisState axis(-1000, 1000, false, false, 10, 0, 0, "", false);
  Recentering recentering(true, 0, 0.5f);
  recentering.RecenterNow();
  Recenter(axis, recentering, 100, 0.2, 60);
  recentering.CancelRecentering();
  recentering.RecenterNow();

  AxisState fresh = axis;
  Recentering restarted(true, 0, 0.5f);
  restarted.RecenterNow();
  Recenter(axis, recentering, 100, 0.2, 60);
  Recenter(fresh, restarted, 100, 0.2, 60);
  EXPECT_FLOAT_EQ(axis.Value, fresh.Value);
}

// An axis still coasting on its deceleration when its recentering's wait ends: stepped together,
// the coasting stops where the wait ends and the pose is the same at 30 and at 60 frames a second
// (stepping the two one after the other would pull against each other by frame).
TEST_F(AxisStateTest, AnAxisAndItsRecenteringSteppedTogetherAreTheSameAtAnyFrameRate) {
  const auto run = [](int fps) {
    AxisState axis(-1000, 1000, false, false, 90, 0, 0.6f, "", false);
    Recentering recentering(true, 0.3f, 0.4f);
    const float dt = 1.0f / static_cast<float>(fps);
    std::vector<float> values;
    for (int frame = 1; frame <= 2 * fps; ++frame) {
      axis.m_InputAxisValue = frame <= fps / 2 ? 1.0f : 0.0f;  // half a second of input
      recentering.UpdateAxis(axis, dt, 0.0f);
      if (frame % (fps / 10) == 0) values.push_back(axis.Value);
    }
    return values;
  };
  const std::vector<float> at30 = run(30);
  const std::vector<float> at60 = run(60);
  ASSERT_EQ(at30.size(), at60.size());
  for (std::size_t i = 0; i < at30.size(); ++i) EXPECT_NEAR(at30[i], at60[i], 1e-3f) << "at " << (i + 1) * 0.1 << " s";
  EXPECT_NEAR(at30[4], 45.0f, 1e-3f) << "half a second at 90 a second";
  EXPECT_GT(at30[5], at30[4]) << "coasting on after the input stopped";
  EXPECT_LT(at30.back(), 5.0f) << "then recentered";
}

}  // namespace
}  // namespace vg::engine
