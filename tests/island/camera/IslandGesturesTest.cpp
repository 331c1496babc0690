// The island camera's gestures through the real input module, frame by frame on the fake clock:
// a table of input scripts with the messages the scripts receive and where the camera looks
// after them, then the glide, edge scrolling and pinch in detail.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "island/camera/IslandCameraFixture.h"

namespace vg::island::test {
namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;

// Drives the island camera controller with scripted touches and checks the messages, events, flags
// and camera position that result. Touches are set on Input first and handled by the next Step(),
// so the order of these calls decides which frame sees a press, move or release. Some table rows
// call the controller's pointer handlers directly instead. Two parameterised suites run their rows
// through one shared body each, and the other tests follow a single gesture closely. Positions are
// pixels of a 1920 x 1080 screen, with this point in its middle.
constexpr Vector2 kCentre{960, 540};

// The table's lambdas are not members of the class, so the fixture names they use are made public
// here.
class IslandGesturesTest : public IslandCameraFixture {
 public:
  // What the input scripts of the table use.
  using IslandCameraFixture::ClearReceived;
  using IslandCameraFixture::controller;
  using IslandCameraFixture::Frames;
  using IslandCameraFixture::Step;

  // The press and the release take one step each, and the frame counts in the tap rows rely on
  // that.
  void Tap(Vector2 at = kCentre) {
    Input::BeginTouch(0, at);
    Step();
    Input::EndTouch(0);
    Step();
  }
  // Two fingers spread apart over `frames` frames and lifted.
  void Pinch(int frames, float spread) {
    // The fingers start 400 px apart and move by equal amounts, so their midpoint stays at (960,
    // 540) and zooming leaves the focus at zero.
    Input::BeginTouch(0, {760, 540});
    Input::BeginTouch(1, {1160, 540});
    Step();
    for (int i = 1; i <= frames; ++i) {
      // Positions are worked out from the start, not from the last frame: with a spread of 30,
      // frame 2 puts the fingers at 700 and 1220, 520 px apart.
      Input::MoveTouch(0, {760 - spread * i, 540});
      Input::MoveTouch(1, {1160 + spread * i, 540});
      Step();
    }
    Input::EndTouch(0);
    Input::EndTouch(1);
    Step();
  }
  engine::PointerEventData Pointer(Vector2 at) {
    engine::PointerEventData data(engine::EventSystem::current());
    data.position = at;
    // Equal press and current positions describe a pointer that has not travelled.
    data.pressPosition = at;
    return data;
  }
};

struct GestureCase {
  // Becomes part of the test's name, so it must be unique in the table and hold no spaces.
  const char* name;
  std::function<void(IslandGesturesTest&)> script;
  // The expected messages in the order received, joined by semicolons.
  const char* messages;
  Vector3 focus;  // where the camera looks afterwards
};

class IslandGestureTableTest : public IslandGesturesTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(IslandGestureTableTest, AnInputScriptSendsItsMessagesAndLeavesTheCamera) {
  int clicks = 0;
  controller->OnMapClickEvent()->Add([this, &clicks](Vector3) {
    ++clicks;
    // The island system resolves its markers here, before the scripts hear of the tap.
    EXPECT_EQ(Received().find("ZIRE_ISLAND_MAP_CLICK"), std::string::npos);
  });
  GetParam().script(*this);
  EXPECT_EQ(Received(), GetParam().messages);
  const std::string text = GetParam().messages;
  std::size_t expected = 0;
  // The expected number of click events is read off the message list, so a row without "CLICK"
  // also checks that the event stays silent.
  for (std::size_t at = text.find("CLICK"); at != std::string::npos; at = text.find("CLICK", at + 1)) ++expected;
  EXPECT_EQ(static_cast<std::size_t>(clicks), expected);
  EXPECT_NEAR(Focus().x, GetParam().focus.x, 1e-3f);
  EXPECT_NEAR(Focus().z, GetParam().focus.z, 1e-3f);
  EXPECT_FALSE(controller->Dragging);
  EXPECT_FALSE(controller->Pinching);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, IslandGestureTableTest,
    ::testing::Values(
        GestureCase{"Tap", [](IslandGesturesTest& t) { t.Tap(); },
                    "ZIRE_ISLAND_MAP_DOWN;ZIRE_ISLAND_MAP_UP;ZIRE_ISLAND_MAP_CLICK", {0, 0, 0}},
        GestureCase{"TapWithinFiveFramesOfAPinch",
                    [](IslandGesturesTest& t) {
                      t.Pinch(2, 30);
                      // Counting from the pinch's release frame, three frames idle, the fourth
                      // takes the press and the fifth the release. Down and up still arrive, but
                      // the click is held back.
                      t.Frames(3);
                      t.ClearReceived();
                      t.Tap();  // released five frames after the pinch ended
                    },
                    "ZIRE_ISLAND_MAP_DOWN;ZIRE_ISLAND_MAP_UP", {0, 0, 0}},
        GestureCase{"TapSixFramesAfterAPinch",
                    [](IslandGesturesTest& t) {
                      t.Pinch(2, 30);
                      // One more idle frame moves the release to the sixth frame, where the tap
                      // clicks again.
                      t.Frames(4);
                      t.ClearReceived();
                      t.Tap();
                    },
                    "ZIRE_ISLAND_MAP_DOWN;ZIRE_ISLAND_MAP_UP;ZIRE_ISLAND_MAP_CLICK", {0, 0, 0}},
        GestureCase{"LongPressThenRelease",
                    [](IslandGesturesTest& t) {
                      Input::BeginTouch(0, kCentre);
                      // The first of these frames takes the press and the others hold it until the
                      // long press starts. The release ends the long press and still clicks.
                      t.Frames(20);
                      Input::EndTouch(0);
                      t.Step();
                    },
                    "ZIRE_ISLAND_MAP_DOWN;ZIRE_ISLAND_MAP_LONG_PRESS_START;ZIRE_ISLAND_MAP_UP;"
                    "ZIRE_ISLAND_MAP_LONG_PRESS_END;ZIRE_ISLAND_MAP_CLICK",
                    {0, 0, 0}},
        GestureCase{"TwoClicksInOneFrame",
                    [](IslandGesturesTest& t) {
                      engine::PointerEventData data = t.Pointer(kCentre);
                      // No step lies between the two calls, so both fall in one frame and the
                      // second adds neither a message nor a click event.
                      t.controller->OnPointerClick(data);
                      t.controller->OnPointerClick(data);
                    },
                    "ZIRE_ISLAND_MAP_CLICK", {0, 0, 0}},
        GestureCase{"LostRelease",
                    [](IslandGesturesTest& t) {
                      // The drag began, but no finger is down and no end-drag event will come.
                      engine::PointerEventData data = t.Pointer(kCentre);
                      t.controller->OnBeginDrag(data);
                      EXPECT_TRUE(t.controller->Dragging);
                      // During this step the controller finds the drag without a finger and closes
                      // it, which sends the end message.
                      t.Step();
                    },
                    "ZIRE_ISLAND_MAP_BEGIN_DRAG;ZIRE_ISLAND_MAP_END_DRAG", {0, 0, 0}},
        GestureCase{"DragWithCanDragOff",
                    [](IslandGesturesTest& t) {
                      t.controller->SetCanDrag(false);
                      Input::BeginTouch(0, kCentre);
                      t.Step();
                      // The finger travels 200 px, so the row expects no click on release, even
                      // though no drag was allowed to start.
                      Input::MoveTouch(0, {760, 540});
                      t.Step();
                      Input::EndTouch(0);
                      t.Step();
                    },
                    "ZIRE_ISLAND_MAP_DOWN;ZIRE_ISLAND_MAP_UP", {0, 0, 0}},
        GestureCase{"DirectDragLeft",
                    [](IslandGesturesTest& t) {
                      // 2 x orthographic size / screen height per pixel: 54 px are one unit.
                      Input::BeginTouch(0, kCentre);
                      t.Step();
                      // The view moves against the finger: 540 px to the left at 54 px a unit is
                      // 10 units to the right.
                      Input::MoveTouch(0, {960 - 540, 540});
                      t.Step();
                      // The finger rests before it lifts. These frames send no further drag
                      // message, and a focus of exactly 10 leaves no room for a glide.
                      t.Frames(2);
                      Input::EndTouch(0);
                      t.Step();
                    },
                    "ZIRE_ISLAND_MAP_DOWN;ZIRE_ISLAND_MAP_BEGIN_DRAG;ZIRE_ISLAND_MAP_DRAG;ZIRE_ISLAND_MAP_UP;"
                    "ZIRE_ISLAND_MAP_END_DRAG",
                    {10, 0, 0}}),
    [](const ::testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

TEST_F(IslandGesturesTest, ADragReleasedAtTwoUnitsAFrameGlidesForSixTenthsDownToNothing) {
  // 108 px a frame at 54 px a unit: the camera moves 2 units a frame.
  Input::BeginTouch(0, kCentre);
  Step();
  Vector2 at = kCentre;
  for (int i = 0; i < 4; ++i) {
    at = at - Vector2(108, 0);
    Input::MoveTouch(0, at);
    Step();
  }
  // Read before the release, so steps[0] is the movement of the release frame itself, the glide's
  // frame 0.
  Vector3 before = vcamNode->position();
  Input::EndTouch(0);
  Step();
  std::vector<float> steps{vcamNode->position().x - before.x};
  for (int i = 0; i < 24; ++i) {
    before = vcamNode->position();
    Step();
    steps.push_back(vcamNode->position().x - before.x);
  }
  const float dt = static_cast<float>(kFrame);
  for (int k = 0; k < 18; ++k) {
    const float t = k * dt / 0.6f;
    // The speed follows a falling smoothstep: 2 units a frame at t = 0, 2 x (1 - 0.25 x 2) = 1 at
    // t = 0.5, and 0 at t = 1.
    EXPECT_NEAR(steps[k], 2.0f * (1.0f - t * t * (3.0f - 2.0f * t)), 1e-3f) << "glide frame " << k;
  }
  for (std::size_t k = 19; k < steps.size(); ++k) EXPECT_NEAR(steps[k], 0.0f, 1e-6f) << "frame " << k;
  EXPECT_NEAR(steps[0], 2.0f, 1e-3f);
  EXPECT_FALSE(controller->Moving);
}

struct EdgeCase {
  const char* name;
  Vector2 finger;
  Vector3 unitsPerSecond;  // on the ground, after the pitch correction
  int dragMessages;
};

class IslandEdgeScrollTest : public IslandGesturesTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(IslandEdgeScrollTest, AFingerInTheEdgeBandScrollsTheViewAtItsIntensity) {
  controller->SetCurrentDragMode(IslandDragMode::EdgeTrigger);
  Input::BeginTouch(0, kCentre);
  Step();
  // This move has to start the drag. Even the centre row moves 60 px across and 40 px down, yet
  // stays outside the edge bands.
  Input::MoveTouch(0, GetParam().finger);
  Step();
  ASSERT_TRUE(controller->Dragging);
  // Drops the press and drag-start messages. The start position is read here too, so the checks
  // cover just the six frames that follow.
  ClearReceived();
  const Vector3 start = Focus();
  Frames(6);
  const float seconds = 6 * static_cast<float>(kFrame);
  EXPECT_NEAR(Focus().x - start.x, GetParam().unitsPerSecond.x * seconds, 1e-3f);
  EXPECT_NEAR(Focus().z - start.z, GetParam().unitsPerSecond.z * seconds, 1e-3f);
  // One drag message for every frame that scrolled.
  std::string drags;
  for (int i = 0; i < GetParam().dragMessages; ++i) drags += i == 0 ? "ZIRE_ISLAND_MAP_DRAG" : ";ZIRE_ISLAND_MAP_DRAG";
  EXPECT_EQ(Received(), drags);
  Input::EndTouch(0);
  Step();
}

INSTANTIATE_TEST_SUITE_P(Edges, IslandEdgeScrollTest,
                         ::testing::Values(EdgeCase{"LeftEdgeFullIntensity", {0, 540}, {-20, 0, 0}, 6},
                                           EdgeCase{"FivePercentAboveTheBottom", {960, 54}, {0, 0, -12}, 6},
                                           EdgeCase{"CentreStandsStill", {900, 500}, {0, 0, 0}, 0}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(IslandGesturesTest, ADraggedObjectAtTheRightEdgeScrollsRightWithTheFingerAtTheCentre) {
  controller->SetCurrentDragMode(IslandDragMode::EdgeTrigger);
  Input::BeginTouch(0, {900, 540});
  Step();
  // The finger stops at the centre, where it causes no scrolling, so the movement measured below
  // comes from the rectangle.
  Input::MoveTouch(0, kCentre);
  Step();
  // The rectangle spans x from 1800 to 1920 and so touches the screen's right edge.
  controller->SetDragObjectScreenRect(engine::Rect(1800, 500, 120, 80));
  const Vector3 start = Focus();
  Frames(3);
  EXPECT_GT(Focus().x, start.x + 0.1f);
  Input::EndTouch(0);
  Step();
  EXPECT_FALSE(controller->HasDragObjectRect());  // forgotten with the drag
}

TEST_F(IslandGesturesTest, APinchKeepsTheMapPointUnderItsStart) {
  // The midpoint is (900, 500), away from the screen's centre, so a zoom about the centre would
  // shift the map point and fail the test.
  const Vector2 a{700, 400}, b{1100, 600};
  const Vector2 centre = (a + b) * 0.5f;
  const float before = controller->GetCurrentCameraZoom();
  Input::BeginTouch(0, a);
  Input::BeginTouch(1, b);
  Step();
  // The map point under the fingers' midpoint before the pinch moved anything.
  const Vector3 under = controller->ScreenToMapPoint(centre);
  for (int i = 1; i <= 8; ++i) {
    // Both fingers move by opposite amounts, so the midpoint holds: after frame 8 they are at
    // (620, 360) and (1180, 640).
    Input::MoveTouch(0, a - Vector2(10.0f * i, 5.0f * i));
    Input::MoveTouch(1, b + Vector2(10.0f * i, 5.0f * i));
    Step();
    const Vector3 now = controller->ScreenToMapPoint(centre);
    EXPECT_NEAR(now.x, under.x, 1e-3f) << "frame " << i;
    EXPECT_NEAR(now.z, under.z, 1e-3f) << "frame " << i;
  }
  ASSERT_TRUE(controller->Pinching);
  EXPECT_NE(Received().find("ZIRE_ISLAND_MAP_BEGIN_ZOOM"), std::string::npos) << Received();
  EXPECT_LT(controller->CurrentCameraZoom(), before);  // fingers apart zoom in
  int scaleEnds = 0;
  // Both fingers lift in the same frame, and that must raise the event once, not once per finger.
  controller->OnMapScaleEndEvent()->Add([&scaleEnds] { ++scaleEnds; });
  Input::EndTouch(0);
  Input::EndTouch(1);
  Step();
  EXPECT_FALSE(controller->Pinching);
  EXPECT_EQ(scaleEnds, 1);
}

TEST_F(IslandGesturesTest, TheFirstStepCountsAsAMoveAndTheSecondStillOneEndsIt) {
  // A fresh controller: its previous position is zero, not the camera's.
  engine::Ref<engine::Scenode> other = engine::Scenode::Create("Other");
  // The node stays inactive until the camera and the listener are set, so the controller does not
  // start without them.
  other->SetActive(false);
  auto* second = other->AddComponent<IslandInteractableController>();
  second->m_LensrigVirtualCamera = engine::Ref<engine::LensrigVirtualCamera>(vcam);
  int ends = 0;
  second->OnMoveEnd().Add([&ends] { ++ends; });
  other->SetActive(true);
  Step();
  EXPECT_TRUE(second->Moving);
  EXPECT_EQ(ends, 0);
  Step();
  EXPECT_FALSE(second->Moving);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace vg::island::test
