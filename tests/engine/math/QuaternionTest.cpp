/*
 * Checks Quaternion as a rotation: building it from angles, axes and directions, reading angles
 * back, composing, interpolating and comparing. Many different inputs describe one rotation, so
 * results are judged by what they do: Near compares rotated vectors, SameRotation treats q and -q
 * as one, and SameAngles ignores full turns. Where a result is required to be exact, such as
 * identity for a degenerate input, ExactlyEquals is used instead.
 */
#include <gtest/gtest.h>

#include "MathTestHelpers.h"
#include "engine/math/Quaternion.h"

namespace vg::engine {
namespace {

using testing::Near;
using testing::SameAngles;
using testing::SameRotation;

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  struct Case { Vector3 euler; Vector3 input; Vector3 expected; };
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward, Vector3::right},
      {{90, 0, 0}, Vector3::forward, Vector3::down},
      {{0, 0, 90}, Vector3::right, Vector3::up},
      // Z first turns up to left, then Y turns left to forward (Y first would give left).
      {{0, 90, 90}, Vector3::up, Vector3::forward},
      // Z first turns up to left, which X leaves alone (X first would give forward).
      {{90, 0, 90}, Vector3::up, Vector3::left},
      // X leaves right alone, then Y turns it to back (Y first, then X, would give up).
      {{90, 90, 0}, Vector3::right, Vector3::back},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected)) << c.euler.ToString();
  }
  // The rightmost factor acts first, so this is 10 about Z, then 20 about X, then 30 about Y.
  // Euler takes the same angles in x, y, z order.
  const Quaternion composed = Quaternion::AngleAxis(30, Vector3::up) *
                              Quaternion::AngleAxis(20, Vector3::right) *
                              Quaternion::AngleAxis(10, Vector3::forward);
  EXPECT_TRUE(SameRotation(Quaternion::Euler(20, 30, 10), composed));
}

TEST(QuaternionTest, EulerAnglesRoundTripIntoZeroTo360) {
  struct Case { Vector3 euler; Vector3 expected; };
  // X only comes back within 90 degrees of level, as 0 to 90 or 270 up to 360: -89 becomes 271,
  // and 100 folds over to 180 - 100 = 80.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{45, 135, 270}, {45, 135, 270}},
      {{89, 10, 20}, {89, 10, 20}},
      {{-89, 200, 100}, {271, 200, 100}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 0, 720.5f}, {0, 0, 0.5f}},
      // X beyond 90 comes back as its mirror, with Y and Z turned half way round.
      {{100, 0, 0}, {80, 180, 180}},
      {{180, 0, 0}, {0, 180, 180}},
  };
  for (const Case& c : cases) {
    const Vector3 angles = Quaternion::Euler(c.euler).eulerAngles();
    EXPECT_TRUE(SameAngles(angles, c.expected)) << "Euler" << c.euler.ToString();
    // SameAngles would accept 360 for 0, so the range needs its own check. A tiny negative angle
    // is the risk: adding 360 to it in float can round to exactly 360.
    for (float a : {angles.x, angles.y, angles.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
  }
}

TEST(QuaternionTest, EulerAnglesDescribeTheSameRotationEverywhere) {
  // Includes gimbal lock (X = +-90), where only the sum of Y and Z is defined.
  for (float x = -180.0f; x <= 180.0f; x += 45.0f) {
    // Steps of 45 make X hit -90 and 90 exactly, and Y and Z run past a half turn, so both the
    // locked and the folded cases are covered.
    for (float y = -170.0f; y <= 190.0f; y += 60.0f) {
      for (float z = -90.0f; z <= 270.0f; z += 75.0f) {
        const Quaternion q = Quaternion::Euler(x, y, z);
        const Vector3 angles = q.eulerAngles();
        // The angles may differ from x, y and z and still be right, so they are turned back into a
        // rotation before comparing.
        ASSERT_TRUE(SameRotation(Quaternion::Euler(angles), q))
            << "Euler(" << x << ", " << y << ", " << z << ") -> " << angles.ToString();
      }
    }
  }
  // With X at 90 the local Z axis points straight down, so 40 about Z cancels 40 about Y: this
  // equals Euler(90, 350, 0). Z is reported as exactly 0 and Y carries the rest.
  const Vector3 locked = Quaternion::Euler(90, 30, 40).eulerAngles();
  EXPECT_NEAR(locked.x, 90.0f, 1e-3f);
  EXPECT_EQ(locked.z, 0.0f);
}

TEST(QuaternionTest, LookRotationFacesForwardAlongTheGivenDirection) {
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
  const Quaternion toRight = Quaternion::LookRotation(Vector3::right);
  EXPECT_TRUE(SameRotation(toRight, Quaternion::AngleAxis(90, Vector3::up)));
  EXPECT_TRUE(SameAngles(toRight.eulerAngles(), Vector3(0, 90, 0)));

  // None of the first three has length 1, so the direction must be normalized. The second is
  // almost straight down but still leaves a usable roll, and the last is a half turn, where w is
  // 0.
  const Vector3 directions[] = {{1, 1, 1}, {0, -1, 0.001f}, {-3, 0, -4}, {0, 0, -1}};
  for (const Vector3& direction : directions) {
    const Quaternion q = Quaternion::LookRotation(direction);
    EXPECT_TRUE(Near(q * Vector3::forward, direction.normalized())) << direction.ToString();
    // Up stays in the vertical plane through forward, on the upper side.
    EXPECT_NEAR(Vector3::Dot(q * Vector3::right, Vector3::up), 0.0f, 1e-4f);
    EXPECT_GE((q * Vector3::up).y, 0.0f);
  }
}

TEST(QuaternionTest, LookRotationDegenerateInputsStayFinite) {
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero).ExactlyEquals(Quaternion::identity));
  // Looking straight along up: no roll reference, so the shortest turn from +Z.
  const Quaternion straightUp = Quaternion::LookRotation(Vector3::up * 3);
  EXPECT_TRUE(Near(straightUp * Vector3::forward, Vector3::up));
  // A zero up vector gives no roll either; only the facing is checked because the roll is not
  // fixed by the inputs.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::right, Vector3::zero) * Vector3::forward,
                   Vector3::right));
}

