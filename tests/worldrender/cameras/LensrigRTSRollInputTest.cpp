// The strategy rig's roll and zoom: a two-finger twist turns the heading one to one and wraps
// past 180, the heading recenters the short way round, a wheel step zooms 20 units inside the
// safe area only, and elevation and zoom keep their ranges.

#include "worldrender/cameras/LensrigRTSRollInputProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Rect.h"
#include "worldrender/cameras/RTSRigTest.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

class RollInputTest : public RTSRigTest {
 protected:
  // Two fingers `radius` pixels from the centre, at `degrees` on the screen (counter-clockwise).
  static Vector2 Finger(int which, float degrees, float radius = 200.0f) {
    // Finger 0 sits opposite finger 1: at 10 degrees, finger 1 is at 10 and finger 0 at 190.
    // Turning both keeps their midpoint and distance, so a twist brings in no pan or zoom.
    const float a = (degrees + (which == 0 ? 180.0f : 0.0f)) * Mathf::Deg2Rad;
    return Centre() + Vector2(std::cos(a), std::sin(a)) * radius;
  }
  void PutFingersDown(float degrees) {
    Input::BeginTouch(0, Finger(0, degrees));
    Input::BeginTouch(1, Finger(1, degrees));
    Step();
  }
  void TurnFingers(float degrees, float radius = 200.0f) {
    // Both fingers move before the single Step, so the rig sees one twist and never a frame with
    // only one finger moved.
    Input::MoveTouch(0, Finger(0, degrees, radius));
    Input::MoveTouch(1, Finger(1, degrees, radius));
    Step();
  }
  void LiftFingers() {
    Input::EndTouch(0);
    Input::EndTouch(1);
    Step();
  }
};

TEST_F(RollInputTest, ATwoFingerTwistTurnsTheHeadingByTheSameAngleAndWrapsPast180) {
  struct Case {
    float start;
    float twist;
    float expected;
  };
  // The last two cases cross the seam: 175 + 15 = 190 becomes -170, and -178 - 4 = -182 becomes
  // 178.
  const std::vector<Case> cases = {{0, 15, 15}, {20, -30, -10}, {175, 15, -170}, {-178, -4, 178}};
  for (const Case& c : cases) {
    transposer->m_RollXAxis.Value = c.start;
    // The fingers land at 10 degrees whatever the heading, so only the change in their angle may
    // turn it.
    PutFingersDown(10);
    EXPECT_NEAR(transposer->m_RollXAxis.Value, c.start, 1e-3f) << "touching down turns nothing";
    TurnFingers(10 + c.twist);
    EXPECT_NEAR(transposer->m_RollXAxis.Value, c.expected, 1e-3f) << c.start << " twisted " << c.twist;
    EXPECT_TRUE(transposer->GetIsZooming());
    LiftFingers();
    Step();
  }
}

TEST_F(RollInputTest, TheHeadingRecentersTheShortWayRoundThrough180) {
  transposer->m_RollXAxis.Value = 170;
  // Elevation and zoom are given their current values, so the heading alone has to travel.
  transposer->DoRecentering(-170, kElevation, kZoom);
  float travelled = 0.0f;
  float last = 170;
  for (int frame = 0; frame < 60 && transposer->Recentering(); ++frame) {
    Step();
    const float now = transposer->m_RollXAxis.Value;
    // The short way stays within 10 degrees of 180. The long way would pass through 0 and fail
    // here.
    EXPECT_TRUE(now >= 170.0f || now <= -170.0f) << "frame " << frame << " at " << now;
    // DeltaAngle counts a step from 179 to -179 as 2 degrees, where plain subtraction would give
    // 358.
    travelled += std::fabs(Mathf::DeltaAngle(last, now));
    last = now;
  }
  EXPECT_FALSE(transposer->Recentering());
  EXPECT_NEAR(Mathf::DeltaAngle(transposer->m_RollXAxis.Value, -170.0f), 0.0f, 0.1f);
  // From 170 through 180 to -170 is 20 degrees. Overshooting and coming back would add to the sum
  // even if the end value were right.
  EXPECT_NEAR(travelled, 20.0f, 0.1f);
}

