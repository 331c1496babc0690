// The strategy rig's frame: nothing moves while the main camera draws nothing, recentering ends
// within 0.1 of its target, the eased slide-back after a drag released outside the bounds, the
// hard clamp skipped while recentering, the hidden dummy and pipeline owner, and weak follow.

#include "worldrender/cameras/LensrigRTSFreeLook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/camerarig/LensrigHardLookAt.h"
#include "engine/math/AnimationCurve.h"
#include "engine/scene/NodeBuilder.h"
#include "worldrender/cameras/LensrigRTSTypes.h"
#include "worldrender/cameras/RTSRigTest.h"

namespace vg::test {
namespace {

using engine::HideFlags;
using engine::Input;
using engine::Ref;
using engine::Scenode;
using engine::Vector2;
using engine::Vector3;

// Adds a square boundary and a scripted drag to the shared rig fixture. Input moves the look
// point, the ground point the rig is centred on, and the camera's pose follows from it when a
// frame runs, so most tests step and then compare LookPoint.
class FreeLookRigTest : public RTSRigTest {
 protected:
  // A 20 x 20 square round the origin.
  void SetSquareBounds() { rig->InputProvider().SetBoundsPoints({{-10, -10}, {-10, 10}, {10, 10}, {10, -10}}); }

  // Drags finger 0 until the look point is at least `x` along world x, then releases.
  void DragLookPointPast(float x) {
    // The release is only queued here: the caller runs the frame that sees it, so it can examine
    // the state before and after. The loop stops after 100 moves, so a look point that never gets
    // there fails the check instead of hanging the test.
    Vector2 at = Centre();
    Input::BeginTouch(0, at);
    Step();
    // The camera looks along -z from +z: its screen right is world -x, and the ground follows
    // the finger, so a drag to the right moves the look point towards +x.
    for (int i = 0; i < 100 && LookPoint().x < x; ++i) {
      at = at + Vector2(40, 0);
      Input::MoveTouch(0, at);
      Step();
    }
    ASSERT_GE(LookPoint().x, x);
    Input::EndTouch(0);
  }
};

TEST_F(FreeLookRigTest, ThePipelineAndTheDummyAreHiddenHelpers) {
  Scenode* dummy = rig->GetDummy();
  ASSERT_NE(dummy, nullptr);
  EXPECT_EQ(dummy->GetName(), "LensrigRTSDummy");
  EXPECT_EQ(dummy->parent(), nullptr);
  EXPECT_TRUE(engine::HasAnyFlag(dummy->GetHideFlags(), HideFlags::HideInHierarchy));
  // With no target set, the rig both follows and looks at its own dummy. The dummy has no parent,
  // so moving the rig's node does not carry it along.
  EXPECT_EQ(rig->Follow(), dummy);
  EXPECT_EQ(rig->LookAt(), dummy);
  Scenode* owner = rig->GetComponentOwner();
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->parent(), rigNode.Get());
  EXPECT_TRUE(engine::HasAnyFlag(owner->GetHideFlags(), HideFlags::HideInHierarchy));
  const auto& pipeline = rig->GetComponentPipeline();
  ASSERT_EQ(pipeline.size(), 2u);
  // The order matters: the transposer places the camera first, and the hard look-at then aims it
  // from that place.
  EXPECT_EQ(pipeline[0], transposer);
  EXPECT_NE(dynamic_cast<engine::LensrigHardLookAt*>(pipeline[1]), nullptr);

  // The camera stands at the transposer's offset and looks at the look point.
  RigTest::ExpectNear(cameraNode->position(), LookPoint() + worldrender::LensrigRTSTransposer::OffsetFor(kHeading, kElevation, kZoom),
                      "camera position", 1e-3f);
  RigTest::ExpectNear(cameraNode->rotation() * Vector3::forward, (LookPoint() - cameraNode->position()).normalized(),
                      "camera aim", 1e-4f);

  // A pipeline owner taken away is forgotten: the rig makes a new one.
  owner->SetParent(nullptr);
  Scenode* again = rig->GetComponentOwner();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, owner);
  EXPECT_EQ(again->parent(), rigNode.Get());
}