TEST(QuaternionTest, FromToRotationTakesFromOntoTo) {
  struct Case { Vector3 from; Vector3 to; };
  // For opposite vectors the cross product is zero and any perpendicular axis will do, so the test
  // looks only at where from ends up. The scaled vectors show that length does not matter.
  const Case cases[] = {
      {Vector3::forward, Vector3::right}, {Vector3(1, 2, 3), Vector3(-2, 0.5f, 1)},
      {Vector3::up, Vector3::down},       {Vector3::right * 2, Vector3::left},
      {Vector3::forward, Vector3::forward * 4},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized()))
        << c.from.ToString() << " -> " << c.to.ToString();
  }
  EXPECT_TRUE(Quaternion::FromToRotation(Vector3::zero, Vector3::up) == Quaternion::identity);
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
  const Quaternion q = Quaternion::Euler(15, -70, 130);
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
  const Vector3 v(1, -2, 3);
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
  // Applies rhs first: (a * b) * v == a * (b * v).
  const Quaternion b = Quaternion::AngleAxis(40, Vector3(1, 1, 0));
  EXPECT_TRUE(Near((q * b) * v, q * (b * v)));
}

TEST(QuaternionTest, InterpolationTakesTheShortArcAndClamps) {
  const Quaternion a = Quaternion::identity;
  const Quaternion b = Quaternion::AngleAxis(90, Vector3::up);
  // The same rotation as b, but its dot product with a is negative. Blended without flipping the
  // sign, the path would run 270 degrees the other way and be at -135 halfway instead of 45.
  const Quaternion bNegated(-b.x, -b.y, -b.z, -b.w);
  const Quaternion half = Quaternion::AngleAxis(45, Vector3::up);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), half));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, bNegated, 0.5f), half));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, bNegated, 0.5f), half));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -1.0f), a));
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f),
                           Quaternion::AngleAxis(180, Vector3::up)));
  // With equal ends the angle between them is 0, and the usual slerp weights divide by its sine,
  // so this needs a path without that division.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(b, b, 0.3f), b));  // nearly parallel path
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostTheGivenAngle) {
  const Quaternion target = Quaternion::AngleAxis(90, Vector3::up);
  const Quaternion step = Quaternion::RotateTowards(Quaternion::identity, target, 30);
  // Both distances are checked: 30 covered and 60 left add up to the full 90, so the step lies on
  // the direct arc and not off to one side.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, step), 30.0f, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(step, target), 60.0f, 1e-2f);
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, target, 200), target));
}

TEST(QuaternionTest, AngleAndEquality) {
  const Quaternion q = Quaternion::AngleAxis(90, Vector3::up);
  const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), 90.0f, 1e-3f);
  // Must be exactly 0: a dot product one float step below 1 put through acos would already read as
  // about 0.04 degrees.
  EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);  // same rotation
  // The engine's == is a plain dot test, so the negated form compares unequal.
  EXPECT_FALSE(q == negated);
  // The dot product is the cosine of half the angle between the two: 0.05 degrees apart leaves it
  // about 1e-7 below 1 and passes, while 1 degree leaves it about 4e-5 below and fails.
  EXPECT_TRUE(q == Quaternion::AngleAxis(90.05f, Vector3::up));
  EXPECT_FALSE(q == Quaternion::AngleAxis(91.0f, Vector3::up));
  // A zero quaternion or a zero axis has no direction to normalize, so both fall back to identity
  // instead of dividing by 0.
  EXPECT_TRUE(Quaternion(0, 0, 0, 0).normalized().ExactlyEquals(Quaternion::identity));
  EXPECT_TRUE(Quaternion::AngleAxis(45, Vector3::zero).ExactlyEquals(Quaternion::identity));
  EXPECT_TRUE(SameRotation(Quaternion(0, 2, 0, 2).normalized(), Quaternion::AngleAxis(90, Vector3::up)));
}

}  // namespace
}  // namespace vg::engine
