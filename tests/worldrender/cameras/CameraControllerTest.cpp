// The plane camera over a ground plane at y = 0, frame-stepped with scripted touches and mouse
// input: the dead zone at the bottom, the twist's limit, the middle-button turn, the glide and a
// press that stops it, the zoom limits, the tilt, the global switch, follow mode and its bus
// listener, the choice of the first settings entry and the limit polygon.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/messaging/Messenger.h"
#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/UiTestSupport.h"
#include "worldrender/WorldRenderServices.h"
#include "worldrender/cameras/CameraController.h"
#include "worldrender/cameras/CameraSettingData.h"

namespace vg::worldrender {
namespace {

using engine::Input;
using engine::Ref;
using engine::Scenode;
using engine::Vector2;
using engine::Vector3;

// The middle of a screen 1920 wide and 1080 high. Touch positions count y upwards from the bottom
// edge, which the dead zone cases rely on.
constexpr Vector2 kCentre{960, 540};

// Fixture that puts a controller on a fresh camera and drives it through the input system. Tests
// script touches or the mouse, let frames pass with Step or Frames, then read the camera's pose or
// the controller's state; scripted input shows no effect until a frame has run.
class CameraControllerTest : public test::UiTest {
 protected:
  // The base class sets up first because the services and the nodes need a running engine. The
  // mouse starts at the centre, so the middle-button test can hold it still there and later
  // measure its 30 pixel move from a known place.
  void SetUp() override {
    UiTest::SetUp();
    RegisterWorldRenderServices();
    Input::SetMousePosition(kCentre);
    Ref<Scenode> events = Scenode::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::StandaloneInputModule>();
  }

  // Settings over a wide clockwise square, distances 10..100 starting at 50, tilt 30..70 reached
  // at 70.
  Ref<CameraSettingData> MakeSettings(float beginLength = 50.0f) {
    // The square reaches 1000 units each way, far beyond the targets these tests use, so the limit
    // does not interfere with pans and zooms. The tilt range and the distance where it ends are
    // not set here: the pitch test depends on the defaults of CameraSettingData for them.
    Ref<CameraSettingData> settings = engine::Object::Create<CameraSettingData>();
    settings->cameraMinLength = 10.0f;
    settings->cameraMaxLength = 100.0f;
    settings->cameraBeginLength = beginLength;
    settings->limitPosition = {{-1000, -1000}, {-1000, 1000}, {1000, 1000}, {1000, -1000}};
    // Lost speed per second of gliding. With 30 frames to the second that is 2 units per second in
    // each frame, the figure the glide test works with.
    settings->damp = 60.0f;
    return settings;
  }

  // A camera looking down north at 45 degrees with the controller on it, settled after its first
  // frame's settings (and the short move to the recorded pose).
  CameraController* MakeController(std::vector<Ref<CameraSettingData>> options) {
    Ref<Scenode> node = Scenode::Create("PlaneCamera");
    // From here the view axis meets the ground at the origin, 40 * sqrt(2) = 56.57 units away.
    // That differs from the begin length of 50, so a distance of 50 afterwards shows that the
    // settings were applied.
    node->SetPositionAndRotation({0, 40, -40}, engine::Quaternion::Euler(45, 0, 0));
    node->AddComponent<engine::Camera>()->SetFieldOfView(60.0f);
    CameraController* controller = node->AddComponent<CameraController>();
    // The options have to be in place before the first frame runs, because that is when the
    // controller picks its entry; an empty list at that moment leaves it without settings.
    controller->SettingOptions = std::move(options);
    Frames(12);
    return controller;
  }
  CameraController* MakeController() { return MakeController({MakeSettings()}); }