TEST_F(FreeLookRigTest, WithTheMainCameraDrawingNothingNothingMovesThatFrame) {
  // A recentering under way gives the rig a reason to move in every frame, so standing still can
  // only come from the empty culling mask.
  rig->DoRecentering({8, 0, -6});
  Step();
  camera->SetCullingMask(0);
  const Vector3 look = LookPoint();
  const Vector3 dummy = rig->GetDummy()->position();
  const Vector3 pose = rigNode->position();
  Step();
  RigTest::ExpectNear(LookPoint(), look, "look point");
  RigTest::ExpectNear(rig->GetDummy()->position(), dummy, "dummy");
  RigTest::ExpectNear(rigNode->position(), pose, "rig transform");
  // Nothing was cancelled in the skipped frame: with the mask back, the same recentering goes on.
  camera->SetCullingMask(~0);
  Step();
  EXPECT_GT((LookPoint() - look).magnitude(), 1e-3f) << "moves again once the camera draws";
}

TEST_F(FreeLookRigTest, ARecenteringEndsOnTheFirstFrameWithinATenthOfItsTarget) {
  const Vector3 target(12, 0, -7);
  rig->DoRecentering(target);
  int frames = 0;
  float previousGap = 1e9f;
  while (rig->Recentering() && frames < 100) {
    // Measured before each step, so after the loop it holds the gap at the start of the last
    // frame. Together with the final gap it shows that 0.1 was crossed in exactly that frame.
    previousGap = (LookPoint() - target).magnitude();
    Step();
    ++frames;
  }
  ASSERT_FALSE(rig->Recentering());
  const float gap = (LookPoint() - target).magnitude();
  EXPECT_LE(gap, 0.1f);
  EXPECT_GT(previousGap, 0.1f) << "not a frame later than needed";
  // Recentering stops where it is and does not jump onto the target, so up to 0.1 may remain for
  // good.
  const Vector3 ended = LookPoint();
  Frames(3);
  RigTest::ExpectNear(LookPoint(), ended, "the remaining gap is not closed");
}

TEST_F(FreeLookRigTest, WithSlideBackAReleaseOutsideSlidesAlongTheEaseCurveOntoTheBoundary) {
  SetSquareBounds();
  rig->m_AutoSlideBack = true;
  DragLookPointPast(11.0f);
  const Vector3 released = LookPoint();
  // The square ends at x = 10 and the drag may overshoot by the outer offset of 2, hence 12.
  EXPECT_LE(released.x, 12.0f + 1e-4f) << "a drag goes at most the outer offset outside";
  Step();  // the release frame starts the slide
  ASSERT_TRUE(rig->IsSlidingBack());
  // Read after the release frame, because the slide is computed from this point. The nearest point
  // on the east edge keeps its z, so only x has to change.
  const Vector3 start = LookPoint();
  const Vector3 target(10, 0, start.z);
  RigTest::ExpectNear(rig->SlideBackTargetPosition(), target, "closest boundary point");
  const engine::AnimationCurve ease = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  // Progress goes 0.25, 0.5, 0.75, 1 over the four frames.
  const double dt = 0.05;  // 0.2 s in four frames
  for (int frame = 1; frame <= 4; ++frame) {
    Step(dt);
    const float progress = static_cast<float>(frame * dt / 0.2);
    // The position is always worked out from the start and the elapsed share, not from the
    // previous frame, so no error builds up. At full progress the target itself is expected.
    const Vector3 expected = progress >= 1.0f ? target : start + (target - start) * ease.Evaluate(progress);
    RigTest::ExpectNear(LookPoint(), expected, "slide frame " + std::to_string(frame), 1e-3f);
  }
  EXPECT_FALSE(rig->IsSlidingBack());
  // Speed left over from the drag would push the look point off the boundary again once the slide
  // has ended.
  EXPECT_EQ(rig->m_XAxis.CurrentSpeed(), 0.0f);
  EXPECT_EQ(rig->m_YAxis.CurrentSpeed(), 0.0f);
  EXPECT_EQ(rig->m_ZAxis.CurrentSpeed(), 0.0f);
  Frames(3);
  RigTest::ExpectNear(LookPoint(), target, "stays on the boundary", 1e-3f);
}

