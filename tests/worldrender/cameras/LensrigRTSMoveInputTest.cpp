// The strategy rig's move input: a drag keeps the grabbed ground point under the pointer, the
// lerp drag's dead zone and easing, a second finger ending the drag, edge scrolling, the bounds
// polygon's clamps in either winding, and the movable and pickable providers.

#include "worldrender/cameras/LensrigRTSMoveInputProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "worldrender/cameras/LensrigRTSForceMovableProvider.h"
#include "worldrender/cameras/LensrigRTSPickable.h"
#include "worldrender/cameras/LensrigRTSPickableProvider.h"
#include "worldrender/cameras/RTSRigTest.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::Ref;
using engine::Scenode;
using engine::Vector2;
using engine::Vector3;
using worldrender::LensrigRTSForceMovableProvider;
using worldrender::LensrigRTSMoveInputProvider;
using worldrender::LensrigRTSPickable;
using worldrender::LensrigRTSPickableProvider;

// The helpers only set the input state. Nothing reacts until the test runs a frame with Step, so a
// press and a move need a frame each for the rig to see them as separate events.
class MoveInputTest : public RTSRigTest {
 protected:
  // A pointer (finger 0, or the left mouse button) pressed at `at`.
  void Press(bool mouse, Vector2 at) {
    if (mouse) {
      Input::SetMousePosition(at);
      Input::SetMouseButton(0, true);
    } else {
      Input::BeginTouch(0, at);
    }
  }
  void MoveTo(bool mouse, Vector2 at) {
    if (mouse) {
      Input::SetMousePosition(at);
    } else {
      Input::MoveTouch(0, at);
    }
  }
  void Release(bool mouse) {
    if (mouse) {
      Input::SetMouseButton(0, false);
    } else {
      Input::EndTouch(0);
    }
  }
  LensrigRTSMoveInputProvider& input() { return rig->InputProvider(); }

  // Drags finger 0 from mid-screen in three steps, then lifts it; true when the look point moved.
  // `afterPress` runs once the press frame has passed.
  bool DragMoves(Vector2 step, const std::function<void()>& afterPress = [] {}) {
    // The comparison spans the press, the three moves and the release, so a camera that moved and
    // came all the way back would count as not moved.
    const Vector3 before = LookPoint();
    Vector2 at = Centre();
    Input::BeginTouch(0, at);
    Step();
    // The hook runs between the press frame and the first move. Whatever it changes can no longer
    // affect how the press was judged, only how the moves are handled.
    afterPress();
    for (int i = 0; i < 3; ++i) {
      at = at + step;
      Input::MoveTouch(0, at);
      Step();
    }
    // Lifting the finger lets a test call this twice in a row, with the second call starting a new
    // touch.
    Input::EndTouch(0);
    Step();
    return (LookPoint() - before).magnitude() > 1e-3f;
  }
};

TEST_F(MoveInputTest, ADragKeepsTheGrabbedGroundPointUnderThePointerEveryFrame) {
  for (const bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "left mouse button" : "one finger");
    Vector2 at = Centre();
    // Read again for each pointer kind, because the first pass leaves the camera somewhere else.
    // It comes from the output camera before the press, so it doesn't rely on the rig's own
    // anchor.
    const Vector3 grabbed = GroundUnder(at);
    Press(mouse, at);
    Step();
    const Vector3 start = LookPoint();
    // These are steps, not positions: after three of them the pointer is at (-90, 35) from the
    // centre. The zero step is a frame with the pointer held still, and the fractional one would
    // expose rounding to whole pixels.
    const std::vector<Vector2> moves = {{40, 0}, {0, -25}, {-130, 60}, {0, 0}, {7.5f, 3.25f}, {300, 200}};
    for (const Vector2 move : moves) {
      at = at + move;
      MoveTo(mouse, at);
      Step();
      RigTest::ExpectNear(GroundUnder(at), grabbed, "ground under the pointer", 1e-3f);
    }
    EXPECT_GT((LookPoint() - start).magnitude(), 1.0f) << "the camera moved";
    Release(mouse);
    Step();
    const Vector3 released = LookPoint();
    // The extra frames would show any glide left over from the drag.
    Frames(3);
    RigTest::ExpectNear(LookPoint(), released, "still after the release");
  }
}