  // Degrees between the view direction and the horizontal plane. The angle has no sign, so looking
  // up and looking down by the same amount give the same value; the cameras here look down.
  static float Pitch(const Scenode& node) {
    const Vector3 forward = node.forward();
    return Vector3::Angle(forward, Vector3::ProjectOnPlane(forward, Vector3::up));
  }
  static float Yaw(const Scenode& node) { return node.eulerAngles().y; }
  // Signed turn in degrees, wrapped into -180 up to but not including 180, so a turn across north
  // stays small: from 2 to 357 gives 895, then 175 after fmod, then -5. Adding 540 keeps the
  // dividend positive for angles between 0 and 360, which matters because fmod keeps the sign of
  // its dividend.
  static float YawDelta(float from, float to) {
    float delta = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return delta;
  }
};

// ---- touches ----

TEST_F(CameraControllerTest, ATouchThatStartsInTheBottomFifteenPercentNeverPans) {
  struct Case {
    float startY;
    bool pans;
  };
  // Fifteen percent of 1080 is 162, so 161 and 170 lie on either side of the border. The touch
  // that starts at 161 ends at 361, well outside the strip, and still must not pan: the starting
  // point decides, not where the finger is now.
  for (const Case& c : {Case{100.0f, false}, Case{161.0f, false}, Case{170.0f, true}, Case{540.0f, true}}) {
    CameraController* controller = MakeController();
    const Vector3 before = controller->node()->position();
    Input::BeginTouch(1, {960, c.startY});
    Step();
    Input::MoveTouch(1, {960, c.startY + 200});
    Step();
    Input::EndTouch(1);
    Frames(2);
    EXPECT_EQ(controller->node()->position() != before, c.pans) << "start at y " << c.startY;
    // Each case builds its own camera. The old one is destroyed and a frame runs before the next
    // case, so that two controllers never answer the same touch.
    engine::Object::Destroy(controller->node());
    Step();
  }
}

TEST_F(CameraControllerTest, ATwentyDegreeTwoFingerTwistTurnsTheCameraFiveDegrees) {
  CameraController* controller = MakeController();
  Scenode& node = *controller->node();
  const float pitch = Pitch(node);
  Input::BeginTouch(1, kCentre - Vector2(100, 0));
  Input::BeginTouch(2, kCentre + Vector2(100, 0));
  Step();
  // The starting yaw is read after the frame in which both fingers landed, so only the twist
  // itself is measured.
  const float yaw = Yaw(node);
  const float radians = 20.0f * 3.14159265f / 180.0f;
  // Both fingers turn counter-clockwise on a circle of radius 100 round the centre, to offsets of
  // about (93.97, 34.20). Their distance stays 200, which rules out a pinch, and the 20 degrees
  // made in one frame are cut to the limit of 5.
  const Vector2 half(100.0f * std::cos(radians), 100.0f * std::sin(radians));
  Input::MoveTouch(1, kCentre - half);
  Input::MoveTouch(2, kCentre + half);
  Step();
  EXPECT_NEAR(YawDelta(yaw, Yaw(node)), 5.0f, 1e-3f);
  EXPECT_NEAR(Pitch(node), pitch, 1e-3f) << "the fingers kept their distance: no zoom, no tilt";
}

TEST_F(CameraControllerTest, TheMiddleButtonHeldWithTheMouseStillTurnsMinusFiveDegreesEachFrame) {
  // With touch reported as unsupported the controller takes its input from the mouse, which is the
  // path this test needs.
  Input::SetTouchSupported(false);
  CameraController* controller = MakeController();
  Scenode& node = *controller->node();
  float yaw = Yaw(node);
  Input::SetMouseButton(2, true);
  for (int frame = 0; frame < 3; ++frame) {
    // The yaw is sampled again after each frame, so every frame has to contribute its own -5
    // degrees; one turn of -15 followed by rest would fail.
    Step();
    EXPECT_NEAR(YawDelta(yaw, Yaw(node)), -5.0f, 1e-3f) << "frame " << frame;
    yaw = Yaw(node);
  }
  Input::SetMousePosition(kCentre + Vector2(30, 0));
  Step();
  EXPECT_NEAR(YawDelta(yaw, Yaw(node)), 5.0f, 1e-3f) << "the mouse moved right";
}

TEST_F(CameraControllerTest, AReleasedFastPanGlidesSlowingByDampPerSecondAndAPressStopsIt) {
  CameraController* controller = MakeController();
  Scenode& node = *controller->node();
  Input::BeginTouch(1, kCentre);
  Step();
  Input::MoveTouch(1, kCentre + Vector2(0, 60));
  Step();
  EXPECT_TRUE(controller->IsMoved());
  const float panSpeed = controller->Speed().magnitude();
  // A pan of 60 or less would be used up within the thirty frames below, and the check that
  // exactly 60 was lost could not hold.
  ASSERT_GT(panSpeed, 60.0f) << "fast enough to glide for a second";
  Input::EndTouch(1);
  Frames(2);  // the finger's last frame, then the first frame without it
  const float released = controller->Speed().magnitude();
  // Of the two frames, just the second brakes: the frame that still reports the ending touch keeps
  // the pan's speed. The loss is therefore one frame's worth, 60 / 30 = 2.
  EXPECT_NEAR(released, panSpeed - 60.0f * static_cast<float>(kFrame), 1e-2f);
  const Vector3 gliding = node.position();
  Frames(30);
  EXPECT_NEAR(controller->Speed().magnitude(), released - 60.0f, 1e-2f) << "one second later";
  EXPECT_NE(node.position(), gliding);
  // Moving on leftover speed does not count as sliding for this flag, although the node is still
  // changing position.
  EXPECT_FALSE(controller->CameraIsSlideing());

  Input::BeginTouch(2, kCentre);
  Step();
  // The reference is taken after the frame that sees the press, since that is the frame that
  // clears the speed. Comparing against an earlier position would include the last bit of glide.
  const Vector3 pressed = node.position();
  Frames(5);
  EXPECT_EQ(controller->Speed(), Vector3::zero);
  EXPECT_EQ(node.position(), pressed) << "the press stopped the glide";
  Input::EndTouch(2);
  Frames(5);
  EXPECT_EQ(node.position(), pressed) << "and it does not resume after the release";
}

// ---- zoom and tilt ----

TEST_F(CameraControllerTest, AZoomOutsideTheRangeLandsExactlyOnTheLimitAndReportsFalse) {
  CameraController* controller = MakeController();
  struct Case {
    float distance;
    bool inRange;
    float expected;
  };
  // The cases share one camera. That works because the argument is an absolute distance along the
  // view axis, not a change, so the result of one case does not affect the next. A request out of
  // range still moves the camera, to the nearer limit; false reports that the wish was not met in
  // full.
  for (const Case& c : {Case{5.0f, false, 10.0f}, Case{150.0f, false, 100.0f}, Case{30.0f, true, 30.0f}}) {
    EXPECT_EQ(controller->CheckAndMoveToTargetDistance(c.distance, false, false), c.inRange) << c.distance;
    EXPECT_NEAR(controller->GetCameraForwardToLandDistance(), c.expected, 1e-3f) << c.distance;
  }
  // The second argument lifts the limits: 5 lies below the minimum of 10, yet it is reached and
  // reported as true.
  EXPECT_TRUE(controller->CheckAndMoveToTargetDistance(5.0f, true, false)) << "forced";
  EXPECT_NEAR(controller->GetCameraForwardToLandDistance(), 5.0f, 1e-3f);
}

TEST_F(CameraControllerTest, ThePitchAtDistanceFiftyLiesTwoThirdsIntoTheTiltRange) {
  CameraController* controller = MakeController();
  // The tilt runs linearly over distances 10 to 70: (50 - 10) / (70 - 10) = 2/3, and 30 + 2/3 * 40
  // = 56.6667. Outside that span the pitch holds at the nearer end, so 90 gives 70 although
  // zooming may go on to 100.
  EXPECT_NEAR(controller->GetCurrLandAngle(50.0f), 56.6667f, 1e-3f);
  EXPECT_NEAR(controller->GetCurrLandAngle(5.0f), 30.0f, 1e-4f) << "below the minimum";
  EXPECT_NEAR(controller->GetCurrLandAngle(90.0f), 70.0f, 1e-4f) << "past the rotation distance";
  // The settings were applied at the begin length: the camera is tilted to that pitch.
  EXPECT_NEAR(Pitch(*controller->node()), 56.6667f, 1e-2f);
  EXPECT_NEAR(controller->GetCameraForwardToLandDistance(), 50.0f, 1e-2f);
  // The argument is a distance, not an angle: 10 maps to the lowest pitch, 30, which is also
  // returned. Only the tilt changes; the camera swings round the ground point it looks at, so its
  // real distance stays 50.
  EXPECT_NEAR(controller->RotateCamera(10.0f), 30.0f, 1e-4f);
  EXPECT_NEAR(Pitch(*controller->node()), 30.0f, 1e-2f);
  EXPECT_NEAR(controller->GetCameraForwardToLandDistance(), 50.0f, 1e-2f) << "turned about the ground point";
}

// ---- the switch ----

TEST_F(CameraControllerTest, WithEnabledFalseNothingMovesTheCamera) {
  CameraController* controller = MakeController();
  Scenode& node = *controller->node();
  const Vector3 position = node.position();
  const engine::Quaternion rotation = node.rotation();
  // The switch is static and so outlives this controller. It has to be turned on again before the
  // test ends, or later tests would find their cameras frozen.
  CameraController::SetEnabled(false);
  Input::BeginTouch(1, kCentre);
  Step();
  Input::MoveTouch(1, kCentre + Vector2(0, 100));
  Step();
  Input::EndTouch(1);
  Frames(3);
  // Direct calls are covered as well as touches, and even the forced zoom has to respect the
  // switch.
  controller->setTransPosition({5, 5, 5}, false, {});
  controller->MoveToTargetPos({30, 0, 30}, false, {});
  controller->CheckAndMoveToTargetDistance(20.0f, true, false);
  controller->RotateAroundWithCenter(0.0f);
  controller->RotateAroundWithCenter(10.0f);
  controller->TweenToTarget({10, 0, 10}, 20.0f, 0.2f);
  // Ten frames last a third of a second, longer than the tween's 0.2, so a tween that had started
  // would have shown itself by now.
  Frames(10);
  EXPECT_EQ(node.position(), position);
  EXPECT_EQ(node.rotation(), rotation);
  CameraController::SetEnabled(true);
  // The same kind of call now takes effect at once, without a frame in between. This shows that
  // the switch was what held the camera still.
  controller->setTransPosition({5, 40, 5}, false, {});
  EXPECT_EQ(node.position(), Vector3(5, 40, 5));
}

// ---- follow mode ----

TEST_F(CameraControllerTest, ABusMessageEndsFollowModeAndOneNameKeepsOneListener) {
  CameraController* controller = MakeController();
  const Vector3 target{30, 0, 70};
  controller->EnterFollowMode(target, "END_FOLLOW");
  // One frame lets the follow move the camera. It is the point where the view axis meets the
  // ground that lands on the target, not the camera itself.
  Step();
  EXPECT_EQ(controller->MoveType(), CameraMoveType::Follow);
  const engine::Ray axis = controller->GetCameraForwardRay();
  const Vector3 onAxis = controller->GetLandIntersectionByRay(axis);
  EXPECT_NEAR(onAxis.x, target.x, 1e-2f);
  EXPECT_NEAR(onAxis.z, target.z, 1e-2f);

  // The broadcast calls its listeners directly, so the mode has changed by the next line without a
  // frame.
  core::Messenger::Broadcast<>("END_FOLLOW");
  EXPECT_EQ(controller->MoveType(), CameraMoveType::Normal);
  controller->EnterFollowMode("END_FOLLOW");
  EXPECT_EQ(controller->MoveType(), CameraMoveType::Follow);
  core::Messenger::Broadcast<>("END_FOLLOW");
  EXPECT_EQ(controller->MoveType(), CameraMoveType::Normal) << "a later message ends the mode again";

  // Two registrations under one name leave one listener: taking one out leaves none.
  controller->EnterFollowMode(target, "END_FOLLOW");
  // By now the same name has been registered several times. A freshly bound delegate matches the
  // stored one because it names the same object and method. If a duplicate had been kept, the
  // broadcast after this removal would still end the follow.
  core::Messenger::RemoveListener<>("END_FOLLOW",
                                    engine::Delegate<void()>::Bind(*controller, &CameraController::ExitFollowMode));
  core::Messenger::Broadcast<>("END_FOLLOW");
  EXPECT_EQ(controller->MoveType(), CameraMoveType::Follow);
  controller->ExitFollowMode();

  // A name no message could sensibly have is refused with a log line; the mode still starts.
  controller->EnterFollowMode(target, std::string(300, 'N'));
  EXPECT_EQ(controller->MoveType(), CameraMoveType::Follow);
  EXPECT_EQ(logs->Count("only ExitFollowMode ends this follow"), 1);
}

// ---- settings ----

TEST_F(CameraControllerTest, TheFirstSettingsEntryIsTheSecondWhenThereAreTwoElseTheOnlyOne) {
  // The begin lengths differ so that the camera's distance tells which entry was applied, 60 for
  // the second and 40 for the first. SettingData points at the entry in the list itself, not at a
  // copy.
  CameraController* two = MakeController({MakeSettings(40.0f), MakeSettings(60.0f)});
  EXPECT_EQ(two->curSettingIndex(), 1);
  EXPECT_EQ(two->SettingData(), two->SettingOptions[1].Get());
  EXPECT_NEAR(two->GetCameraForwardToLandDistance(), 60.0f, 1e-2f);
  engine::Object::Destroy(two->node());
  Step();

  logs->Clear();
  CameraController* one = MakeController({MakeSettings(40.0f)});
  EXPECT_EQ(one->curSettingIndex(), 0);
  EXPECT_EQ(one->SettingData(), one->SettingOptions[0].Get());
  EXPECT_NEAR(one->GetCameraForwardToLandDistance(), 40.0f, 1e-2f);
  EXPECT_TRUE(logs->Contains("only one camera setting")) << "said as a warning";
  engine::Object::Destroy(one->node());
  Step();

  logs->Clear();
  CameraController* none = MakeController({});
  EXPECT_EQ(none->SettingData(), nullptr);
  // The message appears once although twelve frames have run, so it is not repeated every frame.
  // Without settings the controller also ignores the drag that follows.
  EXPECT_EQ(logs->Count("no camera settings"), 1);
  const Vector3 still = none->node()->position();
  Input::BeginTouch(1, kCentre);
  Step();
  Input::MoveTouch(1, kCentre + Vector2(0, 100));
  Frames(3);
  EXPECT_EQ(none->node()->position(), still);
}

TEST_F(CameraControllerTest, ALimitPolygonWoundTheOtherWayIsReversedOnceAndKeepsTheViewInside) {
  Ref<CameraSettingData> settings = MakeSettings();
  // Listed counter-clockwise as seen from above, against the order the controller needs. Reversing
  // puts the last corner, (-100, 100), at the front, which is what the check on the front element
  // looks for.
  settings->limitPosition = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
  CameraController* controller = MakeController({settings});
  EXPECT_EQ(logs->Count("wound with its inside on the left"), 1);
  EXPECT_EQ(controller->LimitPosition().front(), Vector2(-100, 100));
  const Vector3 inside = controller->node()->position();
  Frames(3);
  EXPECT_EQ(controller->node()->position(), inside) << "a view point inside stays";

  // Outside past the east edge: the next frame puts the view point back on it.
  controller->setTransPosition(inside + Vector3(250, 0, 0), false, {});
  Step();
  const Vector3 onAxis = controller->GetLandIntersectionByRay(controller->GetCameraForwardRay());
  EXPECT_NEAR(onAxis.x, 100.0f, 1e-2f);
  // Runs the limit code once more outside the frame loop; the stored polygon already has the right
  // order, so no second warning may appear.
  controller->UpdateRay();
  EXPECT_EQ(logs->Count("wound with its inside on the left"), 1) << "reversed once";
}

}  // namespace
}  // namespace vg::worldrender