TEST_F(FreeLookRigTest, WithoutSlideBackTheLookPointIsClampedEveryFrameExceptWhileRecentering) {
  SetSquareBounds();
  Vector2 at = Centre();
  Input::BeginTouch(0, at);
  Step();
  // Short steps: the finger stays clear of the edge margin, where its release would edge-scroll.
  for (int i = 0; i < 30; ++i) {
    at = at + Vector2(20, 0);
    Input::MoveTouch(0, at);
    Step();
    // Checked in every frame of the drag: without slide-back the look point may not leave the
    // square even for a moment.
    EXPECT_LE(LookPoint().x, 10.0f + 1e-4f) << "drag frame " << i;
  }
  // Shows that the drag, 600 pixels in all, did reach the edge; otherwise the upper bound checked
  // in the loop would say little.
  EXPECT_NEAR(LookPoint().x, 10.0f, 1e-4f);
  Input::EndTouch(0);
  Step();

  const Vector3 outside(25, 0, 3);
  rig->DoRecentering(outside);
  float farthest = 0.0f;
  for (int frame = 0; frame < 100 && rig->Recentering(); ++frame) {
    Step();
    // Sampled only while recentering still runs, because the frame that ends it already applies
    // the clamp and brings x back to 10.
    if (rig->Recentering()) farthest = std::max(farthest, LookPoint().x);
  }
  EXPECT_FALSE(rig->Recentering());
  EXPECT_GT(farthest, 24.0f) << "the clamp is skipped while recentering";
  // The expected z is the measured one, so this line checks x and y alone. The next line allows z
  // to be 0.1 off, the distance at which recentering ends.
  RigTest::ExpectNear(LookPoint(), Vector3(10, 0, LookPoint().z), "clamped once the recentering ended");
  EXPECT_NEAR(LookPoint().z, 3.0f, 0.1f);
}

TEST_F(FreeLookRigTest, ADragDropsAWeakFollowTargetButKeepsAStrongOne) {
  for (const bool weak : {true, false}) {
    Ref<Scenode> target = Scenode::Create("Target");
    rig->SetFollow(target.Get());
    rig->SetIsWeakFollow(weak);
    // Started before the drag, so the test can also see that the drag cancels it, whichever kind
    // of follow is set.
    rig->DoRecentering({5, 0, 5});
    Input::BeginTouch(0, Centre());
    Step();
    Input::MoveTouch(0, Centre() + Vector2(30, 0));
    Step();
    EXPECT_FALSE(rig->Recentering()) << "a drag cancels the recentering";
    // Dropping a weak target makes the rig fall back to its dummy, and the weak flag is cleared
    // with it. A strong target stays although the finger moved just as far.
    EXPECT_EQ(rig->Follow(), weak ? rig->GetDummy() : target.Get()) << (weak ? "weak" : "strong");
    EXPECT_FALSE(rig->IsWeakFollow());
    Input::EndTouch(0);
    Step();
    // Lets go of this round's target before its reference ends, so the next round starts from the
    // dummy.
    rig->SetFollow(nullptr);
  }
}

TEST_F(FreeLookRigTest, ACopyLooksAtItsOwnDummyAndKeepsTheBoundsAndAnExplicitTarget) {
  // The rig's types have to be registered before a node that carries them can be copied.
  worldrender::RegisterLensrigRTSTypes();
  SetSquareBounds();
  rig->InputProvider().m_UseLerp = true;
  for (const bool explicitTarget : {false, true}) {
    // The target is a child of the rig's node and is therefore copied with it. The copied rig must
    // then refer to the copied child, not to the original.
    Ref<Scenode> target = Scenode::Create("Target", rigNode.Get());
    rig->SetFollow(explicitTarget ? target.Get() : nullptr);
    Ref<Scenode> copyNode = engine::Object::Instantiate(rigNode.Get());
    auto* copy = copyNode->GetComponent<worldrender::LensrigRTSFreeLook>();
    ASSERT_NE(copy, nullptr);
    if (explicitTarget) {
      ASSERT_NE(copy->Follow(), nullptr);
      EXPECT_EQ(copy->Follow()->parent(), copyNode.Get()) << "the copied tree's target";
    } else {
      // Without an explicit target the copy must not share the source's dummy, or moving one rig
      // would move the other.
      EXPECT_EQ(copy->Follow(), copy->GetDummy());
      EXPECT_NE(copy->GetDummy(), rig->GetDummy());
    }
    EXPECT_EQ(copy->InputProvider().boundsPoints(), rig->InputProvider().boundsPoints());
    EXPECT_TRUE(copy->InputProvider().m_UseLerp);
    RigTest::ExpectNear(copy->InputProvider().Clamp({30, 0, 0}), {10, 0, 0}, "the copy clamps");
    // Both are removed at once, so the next round copies a rig without an old target among its
    // children.
    engine::Object::DestroyImmediate(copyNode.Get());
    engine::Object::DestroyImmediate(target.Get());
  }
}