TEST_F(MoveInputTest, TheLerpDragWaitsThirtyPixelsThenFollowsThirtyPercentAFrameUntilTheLagIsTiny) {
  input().m_UseLerp = true;
  const Vector2 press = Centre();
  const Vector3 grabbed = GroundUnder(press);
  const Vector3 start = LookPoint();
  Input::BeginTouch(0, press);
  Step();
  // Just short of the threshold, held for three frames, so neither the distance nor the time spent
  // there may start the drag.
  Input::MoveTouch(0, press + Vector2(29.9f, 0));
  Frames(3);
  RigTest::ExpectNear(LookPoint(), start, "inside the dead zone");

  const Vector2 target = press + Vector2(100, 0);
  Input::MoveTouch(0, target);
  // The expected eased point starts at the press, not where the dead zone ends, so the first lag
  // is the full 100 px: the point goes to 30, then 51, and so on.
  Vector2 lerp = press;
  int following = 0;
  for (int frame = 0; frame < 40; ++frame) {
    Step();
    const Vector2 lag = target - lerp;
    // The limit is on the squared lag. After 14 steps the lag is about 0.678 px, squared 0.46, so
    // a 15th step follows. That leaves about 0.475 px, squared 0.23, and the point rests there for
    // the remaining frames.
    if (lag.sqrMagnitude() > 0.4f) {
      lerp = lerp + lag * 0.3f;
      ++following;
    }
    RigTest::ExpectNear(GroundUnder(lerp), grabbed, "ground under the eased point, frame " + std::to_string(frame), 1e-3f);
  }
  // 100 * 0.7^n falls below 0.63 after 15 steps of following.
  EXPECT_EQ(following, 15);
  const float lag = (target - lerp).magnitude();
  EXPECT_LT(lag, std::sqrt(0.4f)) << "stops under about 0.63 px";
  // Dividing by 0.7 undoes the last step and gives back the lag before it, about 0.678 px, which
  // must still have been over the limit.
  EXPECT_GT(lag / 0.7f, std::sqrt(0.4f)) << "and not a step earlier";
}

TEST_F(MoveInputTest, ASecondFingerEndsTheDragAndTheRemainingFingerAnchorsAgain) {
  Vector2 a = Centre();
  Input::BeginTouch(0, a);
  Step();
  a = a + Vector2(50, 0);
  Input::MoveTouch(0, a);
  Step();
  Input::BeginTouch(1, a + Vector2(0, 200));
  Step();
  EXPECT_EQ(input().CurrentInput(), worldrender::LensrigInputType::None) << "the second finger ends the drag";
  const Vector3 during = LookPoint();
  // Finger 0 moves while both are down, which would pan the camera if the drag were still alive.
  a = a + Vector2(60, 0);
  Input::MoveTouch(0, a);
  Step();
  RigTest::ExpectNear(LookPoint(), during, "two fingers do not drag", 1e-3f);
  Input::EndTouch(1);
  Step();
  Step();  // the first frame with one finger again anchors it
  // The ground is read only now, since the two-finger phase may have changed the view. The point
  // grabbed at the start of the test no longer counts.
  const Vector3 anchored = GroundUnder(a);
  for (const Vector2 move : {Vector2(-80, 10), Vector2(0, -45)}) {
    a = a + move;
    Input::MoveTouch(0, a);
    Step();
    RigTest::ExpectNear(GroundUnder(a), anchored, "the remaining finger drags again", 1e-3f);
  }
}

TEST_F(MoveInputTest, APointerRestingAtAnEdgeDriftsTheLookPointThatWay) {
  const Vector3 right = rigNode->rotation() * Vector3::right;
  // The rig looks down at an angle, so its up axis has a vertical part. Flattening it and
  // restoring unit length gives the ground direction that the dot product below can be compared
  // with.
  const Vector3 up = Vector3::ProjectOnPlane(rigNode->rotation() * Vector3::up, Vector3::up).normalized();
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  struct Case {
    const char* what;
    Vector2 pointer;
    Vector3 direction;  // zero: no drift
  };
  const std::vector<Case> cases = {
      {"right edge", {w - 2, h * 0.5f}, right},
      {"left edge", {2, h * 0.5f}, right * -1.0f},
      {"top edge", {w * 0.5f, h - 2}, up},
      {"bottom edge", {w * 0.5f, 2}, up * -1.0f},
      {"mid-screen", {w * 0.5f, h * 0.5f}, Vector3::zero},
  };
  for (const Case& c : cases) {
    Input::SetMousePosition(c.pointer);
    const Vector3 before = LookPoint();
    Frames(10);
    const Vector3 drift = LookPoint() - before;
    EXPECT_NEAR(drift.y, 0.0f, 1e-4f) << c.what << ": the drift stays on the ground";
    // A zero direction can't be compared by dot product, so the mid-screen case checks the length
    // of the drift instead.
    if (c.direction.sqrMagnitude() == 0.0f) {
      EXPECT_LT(drift.magnitude(), 1e-4f) << c.what;
    } else {
      // A dot product above 0.99 allows about 8 degrees between the drift and the expected
      // direction. The speed isn't checked.
      EXPECT_GT(Vector3::Dot(drift.normalized(), c.direction), 0.99f) << c.what;
    }
    // Without this pause at the centre, speed left from one edge would mix into the drift measured
    // for the next.
    Input::SetMousePosition(Centre());
    Frames(90);  // the axes slow down
    rig->ResetAxes();
  }
}

