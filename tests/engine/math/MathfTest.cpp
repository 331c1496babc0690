/*
 * Pins down the scalar helpers of Mathf at their awkward inputs: ties, wrap points, values beyond
 * the int range, NaN, equal ends and a zero time step. Many of the tests run a table through one
 * or two functions and print the input of a failing row. Two kinds of state need care: the
 * floating-point rounding mode, which one test changes and puts back, and the velocity that
 * SmoothDamp updates and expects again on the next call.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

namespace vg::engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST(MathfTest, RoundGoesToEvenOnTies) {
  struct Case { float value; float expected; };
  // Two cases catch rounding done as floor(value + 0.5). 0.49999997 is the float just below 0.5,
  // and adding 0.5 to it gives 1 in float. 8388609 is 2^23 + 1, where floats have no fraction bits
  // left, so adding 0.5 would move it to 8388610.
  const Case cases[] = {
      {0.5f, 0.0f},   {1.5f, 2.0f},   {2.5f, 2.0f},     {3.5f, 4.0f},   {-0.5f, 0.0f},
      {-1.5f, -2.0f}, {-2.5f, -2.0f}, {0.49999997f, 0.0f}, {2.5001f, 3.0f}, {-2.6f, -3.0f},
      {8388609.0f, 8388609.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::Round(c.value), c.expected) << c.value;
    EXPECT_EQ(Mathf::RoundToInt(c.value), static_cast<int>(c.expected)) << c.value;
  }
}

TEST(MathfTest, RoundIgnoresTheFloatingPointRoundingMode) {
  const int previous = std::fegetround();
  // A rounding that follows the current mode would now give 3 for 2.5 and -1 for -1.5.
  std::fesetround(FE_UPWARD);
  const float up = Mathf::Round(2.5f);
  const float down = Mathf::Round(-1.5f);
  // The mode belongs to the whole thread, so it is put back before the checks run and before later
  // tests can inherit it.
  std::fesetround(previous);
  EXPECT_EQ(up, 2.0f);
  EXPECT_EQ(down, -2.0f);
}

TEST(MathfTest, FloatToIntConversionsFloorCeilAndSaturate) {
  struct Case { float value; int floor; int ceil; int round; };
  // A plain cast of 1e20, infinity or NaN to int is undefined behaviour in C++, so the functions
  // must handle these first: too large goes to the nearest int limit, NaN to 0. For -1.5 the round
  // is -2 because the tie goes to even.
  const Case cases[] = {
      {-1.5f, -2, -1, -2},
      {1.2f, 1, 2, 1},
      {-0.2f, -1, 0, 0},
      {1e20f, kIntMax, kIntMax, kIntMax},
      {-1e20f, kIntMin, kIntMin, kIntMin},
      {std::numeric_limits<float>::infinity(), kIntMax, kIntMax, kIntMax},
      {kNaN, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor) << c.value;
    EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil) << c.value;
    EXPECT_EQ(Mathf::RoundToInt(c.value), c.round) << c.value;
  }
}

TEST(MathfTest, RepeatWrapsIntoLength) {
  struct Case { float t; float length; float expected; };
  // The result keeps the sign of the length: -1 with length 3 gives 2, where std::fmod would give
  // -1. The length itself is excluded, so 3 wraps to 0, and a zero length yields 0 instead of NaN.
  const Case cases[] = {
      {5.0f, 3.0f, 2.0f}, {-1.0f, 3.0f, 2.0f}, {3.0f, 3.0f, 0.0f},
      {-0.5f, 1.0f, 0.5f}, {725.0f, 360.0f, 5.0f}, {2.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.expected, 1e-5f) << c.t << " % " << c.length;
  }
}

TEST(MathfTest, PingPongBouncesBetweenZeroAndLength) {
  struct Case { float t; float expected; };
  // With length 2 the pattern repeats every 4: 3 is one past the top and comes back to 1, 6.5 is
  // 2.5 into its period and gives 1.5, and -1 mirrors to 1.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {5, 1}, {-1, 1}, {6.5f, 1.5f}};
  for (const Case& c : cases) EXPECT_NEAR(Mathf::PingPong(c.t, 2.0f), c.expected, 1e-5f) << c.t;
}

TEST(MathfTest, DeltaAngleIsTheShortestSignedTurn) {
  struct Case { float current; float target; float expected; };
  // Results lie above -180 and go up to 180 inclusive, so a half turn is +180 whether the target
  // is 180 or -180. From 180 to -170 the raw difference is -350, and adding a full turn leaves 10.
  const Case cases[] = {
      {0, 90, 90},   {0, 270, -90}, {350, 10, 20}, {10, 350, -20},  {0, 180, 180},
      {0, -180, 180}, {720, 0, 0},  {1080, 90, 90}, {-45, 45, 90}, {180, -170, 10},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f)
        << c.current << " -> " << c.target;
  }
  // The turn is +20, so halfway is 350 + 10. The result is not wrapped, hence 360 and not 0.
  EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
  EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f, 1e-4f);  // t is clamped
}

TEST(MathfTest, SignOfZeroIsPositive) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  // -0.0 compares equal to 0, so it counts as positive; reading the sign bit, as std::copysign
  // does, would give -1.
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
}

TEST(MathfTest, PowersOfTwo) {
  struct Case { int value; int next; bool isPower; };
  // 2^30 is the largest power of two an int holds, so anything above it has no next power and
  // gives 0. The minimum int has a single bit set but is negative, so a test on bits alone would
  // wrongly accept it.
  const Case cases[] = {
      {0, 0, false},        {1, 1, true},           {2, 2, true},      {3, 4, false},
      {5, 8, false},        {1024, 1024, true},     {1025, 2048, false}, {-5, 0, false},
      {1 << 30, 1 << 30, true}, {(1 << 30) + 1, 0, false}, {kIntMin, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
    EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower) << c.value;
  }
}

TEST(MathfTest, InterpolationClampsWhereTheNameSaysSo) {
  EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 1.5f), 20.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
  EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
  EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);  // equal ends: no NaN
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);  // no overshoot
  EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
}

TEST(MathfTest, ApproximatelyIsRelative) {
  // The allowance grows with the values: 0.5 passes at a million, while 0.0001 fails at 1. Around
  // 0 a purely relative allowance shrinks to nothing, so Epsilon passes only through a tiny fixed
  // one, which 1e-30 already exceeds.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(MathfTest, SmoothDampSettlesOnTargetWithoutOvershoot) {
  float current = 0.0f;
  float velocity = 0.0f;
  for (int frame = 0; frame < 600; ++frame) {
    // The velocity goes in and out by reference and must be the same variable on each frame. 600
    // frames are 10 seconds, over 30 times the smoothing time, so the motion has settled by the
    // end.
    current = Mathf::SmoothDamp(current, 10.0f, velocity, 0.3f,
                                std::numeric_limits<float>::infinity(), 1.0f / 60.0f);
    ASSERT_LE(current, 10.0f) << "frame " << frame;
  }
  EXPECT_NEAR(current, 10.0f, 1e-3f);
  EXPECT_NEAR(velocity, 0.0f, 1e-2f);
}

TEST(MathfTest, SmoothDampRespectsMaxSpeed) {
  float current = 0.0f;
  float velocity = 0.0f;
  for (int frame = 0; frame < 60; ++frame) {
    // With a smoothing time of 0.1 the value would be close to 100 after this second; the speed
    // limit of 2 is what holds it back.
    current = Mathf::SmoothDamp(current, 100.0f, velocity, 0.1f, 2.0f, 1.0f / 60.0f);
  }
  EXPECT_GT(current, 1.0f);
  EXPECT_LT(current, 2.5f);  // about one second at 2 units per second
}

TEST(MathfTest, SmoothDampWithoutTimeChangesNothing) {
  float velocity = 0.0f;
  // Velocity comes from a change divided by the time step, so at rest on the target with no time
  // passing it would be 0 / 0. The second call is off target and moving, and must keep both
  // values.
  EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, velocity, 0.3f, 10.0f, 0.0f), 5.0f);
  EXPECT_EQ(velocity, 0.0f);  // no 0 / 0
  velocity = 1.0f;
  EXPECT_EQ(Mathf::SmoothDamp(2.0f, 5.0f, velocity, 0.3f, 10.0f, 0.0f), 2.0f);
  EXPECT_EQ(velocity, 1.0f);
}

TEST(MathfTest, SmoothStepEasesBetweenTheEndsWithAClampedT) {
  struct Case {
    float from, to, t, expected;
  };
  // The downward case is the upward one mirrored: 10 - 1.5625 = 8.4375.
  const Case cases[] = {
      {0, 10, 0.0f, 0},    {0, 10, 1.0f, 10},  {0, 10, 0.5f, 5},
      {0, 10, 0.25f, 1.5625f},                   // 3t^2 - 2t^3 = 0.15625
      {0, 10, -1.0f, 0},   {0, 10, 2.0f, 10},   // t clamped
      {10, 0, 0.25f, 8.4375f},                   // downwards
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::SmoothStep(c.from, c.to, c.t), c.expected, 1e-5f) << c.from << " " << c.to << " " << c.t;
  }
}

TEST(MathfTest, MoveTowardsAngleTurnsTheShortWayAndLandsOnTheTarget) {
  struct Case {
    float current, target, maxDelta, expected;
  };
  // Results are left unwrapped: 350 plus a step of 5 is 355, and a target of 720 comes back as
  // 720, although it is the same direction as 0.
  const Case cases[] = {
      {10, 30, 5, 15},
      {10, 30, 50, 30},     // close enough: the target itself, not 10 + 20 wrapped
      {350, 10, 5, 355},    // across 0, forwards
      {10, 350, 5, 5},      // across 0, backwards
      {0, 720, 5, 720},     // the same direction: the target as given
      {170, -170, 10, 180}, // the short way round is through 180
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected, 1e-4f)
        << c.current << " -> " << c.target;
  }
}

}  // namespace
}  // namespace vg::engine