TEST_F(RollInputTest, OneWheelStepZoomsTwentyUnitsInsideTheSafeAreaOnly) {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // Leaves a 100 px margin on each side, so the last case, at x = 50, is on the screen but outside
  // the area.
  engine::Screen::SetSafeArea(engine::Rect(100, 100, w - 200, h - 200));
  struct Case {
    const char* what;
    Vector2 mouse;
    float step;
    float change;
  };
  const std::vector<Case> cases = {
      {"closer", {w * 0.5f, h * 0.5f}, 1, -20},
      {"away", {w * 0.5f, h * 0.5f}, -1, 20},
      {"outside the safe area", {50, h * 0.5f}, 1, 0},
  };
  for (const Case& c : cases) {
    Input::SetMousePosition(c.mouse);
    Step();
    const float before = transposer->m_ZoomAxis.Value;
    const Vector3 cameraBefore = cameraNode->position();
    Input::AddMouseScroll({0, c.step});
    Step();
    EXPECT_NEAR(transposer->m_ZoomAxis.Value - before, c.change, 1e-3f) << c.what;
    // The first case takes the zoom from 50 to 30 and the second back to 50. Measuring the
    // camera's distance to the look point shows that the axis value really reaches the camera.
    const float distanceChange = Vector3::Distance(cameraNode->position(), LookPoint()) -
                                 Vector3::Distance(cameraBefore, LookPoint());
    EXPECT_NEAR(distanceChange, c.change, 1e-2f) << c.what << ": the camera itself";
    rig->ResetAxes();
  }
}

// Before its first update a transposer already holds values inside its ranges, so a pose
// recorded then is one its axes can reach.
TEST(LensrigRTSTransposerTest, ANewTransposerStartsInsideItsRanges) {
  const worldrender::LensrigRTSTransposer fresh;
  EXPECT_FLOAT_EQ(fresh.m_ZoomAxis.Value, 10.0f);
  EXPECT_FLOAT_EQ(fresh.m_RollXAxis.Value, 0.0f);
  EXPECT_FLOAT_EQ(fresh.m_RollYAxis.Value, 10.0f);
}

TEST_F(RollInputTest, ElevationAndZoomKeepTheirRanges) {
  // Spreading the fingers far zooms in, the wheel out; a middle-button drag raises and lowers.
  PutFingersDown(0);
  TurnFingers(0, 900);
  EXPECT_FLOAT_EQ(transposer->m_ZoomAxis.Value, 10.0f);
  LiftFingers();
  Input::SetMousePosition(Centre());
  // At 20 units a step, the first of these scrolls already asks for 200 more. The others push
  // against the limit to show that it holds.
  for (int i = 0; i < 4; ++i) {
    Input::AddMouseScroll({0, -10});
    Step();
  }
  EXPECT_FLOAT_EQ(transposer->m_ZoomAxis.Value, 100.0f);
  Input::SetMouseButton(2, true);
  Step();
  for (const float y : {-50.0f, 50.0f}) {
    Input::SetAxis("Mouse Y", y);
    Frames(3);
    // A negative Mouse Y raises the elevation to its upper end, 80, and a positive one lowers it
    // to 10.
    EXPECT_FLOAT_EQ(transposer->m_RollYAxis.Value, y < 0 ? 80.0f : 10.0f) << "Mouse Y " << y;
  }
  Input::SetAxis("Mouse Y", 0);
  Input::SetMouseButton(2, false);
  Step();
}

TEST_F(RollInputTest, WithTheRecenteringBlockATwistDuringAnAnimatedMoveDoesNothing) {
  rig->m_RecenteringBlock = true;
  // A long animation is still under way when the twist arrives; if it had finished, the block
  // would have nothing to guard.
  transposer->m_ZoomAxisRecentering.m_RecenteringTime = 5.0f;
  // Only the zoom gets a new target here. The heading's target is its current value, so any turn
  // seen below could only come from the twist.
  transposer->DoRecentering(kHeading, kElevation, kZoom + 40);
  rig->DoRecentering({30, 0, 0});
  PutFingersDown(0);
  TurnFingers(40);
  EXPECT_TRUE(transposer->Recentering());
  EXPECT_NEAR(transposer->m_RollXAxis.Value, kHeading, 1e-3f);
  LiftFingers();
}

}  // namespace
}  // namespace vg::test