// The clamps, on the provider alone (the default plane: local x is world x, local y world z).
class BoundsTest : public ::testing::Test {
 protected:
  static void ExpectClose(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
  }
  // Corners are (x, z) pairs. This order goes up the left side, along the far side and down the
  // right, which keeps the inside on the right of each edge.
  static std::vector<Vector2> ClockwiseSquare() { return {{-10, -10}, {-10, 10}, {10, 10}, {10, -10}}; }
  static std::vector<Vector2> CounterClockwiseSquare() { return {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}; }
  LensrigRTSMoveInputProvider provider;
};

TEST_F(BoundsTest, TwoPointsDoNotClamp) {
  provider.SetBoundsPoints({{0, 0}, {10, 0}});
  // With fewer than three points there is no area to clamp to, so even the height of 3 in the
  // second point comes back unchanged.
  for (const Vector3 p : {Vector3(100, 0, -50), Vector3(5, 3, 5), Vector3(-1e6f, 0, 1e6f)}) {
    ExpectClose(provider.Clamp(p), p, "hard clamp");
    ExpectClose(provider.ClampWithSlideBack(p), p, "slide-back clamp");
    ExpectClose(provider.GetClosestPointOnInnerBounds(p), p, "slide-back target");
    EXPECT_TRUE(provider.IsPointInOriginalBounds(p));
  }
}

TEST_F(BoundsTest, EitherWindingClampsTheSameSquare) {
  struct Case {
    const char* what;
    Vector3 point;
    Vector3 clamped;
    bool inside;
  };
  const std::vector<Case> cases = {
      {"inside stays", {3, 0, -4}, {3, 0, -4}, true},
      {"inside off the plane stays", {3, 2, -4}, {3, 2, -4}, true},
      {"past the right edge", {15, 0, 2}, {10, 0, 2}, false},
      {"past the far edge", {-3, 0, 14}, {-3, 0, 10}, false},
      {"past the near edge", {6, 0, -30}, {6, 0, -10}, false},
  };
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "counter-clockwise" : "clockwise");
    // The capture must exist before the points are set, because the winding message is logged by
    // that call.
    test::LogCapture capture;
    provider.SetBoundsPoints(reversed ? CounterClockwiseSquare() : ClockwiseSquare());
    EXPECT_EQ(capture.Count("wound with its inside on the left"), reversed ? 1 : 0);
    for (const Case& c : cases) {
      ExpectClose(provider.Clamp(c.point), c.clamped, c.what);
      EXPECT_EQ(provider.IsPointInOriginalBounds(c.point), c.inside) << c.what;
    }
  }
}

TEST_F(BoundsTest, TheSlideBackClampKeepsOutsidePointsWithinTheOuterOffsetOnThePlane) {
  provider.SetBoundsPoints(ClockwiseSquare());
  // `clamped` is the result of the slide-back clamp and `boundary` the nearest point on the
  // polygon itself, which exists for inside points too.
  struct Case {
    const char* what;
    Vector3 point;
    Vector3 clamped;
    Vector3 boundary;
  };
  // Without a rig the outer offset is its default, 2.
  const std::vector<Case> cases = {
      {"inside stays; a tie goes to the earlier edge", {1, 0, 1}, {1, 0, 1}, {1, 0, 10}},
      {"within the offset is lifted onto the plane", {11, 3, 0}, {11, 0, 0}, {10, 0, 0}},
      {"far out comes to the offset", {30, 0, 5}, {12, 0, 5}, {10, 0, 5}},
      {"past a corner, along the diagonal", {20, 0, 20}, {10 + std::sqrt(2.0f), 0, 10 + std::sqrt(2.0f)}, {10, 0, 10}},
  };
  for (const Case& c : cases) {
    // For (30, 0, 5) the nearest boundary point is (10, 0, 5), 20 away, so the result stops 2 past
    // it at x = 12. Past the corner the same 2 units run along the diagonal, about 1.414 on each
    // axis. For (11, 3, 0) only the distance on the plane counts: 1, within the offset, although
    // the height would make it more than 3.
    ExpectClose(provider.ClampWithSlideBack(c.point), c.clamped, c.what);
    // (1, 0, 1) is 9 from both the far and the right edge. The far edge comes earlier in the list,
    // so the answer is (1, 0, 10).
    ExpectClose(provider.GetClosestPointOnInnerBounds(c.point), c.boundary, c.what);
  }
}