TEST_F(FreeLookRigTest, AForcedPoseLooksAtTheGroundPointItSeesAndStaysThere) {
  struct Case {
    Vector3 position;
    Vector3 lookedAt;
    float heading, elevation;
  };
  // Heading is measured from +z towards +x, elevation upwards from the ground. In the second case
  // the camera is offset by (10, 20, 0) from its ground point: heading 90, elevation atan(20 / 10)
  // = 63.43, zoom 22.36. In the third the offset is (-10, 10, -10), so the heading is -135.
  const std::vector<Case> cases = {
      {{0, 30, 40}, {0, 0, 0}, 0, 36.8699f},
      {{13, 20, -2}, {3, 0, -2}, 90, 63.4349f},
      {{-5, 10, -15}, {5, 0, -5}, -135, 35.2644f},
  };
  for (const Case& c : cases) {
    const engine::Quaternion rotation = engine::Quaternion::LookRotation(c.lookedAt - c.position);
    rig->ForceCameraPosition(c.position, rotation);
    RigTest::ExpectNear(LookPoint(), c.lookedAt, "look point", 1e-3f);
    EXPECT_NEAR(transposer->m_ZoomAxis.Value, (c.position - c.lookedAt).magnitude(), 1e-3f);
    EXPECT_NEAR(transposer->m_RollXAxis.Value, c.heading, 1e-2f);
    EXPECT_NEAR(transposer->m_RollYAxis.Value, c.elevation, 1e-2f);
    // The next frame computes the pose again from the look point and the three axes. It only stays
    // put if the forced pose was fully carried over into them.
    Step();
    RigTest::ExpectNear(cameraNode->position(), c.position, "the camera stays at the forced pose", 1e-3f);
  }
}

TEST_F(FreeLookRigTest, ADragInProgressIsDroppedWhenTheRigStopsBeingLive) {
  Input::BeginTouch(0, Centre());
  Step();
  ASSERT_EQ(rig->InputProvider().CurrentInput(), worldrender::LensrigInputType::Legacy);
  // Without the brain the rig is no longer live. The finger is still down, so the change to None
  // cannot come from a release.
  brain->SetEnabled(false);
  Step();
  EXPECT_EQ(rig->InputProvider().CurrentInput(), worldrender::LensrigInputType::None);
  Input::EndTouch(0);
  Step();
}

TEST_F(FreeLookRigTest, ScenesCarryTheRigsBoundsAndSettings) {
  worldrender::RegisterLensrigRTSTypes();
  // The recentering object names a single field, which checks that the fields it lacks keep their
  // defaults.
  const auto data = nlohmann::json::parse(R"({
    "name": "SceneRig",
    "components": [
      {"type": "LensrigRTSFreeLook", "m_AutoSlideBack": true, "m_OuterBoundaryOffset": 3,
       "m_XAxisRecentering": {"m_RecenteringTime": 0.5},
       "m_BoundsPoints": [[-50, -50], [50, -50], [50, 50], [-50, 50]]}
    ]})");
  Ref<Scenode> node = engine::NodeBuilder::Build(data, nullptr, "strategy rig");
  ASSERT_TRUE(node);
  auto* loaded = node->GetComponent<worldrender::LensrigRTSFreeLook>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->m_AutoSlideBack);
  EXPECT_EQ(loaded->m_OuterBoundaryOffset, 3.0f);
  EXPECT_EQ(loaded->m_XAxisRecentering.m_RecenteringTime, 0.5f);
  EXPECT_TRUE(loaded->m_XAxisRecentering.m_enabled) << "absent: the default";
  EXPECT_EQ(loaded->InputProvider().boundsPoints().size(), 4u);
  EXPECT_EQ(logs->Count("wound with its inside on the left"), 1) << "the scene's square was counter-clockwise";
  // A point at x = 80 is pulled back to the edge at 50 while its z of 10, already inside, is kept.
  RigTest::ExpectNear(loaded->InputProvider().Clamp({80, 0, 10}), {50, 0, 10}, "the scene's bounds clamp");

  // Bounds set later are not overwritten when the rig is enabled again.
  loaded->InputProvider().SetBoundsPoints({{-5, -5}, {-5, 5}, {5, 5}, {5, -5}});
  loaded->SetEnabled(false);
  loaded->SetEnabled(true);
  // The scene's square would give 50 here. Getting 5 shows that m_BoundsPoints was not applied a
  // second time when the rig was enabled again.
  RigTest::ExpectNear(loaded->InputProvider().Clamp({80, 0, 1}), {5, 0, 1}, "the later bounds stay");
}

}  // namespace
}  // namespace vg::test
