// The state interpolation of blends: where the position travels under each blend hint, where
// the blended camera looks, and the lens in between.

#include "engine/camerarig/CameraState.h"

#include <gtest/gtest.h>

#include <string>

namespace vg::engine {
namespace {

// Two cameras 10 from a look-at point at the origin, a quarter turn apart, b higher up.
CameraState At(Vector3 position, BlendHint hints) {
  CameraState state;
  state.RawPosition = position;
  state.RawOrientation = Quaternion::LookRotation(-position);
  state.HasLookAt = true;
  state.BlendHints = hints;
  return state;
}

const float kFar = Vector3(0, 4, 10).magnitude();
const float kMeanDistance = (10.0f + kFar) / 2;

struct HintCase {
  const char* name;
  BlendHint hints;
  float distanceFromPivot;  // of the half-way position, in the horizontal plane for cylinders
  float height;
};

class CameraStateLerpTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(CameraStateLerpTest, HalfWayPositionFollowsTheHintAndTheCameraLooksAtThePivot) {
  const HintCase& c = GetParam();
  const CameraState a = At({10, 0, 0}, BlendHint::None);
  const CameraState b = At({0, 4, 10}, c.hints);
  const CameraState mid = CameraState::Lerp(a, b, 0.5f);
  const Vector3 p = mid.RawPosition;
  const bool cylinder = c.hints == BlendHint::CylindricalPosition;
  const float distance = cylinder ? Vector3(p.x, 0, p.z).magnitude() : p.magnitude();
  EXPECT_NEAR(distance, c.distanceFromPivot, 1e-3f) << c.name;
  EXPECT_NEAR(p.y, c.height, 1e-3f) << c.name;
  // Both look at the same point: the blend looks at it too, from wherever it stands.
  EXPECT_LT(Vector3::Angle(mid.RawOrientation * Vector3::forward, -p), 0.1f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Hints, CameraStateLerpTest,
    ::testing::Values(
        // Straight line: the midpoint (5, 2, 5).
        HintCase{"Linear", BlendHint::None, Vector3(5, 2, 5).magnitude(), 2.0f},
        // On the sphere: as far as the ends' distances' mean (10 and sqrt(116)), along the
        // bisector of the two directions, (1, 0, 0) + (0, 4, 10) / sqrt(116).
        HintCase{"Spherical", BlendHint::SphericalPosition, kMeanDistance,
                 kMeanDistance * (4.0f / kFar) / Vector3(1, 4.0f / kFar, 10.0f / kFar).magnitude()},
        // On the cylinder: radius 10 all the way, height lerped.
        HintCase{"Cylindrical", BlendHint::CylindricalPosition, 10.0f, 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraStateTest, IgnoringTheLookAtSlerpsTheOrientationInstead) {
  CameraState a = At({10, 0, 0}, BlendHint::None);
  CameraState b = At({0, 0, 10}, BlendHint::IgnoreLookAtTarget);
  b.RawOrientation = Quaternion::LookRotation(Vector3::up, Vector3::back);  // not at the pivot
  const CameraState mid = CameraState::Lerp(a, b, 0.5f);
  const Quaternion expected = Quaternion::Slerp(a.RawOrientation, b.RawOrientation, 0.5f);
  EXPECT_LT(Quaternion::Angle(mid.RawOrientation, expected), 0.1f);
}

TEST(CameraStateTest, TheLensLerpsAndTakesTheIncomingProjectionFromHalfWay) {
  CameraState a;
  CameraState b;
  b.Lens.FieldOfView = 80.0f;
  b.Lens.Orthographic = true;
  b.Lens.OrthographicSize = 20.0f;
  b.Lens.Dutch = 90.0f;
  const CameraState early = CameraState::Lerp(a, b, 0.25f);
  EXPECT_FLOAT_EQ(early.Lens.FieldOfView, 50.0f);
  EXPECT_FALSE(early.Lens.Orthographic);
  EXPECT_FLOAT_EQ(early.Lens.OrthographicSize, 12.5f);
  EXPECT_TRUE(CameraState::Lerp(a, b, 0.5f).Lens.Orthographic);
  // Dutch rolls the final orientation about the view axis.
  const CameraState late = CameraState::Lerp(a, b, 1.0f);
  EXPECT_LT(Vector3::Angle(late.FinalOrientation() * Vector3::up, Vector3::left), 0.1f);
}

}  // namespace
}  // namespace vg::engine
