/*
 * Checks the engine's vector types by feeding each operation small inputs whose results can be
 * worked out by hand. The choice of comparison carries meaning: == accepts tiny differences, Near
 * allows rounding in computed results, and ExactlyEquals is kept for results that must come back
 * bit for bit, such as a zero vector or an unchanged input. Several tests walk a table of cases
 * and print the inputs, so that a failing row can be identified. The inputs favour edges such as
 * zero vectors, parallel or opposite directions, values beyond the int range and factors outside 0
 * to 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MathTestHelpers.h"
#include "engine/math/Math.h"

namespace vg::engine {
namespace {

using testing::Near;

TEST(VectorTest, EqualityIsApproximateAndExactlyEqualsIsNot) {
  // The accepted gap in one component lies between about 9e-6 and 2e-5: 3.000009 still counts as
  // 3, while 3.00002 does not.
  const Vector3 a(1.0f, 2.0f, 3.0f);
  EXPECT_TRUE(a == Vector3(1.0f, 2.0f, 3.000009f));
  EXPECT_FALSE(a == Vector3(1.0f, 2.0f, 3.00002f));
  EXPECT_FALSE(a.ExactlyEquals(Vector3(1.0f, 2.0f, 3.000009f)));
  EXPECT_TRUE(Vector2(1.0f, 2.0f) == Vector2(1.000005f, 2.0f));
  EXPECT_FALSE(Vector2(1.0f, 2.0f) != Vector2(1.000005f, 2.0f));
  EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4.000005f));
}

TEST(VectorTest, CrossFollowsTheLeftHandedAxes) {
  // The operand order decides the sign: up (0,1,0) x forward (0,0,1) gives (1,0,0), which is
  // right, and swapping the two would give left.
  EXPECT_TRUE(Vector3::Cross(Vector3::up, Vector3::forward) == Vector3::right);
  EXPECT_TRUE(Vector3::Cross(Vector3::right, Vector3::up) == Vector3::forward);
  EXPECT_TRUE(Vector3::Cross(Vector3::forward, Vector3::right) == Vector3::up);
}

TEST(VectorTest, NormalizedOfATinyVectorIsZero) {
  EXPECT_TRUE(Near(Vector3(3, 4, 0).normalized(), Vector3(0.6f, 0.8f, 0)));
  // Needs ExactlyEquals: the input is itself within the tolerance of ==, so an approximate test
  // would pass even if the vector came back unnormalized.
  EXPECT_TRUE(Vector3(1e-6f, 0, 0).normalized().ExactlyEquals(Vector3::zero));
  Vector2 v(0, -5);
  v.Normalize();
  EXPECT_TRUE(v == Vector2::down);
}

TEST(VectorTest, AnglesInDegrees) {
  struct Case { Vector3 from; Vector3 to; float angle; };
  // A zero vector has no direction and must yield 0 rather than NaN. The 1e20 row squares to 1e40,
  // past the float maximum of about 3.4e38, so the lengths cannot be multiplied in plain float.
  const Case cases[] = {
      {Vector3::right, Vector3::up, 90.0f},      {Vector3::right, Vector3::left, 180.0f},
      {Vector3::right, Vector3::right * 5, 0.0f}, {Vector3(1, 1, 0), Vector3::right, 45.0f},
      {Vector3::zero, Vector3::up, 0.0f},         {Vector3(1e20f, 0, 0), Vector3(0, 1e20f, 0), 90.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f) << c.from.ToString() << c.to.ToString();
  }
}

TEST(VectorTest, SignedAngleSenseFollowsTheAxis) {
  // The sign is that of the turn seen along the axis: forward x right is up, so the angle is +90
  // about up. Reversing either the target or the axis flips it.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-3f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-3f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::down), -90.0f, 1e-3f);
  // Vector2: counter-clockwise is positive.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-3f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-3f);
}

TEST(VectorTest, ProjectionAndReflection) {
  const Vector3 v(3, 4, 5);
  // The normal has length 2 on purpose. The dot product is 8 and the squared length 4, so the
  // result is (0,2,0) * 2 = (0,4,0); without the division it would be (0,16,0).
  EXPECT_TRUE(Near(Vector3::Project(v, Vector3::up * 2), Vector3(0, 4, 0)));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3::up * 2), Vector3(3, 0, 5)));
  // A zero normal would make that division 0/0, so the result is defined as exactly zero.
  EXPECT_TRUE(Vector3::Project(v, Vector3::zero).ExactlyEquals(Vector3::zero));
  EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
  EXPECT_TRUE(Vector2::Reflect(Vector2(1, -1), Vector2::up) == Vector2(1, 1));
}

TEST(VectorTest, ClampAndMoveNeverOvershoot) {
  // Length 5 is cut to 2.5, which halves each component. The next line's vector is already short
  // enough and must come back untouched.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(3, 4, 0), 2.5f), Vector3(1.5f, 2, 0)));
  EXPECT_TRUE(Vector3::ClampMagnitude(Vector3(1, 0, 0), 2.5f).ExactlyEquals(Vector3(1, 0, 0)));
  EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3), Vector3(3, 0, 0)));
  // One unit remains and the step is 3, so the move must land on the target itself and not merely
  // close to it.
  EXPECT_TRUE(Vector3::MoveTowards(Vector3(9, 0, 0), Vector3(10, 0, 0), 3).ExactlyEquals(Vector3(10, 0, 0)));
  EXPECT_TRUE(Vector2::MoveTowards(Vector2::zero, Vector2(0, 4), 1) == Vector2(0, 1));
  EXPECT_TRUE(Vector3::Lerp(Vector3::zero, Vector3::one, 2.0f) == Vector3::one);
  EXPECT_TRUE(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 2.0f) == Vector3::one * 2);
}

TEST(VectorTest, SmoothDampArrivesWithoutOvershoot) {
  const Vector3 target(3, -4, 12);
  Vector3 current;
  Vector3 velocity;
  // 600 frames of 1/30 s make 20 s, 80 times the smoothing time. The same velocity variable goes
  // into each call because SmoothDamp updates it and continues from it. The target's length is 13,
  // so a longer current has gone past it.
  for (int frame = 0; frame < 600; ++frame) {
    current = Vector3::SmoothDamp(current, target, velocity, 0.25f,
                                  std::numeric_limits<float>::infinity(), 1.0f / 30.0f);
    ASSERT_LE(current.magnitude(), target.magnitude() + 1e-4f) << "frame " << frame;
  }
  EXPECT_TRUE(Near(current, target, 1e-3f));
  Vector2 velocity2(1, 1);
  // With a time step of 0 nothing may move, even though the velocity is not zero, and no division
  // by the step may leak a NaN.
  EXPECT_TRUE(Vector2::SmoothDamp(Vector2::one, Vector2::zero, velocity2, 0.3f, 10, 0)
                  .ExactlyEquals(Vector2::one));
}

TEST(VectorTest, IntVectorsConvertPerComponent) {
  const Vector2 v(-1.5f, 2.5f);
  EXPECT_EQ(Vector2Int::FloorToInt(v), Vector2Int(-2, 2));
  EXPECT_EQ(Vector2Int::CeilToInt(v), Vector2Int(-1, 3));
  // Halves round to the even neighbour: -1.5 becomes -2 and 2.5 becomes 2, not 3.
  EXPECT_EQ(Vector2Int::RoundToInt(v), Vector2Int(-2, 2));
  const Vector3 w(0.5f, 1.5f, -1e20f);
  // -1e20 does not fit an int, and a plain cast would be undefined in C++, so the conversion pins
  // it to the smallest int.
  EXPECT_EQ(Vector3Int::RoundToInt(w), Vector3Int(0, 2, std::numeric_limits<int>::min()));
  EXPECT_TRUE(static_cast<Vector3>(Vector3Int(1, 2, 3)).ExactlyEquals(Vector3(1, 2, 3)));
}

TEST(VectorTest, IntVectorArithmeticWrapsInsteadOfOverflowing) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // Signed overflow is undefined in C++, so the wrap from the largest to the smallest int has to
  // be produced deliberately.
  EXPECT_EQ(Vector2Int(kMax, 0) + Vector2Int(1, 0), Vector2Int(std::numeric_limits<int>::min(), 0));
  EXPECT_EQ((Vector3Int(kMax, 1, 1) * 2).y, 2);
  // Lengths must be computed in a wider type: 2147483647 * sqrt(2) is about 3.037e9. In the next
  // line the difference alone, about 4.295e9, no longer fits an int.
  EXPECT_NEAR(Vector2Int(kMax, kMax).magnitude(), 3.0370e9f, 1e6f);
  EXPECT_NEAR(Vector3Int::Distance(Vector3Int(kMax, 0, 0), Vector3Int(-kMax, 0, 0)), 4.2950e9f, 1e6f);
  EXPECT_EQ(Vector2Int(3, 4).sqrMagnitude(), 25);
}

TEST(VectorTest, ToStringPrintsTwoDecimals) {
  EXPECT_EQ(Vector3(1, 2, 3).ToString(), "(1.00, 2.00, 3.00)");
  EXPECT_EQ(Vector2(1.5f, -2.25f).ToString(), "(1.50, -2.25)");
  EXPECT_EQ(Vector4(0, 0.25f, 1, -10).ToString(), "(0.00, 0.25, 1.00, -10.00)");
  EXPECT_EQ(Vector2Int(1, -2).ToString(), "(1, -2)");
  EXPECT_EQ(Vector3Int(1, -2, 3).ToString(), "(1, -2, 3)");
  EXPECT_EQ(Quaternion::identity.ToString(), "(0.00, 0.00, 0.00, 1.00)");
}

TEST(VectorTest, SlerpTurnsTheDirectionAndLerpsTheLength) {
  struct Case {
    Vector3 a, b;
    float t;
    Vector3 expected;
  };
  const float h = std::sqrt(0.5f);
  // Direction and length are blended separately: in the second row the direction turns 45 degrees
  // while the length goes from 2 to 4, giving 3 at the middle.
  const Case cases[] = {
      {Vector3::forward, Vector3::right, 0.5f, {h, 0, h}},
      {Vector3::forward * 2.0f, Vector3::right * 4.0f, 0.5f, Vector3(h, 0, h) * 3.0f},
      {Vector3::forward, Vector3::right, 2.0f, Vector3::right},       // clamped
      {Vector3::forward, Vector3::up * 3.0f, 0.0f, Vector3::forward},
      {Vector3::zero, Vector3::right * 2.0f, 0.25f, {0.5f, 0, 0}},    // a zero end: lerp
      {Vector3::right, Vector3::right * 3.0f, 0.5f, {2, 0, 0}},       // parallel: lerp
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Vector3::Slerp(c.a, c.b, c.t), c.expected)) << c.a.ToString() << " " << c.b.ToString() << " " << c.t;
  }
  // The arc is 90 degrees, so an unclamped factor of 2 turns by 180 and ends at back.
  EXPECT_TRUE(Near(Vector3::SlerpUnclamped(Vector3::forward, Vector3::right, 2.0f), Vector3::back));
  // Opposite ends still turn through a perpendicular at unit length, half way.
  const Vector3 half = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
  // Which perpendicular is taken is left open, so the test checks the length and the right angle
  // rather than a fixed vector.
  EXPECT_NEAR(half.magnitude(), 1.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(half, Vector3::forward), 0.0f, 1e-5f);
}

TEST(VectorTest, RotateTowardsTurnsByAtMostTheAngleAndMovesTheLengthByAtMostTheDelta) {
  const float quarter = Mathf::PI / 2.0f;
  struct Case {
    Vector3 current, target;
    float maxRadians, maxMagnitude;
    Vector3 expected;
  };
  const float h = std::sqrt(0.5f);
  // The two limits act independently: in the second row the turn stops at the target's direction,
  // while the length grows from 1 by 1 to 2, not to 5. A negative angle turns away from the target
  // and stops when it points exactly opposite.
  const Case cases[] = {
      {Vector3::forward, Vector3::right, quarter / 2.0f, 0.0f, {h, 0, h}},
      {Vector3::forward, Vector3::right * 5.0f, 10.0f, 1.0f, Vector3::right * 2.0f},  // no overshoot
      {Vector3::forward, Vector3::right, -quarter, 0.0f, Vector3::left},                // turns away
      {Vector3::forward, Vector3(h, 0, h), -10.0f, 0.0f, Vector3(-h, 0, -h)},           // at most opposite
      {Vector3::zero, Vector3::right * 5.0f, 1.0f, 2.0f, Vector3::right * 2.0f},        // zero: MoveTowards
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Vector3::RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude), c.expected))
        << c.current.ToString() << " -> " << c.target.ToString() << " by " << c.maxRadians;
  }
}

}  // namespace
}  // namespace vg::engine