// The force-movable provider on the rig's node, with a query the test answers.
class ForceMovableTest : public MoveInputTest {
 protected:
  void BeforeEnabling(Scenode& node) override {
    movable = node.AddComponent<LensrigRTSForceMovableProvider>();
    // The flag is static and outlives the fixture, so a value left by an earlier test must be
    // cleared.
    s_OverDraggable = false;
    LensrigRTSForceMovableProvider::SetPointerOverDraggableQuery([](bool) { return s_OverDraggable; });
  }
  void TearDown() override {
    // The query is set on the class, not on the component, so it would otherwise stay in place for
    // later tests.
    LensrigRTSForceMovableProvider::SetPointerOverDraggableQuery(nullptr);
    MoveInputTest::TearDown();
  }
  // A drag across the screen; the pointer leaves the element once pressed.
  bool DragMoves() {
    // Clearing the flag after the press frame means a refused drag can only come from what was
    // decided at the press.
    return MoveInputTest::DragMoves({40, 20}, [] { s_OverDraggable = false; });
  }

  static inline bool s_OverDraggable = false;
  LensrigRTSForceMovableProvider* movable = nullptr;
};

TEST_F(ForceMovableTest, NotMovableRefusesDragsAndSwitchesEdgeScrollingOn) {
  EXPECT_TRUE(DragMoves());
  EXPECT_FALSE(input().m_Scrolling) << "a movable camera drags instead of edge scrolling";
  movable->SetMovable(false);
  EXPECT_FALSE(DragMoves());
  EXPECT_TRUE(input().m_Scrolling);
}

TEST_F(ForceMovableTest, APressOnDraggableUiRefusesTheWholeTouch) {
  // Only the press frame of the first drag sees this flag set. The second drag presses with it
  // already cleared, so it moves the camera.
  s_OverDraggable = true;
  EXPECT_FALSE(DragMoves()) << "the touch that began over the element never drags";
  EXPECT_TRUE(DragMoves()) << "the next touch does";
  EXPECT_FALSE(movable->dragging());
}

// The pickable provider, with a pickable box at the origin (under mid-screen) and ground off it.
class PickableTest : public MoveInputTest {
 protected:
  void BeforeEnabling(Scenode& node) override { picker = node.AddComponent<LensrigRTSPickableProvider>(); }
  void SetUp() override {
    MoveInputTest::SetUp();
    box = Scenode::Create("Pickable");
    box->AddComponent<engine::BoxCollider>();
    pickable = box->AddComponent<LensrigRTSPickable>();
    Step();
  }
  static Vector2 Ground() { return Centre() + Vector2(400, 0); }
  // The finger goes down and up at the same point on consecutive frames, with no movement and far
  // less than the hold time.
  void Tap(Vector2 at) {
    Input::BeginTouch(0, at);
    Step();
    Input::EndTouch(0);
    Step();
  }
  // A drag starting on the box.
  bool DragFromBoxMoves() { return DragMoves({30, 0}); }

  LensrigRTSPickableProvider* picker = nullptr;
  Ref<Scenode> box;
  LensrigRTSPickable* pickable = nullptr;
};

TEST_F(PickableTest, ATapPicksAndLocksTheCameraAndATapOnTheGroundReleases) {
  Tap(Centre());
  EXPECT_EQ(picker->current(), pickable);
  EXPECT_FALSE(DragFromBoxMoves()) << "dragging the picked object holds the camera";
  EXPECT_EQ(picker->current(), pickable) << "a drag does not pick anew";
  // Releases the pick, so the same drag from the box that was held before can now move the camera.
  Tap(Ground());
  EXPECT_EQ(picker->current(), nullptr);
  EXPECT_TRUE(DragFromBoxMoves()) << "nothing picked: the drag moves the camera";
  EXPECT_EQ(picker->current(), nullptr) << "a drag is no tap";
}

TEST_F(PickableTest, HoldingStillOnAPickablePicksItAfterTheHoldTime) {
  Input::BeginTouch(0, Centre());
  Step();
  Advance(0.5);
  EXPECT_EQ(picker->current(), nullptr) << "0.5 s is no hold yet";
  // Brings the total past 0.75 s with the finger still down, so the pick comes from the hold and
  // not from the release.
  Advance(0.25);
  EXPECT_EQ(picker->current(), pickable) << "held more than 0.7 s";
  // Lifting the finger after a hold must neither drop the pick nor act as another tap.
  Input::EndTouch(0);
  Step();
  EXPECT_EQ(picker->current(), pickable);
}

}  // namespace
}  // namespace vg::test
