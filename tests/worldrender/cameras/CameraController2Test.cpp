// The home-base camera controller over a real strategy rig rendered by a brain, frame-stepped:
// which controller is in charge, the order and moment of the one-shot callbacks, failing
// callbacks, a rig without a transposer, and the per-frame draggable-UI query under the input
// module that offers the pointer queries and under another one.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/log/GLog.h"
#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigCore.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/UiTestSupport.h"
#include "ui/input/StandaloneFallbackInputModule.h"
#include "worldrender/WorldRenderServices.h"
#include "worldrender/cameras/CameraController2.h"
#include "worldrender/cameras/LensrigRTSForceMovableProvider.h"
#include "worldrender/cameras/LensrigRTSFreeLook.h"
#include "worldrender/cameras/LensrigRTSTransposer.h"

namespace vg::worldrender {
namespace {

using engine::Ref;
using engine::Scenode;
using engine::Vector3;

// Each test builds homes with MakeHome, sends requests to the controller and steps frames, while a
// brain on a separate camera node follows the rigs. Callbacks write their names into `order`,
// which makes both the sequence and the moment of a call visible: a check before the next Step
// tells what ran within the request itself. LookPoint reads where the rig has got to.
class CameraController2Test : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterWorldRenderServices();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    // A pointer resting at a screen edge would scroll the look point: keep it in the middle.
    engine::Input::SetMousePosition({960, 540});
    Ref<Scenode> cameraNode = Scenode::Create("Home Camera");
    cameraNode->AddComponent<engine::Camera>();
    brain = cameraNode->AddComponent<engine::LensrigBrain>();
    // A cut of zero length keeps blending between rigs out of the picture, so the output camera's
    // movement comes from the rig and the pose events can be counted exactly.
    brain->m_DefaultBlend = {engine::LensrigBlendDefinition::Style::Cut, 0.0f};
  }

  struct Home {
    LensrigRTSFreeLook* rig = nullptr;
    CameraController2* controller = nullptr;
  };
  // A rig node with its controller and force-movable provider (the rig adds its transposer when
  // it is enabled).
  Home MakeHome(const std::string& name, int priority = 10) {
    // The controller is added last, when the rig and the provider are already on the node. The
    // default priority is the same for every home, so two homes made without a priority are tied.
    Ref<Scenode> node = Scenode::Create(name);
    Home home;
    home.rig = node->AddComponent<LensrigRTSFreeLook>();
    home.rig->SetPriority(priority);
    node->AddComponent<LensrigRTSForceMovableProvider>();
    home.controller = node->AddComponent<CameraController2>();
    return home;
  }

  static Vector3 LookPoint(const LensrigRTSFreeLook* rig) {
    // The three axes of the rig hold the x, y and z of the look point as their values.
    return {rig->m_XAxis.Value, rig->m_YAxis.Value, rig->m_ZAxis.Value};
  }
  // A callback that appends its name to `order`.
  CameraController2::Callback Record(std::string name) {
    // The callback captures the fixture to reach `order`, so it must not be run after the test has
    // ended. The name is moved into the lambda, which makes the callback independent of the
    // caller's string.
    return [this, name = std::move(name)] { order.push_back(name); };
  }

  engine::LensrigBrain* brain = nullptr;
  // Shared by all callbacks of a test, so that calls from different slots appear in one sequence.
  std::vector<std::string> order;
};

// ---- which controller is in charge ----

TEST_F(CameraController2Test, InstanceIsTheEnabledControllerOfTheHighestPriorityAndTheFirstEnabledOnATie) {
  EXPECT_EQ(CameraController2::Instance(), nullptr) << "no controller";

  Home first = MakeHome("First", 10);
  Home second = MakeHome("Second", 10);
  EXPECT_EQ(CameraController2::Instance(), first.controller) << "a tie goes to the controller enabled first";

  // The tie was won by the first controller, so a priority of 11 against 10 shows that priority
  // counts before the order of enabling.
  second.rig->SetPriority(11);
  EXPECT_EQ(CameraController2::Instance(), second.controller) << "a strictly higher priority wins";

  // Two ways of dropping out are covered: disabling the component itself, and deactivating the
  // node it sits on.
  second.controller->SetEnabled(false);
  EXPECT_EQ(CameraController2::Instance(), first.controller);
  first.controller->node()->SetActive(false);
  EXPECT_EQ(CameraController2::Instance(), nullptr) << "neither is active and enabled";

  // Enabled again, the second one is now the later of the two: the tie goes to the first again.
  second.rig->SetPriority(10);
  // The second controller is enabled while the first one's node is still inactive, so it is now
  // the earlier of the two and wins the tie at 10.
  second.controller->SetEnabled(true);
  first.controller->node()->SetActive(true);
  EXPECT_EQ(CameraController2::Instance(), second.controller) << "the order of enabling decides a tie";
}

// ---- the one-shot callbacks ----

TEST_F(CameraController2Test, AJumpRunsItsCallbackThenThePendingMoveAndZoomOneWithinTheCall) {
  Home home = MakeHome("LensrigFreeLook");
  Step();
  // This glide is left pending on purpose; no frame runs before the jump that has to settle it.
  home.controller->MoveAndZoomTo({5, 0, 5}, 40, 0.5f, Record("move and zoom"));
  ASSERT_TRUE(home.controller->HasMoveAndZoomCallback());

  // With false the move is a jump. No Step follows before the checks, so both callbacks must have
  // run inside this call, the jump's own first.
  home.controller->MoveTo({20, 0, 30}, false, Record("jump"));
  EXPECT_EQ(order, (std::vector<std::string>{"jump", "move and zoom"}));
  EXPECT_FALSE(home.controller->HasMoveAndZoomCallback());
  EXPECT_FALSE(home.rig->Recentering()) << "the jump cancels the glide";
  EXPECT_EQ(LookPoint(home.rig), Vector3(20, 0, 30));
  EXPECT_FLOAT_EQ(home.controller->GetCurrentRollY(), 0.0f) << "the height of the look point";

  // Further frames would show a callback that had been run but left in its slot.
  Frames(30);
  EXPECT_EQ(order.size(), 2u) << "each ran once";
}

TEST_F(CameraController2Test, OfTwoGlidesOnlyTheSecondCallbackFiresAtTheFirstUpdateAfterTheRigStopsRecentering) {
  Home home = MakeHome("LensrigFreeLook");
  Step();
  home.controller->MoveTo({40, 0, 0}, true, Record("first"));
  // One frame lets the first glide get under way, so the second request replaces a move in
  // progress.
  Step();
  home.controller->MoveTo({10, 0, 20}, true, Record("second"));
  ASSERT_TRUE(home.rig->Recentering());

  int frames = 0;
  // The limit of 300 frames keeps a rig that does not settle from hanging the test; the assertion
  // after the loop then reports it. The order is checked before each Step, because the Step that
  // ends the recentering is also the one that fires the callback.
  while (home.rig->Recentering() && frames < 300) {
    EXPECT_TRUE(order.empty()) << "nothing fires while the rig recenters, frame " << frames;
    Step();
    ++frames;
  }
  ASSERT_FALSE(home.rig->Recentering());
  EXPECT_EQ(order, std::vector<std::string>{"second"}) << "on the update that ended the recentering";
  // The glide may stop up to 0.1 short of its target; the extra 1e-5 allows for float rounding.
  EXPECT_LE((LookPoint(home.rig) - Vector3(10, 0, 20)).magnitude(), 0.1f + 1e-5f);
  Frames(10);
  EXPECT_EQ(order, std::vector<std::string>{"second"}) << "the first one was dropped unfired";
}

TEST_F(CameraController2Test, AZoomWithoutAnimationFiresAtTheNextUpdate) {
  Home home = MakeHome("LensrigFreeLook");
  Step();
  // Unlike a jump, a zoom without animation sets its value at once but leaves the callback for the
  // next update.
  home.controller->ZoomTo(50, false, Record("zoom"));
  EXPECT_TRUE(order.empty()) << "not within the call";
  EXPECT_FLOAT_EQ(home.controller->GetZoom(), 50.0f);
  Step();
  EXPECT_EQ(order, std::vector<std::string>{"zoom"});
  EXPECT_FLOAT_EQ(home.controller->GetZoom(), 50.0f);
  Step();
  EXPECT_EQ(order.size(), 1u);
}

// A callback that throws is logged with its slot's text and the message, and is not kept.
TEST_F(CameraController2Test, AThrowingCallbackIsLoggedWithItsSlotsTextAndDropped) {
  // A row holds the request and the text its slot puts before the exception's message. The lambdas
  // capture nothing, which lets them convert to plain function pointers. Jump and glide share the
  // move slot and therefore the same text.
  struct Case {
    const char* name;
    void (*request)(CameraController2&, CameraController2::Callback);
    const char* text;
  };
  const Case cases[] = {
      {"jump", [](CameraController2& c, CameraController2::Callback cb) { c.MoveTo({1, 0, 2}, false, std::move(cb)); },
       "Move Recentering callback failed: "},
      {"glide", [](CameraController2& c, CameraController2::Callback cb) { c.MoveTo({3, 0, 4}, true, std::move(cb)); },
       "Move Recentering callback failed: "},
      {"zoom", [](CameraController2& c, CameraController2::Callback cb) { c.ZoomTo(60, false, std::move(cb)); },
       "Zoom Recentering callback failed: "},
      {"move and zoom",
       [](CameraController2& c, CameraController2::Callback cb) { c.MoveAndZoomTo({5, 0, 6}, 30, 0.0f, std::move(cb)); },
       "Move And Zoom Recentering callback failed: "},
  };
  Home home = MakeHome("LensrigFreeLook");
  Step();
  // All rows use the same home, so each starts from the pose the row before it left, and a
  // callback kept from one row would show up in the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs->Clear();
    int calls = 0;
    const std::string message = std::string("broken ") + c.name;
    // The counter is captured by reference to be read after the frames, the message by value. The
    // exception must not escape into the frame loop, or the test would fail there.
    c.request(*home.controller, [&calls, message] {
      ++calls;
      throw std::runtime_error(message);
    });
    // Thirty frames let the glide finish and also give a callback that was wrongly kept the chance
    // to run a second time.
    Frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(logs->Count(std::string(c.text) + message), 1) << testing::PrintToString(logs->Messages());
    EXPECT_FALSE(home.controller->HasMoveCallback() || home.controller->HasZoomCallback() ||
                 home.controller->HasMoveAndZoomCallback());
  }
}

// A callback may make the next request: its slot was emptied before it ran.
TEST_F(CameraController2Test, ACallbackMayQueueTheNextRequestOfItsOwnSlot) {
  Home home = MakeHome("LensrigFreeLook");
  Step();
  // The inner request goes into the very slot that is being run. If that slot were emptied after
  // the callback instead of before it, "back" would be lost.
  home.controller->MoveTo({10, 0, 0}, true, [&] {
    order.push_back("there");
    home.controller->MoveTo({0, 0, 10}, true, Record("back"));
  });
  // Enough frames for both glides, one after the other; the look point must end at the second
  // target.
  Frames(120);
  EXPECT_EQ(order, (std::vector<std::string>{"there", "back"}));
  EXPECT_LE((LookPoint(home.rig) - Vector3(0, 0, 10)).magnitude(), 0.1f + 1e-5f);
}

// ---- pose notifications ----

TEST_F(CameraController2Test, TheEventsFollowTheOutputCameraAndStopWhenItRests) {
  Home home = MakeHome("LensrigFreeLook");
  home.rig->SetLookPoint({10, 0, 10});
  int moved = 0;
  int turned = 0;
  // The events carry no values, so each handler just counts, one for translation and one for
  // rotation.
  home.controller->onTranslationChanged().Add(engine::Delegate<void()>([&] { ++moved; }));
  home.controller->onRotationChanged().Add(engine::Delegate<void()>([&] { ++turned; }));
  Frames(2);  // the transposer's axes come into their ranges on its first update
  ASSERT_GT(moved, 0);
  ASSERT_GT(turned, 0);
  // The first frames move and turn the camera while the rig settles, so the later checks count
  // from these totals and not from zero.
  const int movedAtRest = moved;
  const int turnedAtRest = turned;
  Frames(5);
  EXPECT_EQ(moved, movedAtRest) << "a camera at rest says nothing";
  EXPECT_EQ(turned, turnedAtRest);

  // An empty callback is accepted. The count rises with no Step in between because the jump
  // updates the brain within the call.
  home.controller->MoveTo({30, 0, 0}, false, {});
  EXPECT_EQ(moved, movedAtRest + 1) << "the jump's own brain update";
  EXPECT_EQ(turned, turnedAtRest) << "a translation of the look point does not turn the camera";
  // The look point is the same as before, so the change of pose comes from the other three values.
  // Over the call and one Step this gives one translation and one rotation event, and the Step
  // after that adds none.
  home.controller->MoveTo({30, 0, 0}, 30.0f, 60.0f, 80.0f);
  Step();
  EXPECT_EQ(moved, movedAtRest + 2);
  EXPECT_EQ(turned, turnedAtRest + 1);
  Step();
  EXPECT_EQ(moved, movedAtRest + 2);
  EXPECT_EQ(turned, turnedAtRest + 1);
}

// ---- a rig without a transposer ----

TEST_F(CameraController2Test, WithoutATransposerTheZoomOperationsDoNothingWithOneWarning) {
  Home home = MakeHome("LensrigFreeLook");
  Step();
  // The rig adds its own transposer when it is enabled, so it has to be found in the pipeline by
  // type and destroyed to get a rig without one.
  for (engine::LensrigComponentBase* component : home.rig->GetComponentPipeline()) {
    if (auto* transposer = dynamic_cast<LensrigRTSTransposer*>(component)) engine::Object::DestroyImmediate(transposer);
  }
  // A new controller resolves the rig now, without its transposer.
  home.controller->SetEnabled(false);
  engine::Object::DestroyImmediate(home.controller);
  // Cleared here so that the warning counted at the end can come only from the new controller.
  logs->Clear();
  CameraController2* controller = home.rig->node()->AddComponent<CameraController2>();
  Step();

  // The setters must be harmless without a transposer and the getters must answer 0, whatever was
  // set before.
  controller->SetZoomParams(40, 10, 90);
  controller->SetZoomRange(5, 50);
  controller->SetZoomMinValue(1);
  controller->SetZoomMaxValue(2);
  EXPECT_EQ(controller->GetZoom(), 0.0f);
  EXPECT_EQ(controller->GetZoomMinValue(), 0.0f);
  EXPECT_EQ(controller->GetZoomMaxValue(), 0.0f);
  // The zoom's callback is dropped along with its request, whereas the jump after it still runs
  // its own.
  controller->ZoomTo(50, false, Record("zoom"));
  controller->MoveTo({7, 0, 8}, false, Record("jump"));
  Frames(3);
  EXPECT_EQ(order, std::vector<std::string>{"jump"}) << "the zoom request was dropped";
  EXPECT_EQ(LookPoint(home.rig), Vector3(7, 0, 8)) << "moves still work";
  // Eight zoom calls were made above, and together they leave a single warning.
  EXPECT_EQ(logs->Count("has no LensrigRTSTransposer"), 1) << testing::PrintToString(logs->Messages());
}

// ---- the draggable-UI query ----

// Drags, so a pointer over it is over a draggable UI element.
class DragTarget final : public engine::UIBehaviour, public engine::IDragHandler {
 public:
  // The body is empty because no test drags anything; what matters is that the node has a drag
  // handler.
  void OnDrag(engine::PointerEventData&) override {}
};

// Puts one draggable image in the middle of the screen and asks the controller's static query
// about it. No home is made: the query works without a controller. `kOver` lies on the image and
// `kAside` well outside it, so a test chooses the expected answer by where it places the pointer.
class DraggableQueryTest : public CameraController2Test {
 protected:
  void SetUp() override {
    CameraController2Test::SetUp();
    Ref<Scenode> es = Scenode::Create("EventSystem");
    // The event system and its input module share one node, which lets a test reach the module
    // from the current event system and swap it.
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<ui::StandaloneFallbackInputModule>();
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::Image* handle = MakeImage(canvas->node(), "Handle", {0, 0}, {200, 200});
    handle->node()->AddComponent<DragTarget>();
    draggable = Ref<Scenode>(handle->node());
    // Brings the canvas up to date, so that the image has its place before a test asks what lies
    // under the pointer.
    engine::Canvas::ForceUpdateCanvases();
  }
  Ref<Scenode> draggable;
  static constexpr engine::Vector2 kOver{960, 540};
  static constexpr engine::Vector2 kAside{40, 40};
};

TEST_F(DraggableQueryTest, TheFirstAnswerOfAFrameIsKeptUnlessForced) {
  engine::Input::SetMousePosition(kOver);
  Step();
  EXPECT_TRUE(CameraController2::IsPointerOverUIDraggable(false));
  // Hiding the handle changes the true answer in the middle of a frame, so a kept answer and a
  // fresh one can be told apart.
  draggable->SetActive(false);
  EXPECT_TRUE(CameraController2::IsPointerOverUIDraggable(false)) << "kept for the frame";
  EXPECT_FALSE(CameraController2::IsPointerOverUIDraggable(true)) << "forced: asked again";
  EXPECT_FALSE(CameraController2::IsPointerOverUIDraggable(false)) << "the forced answer is the frame's now";
  draggable->SetActive(true);
  Step();
  EXPECT_TRUE(CameraController2::IsPointerOverUIDraggable(false)) << "a new frame asks again";

  // The first touch counts before the mouse.
  engine::Input::BeginTouch(0, kAside);
  Step();
  EXPECT_FALSE(CameraController2::IsPointerOverUIDraggable(false));
  engine::Input::EndTouch(0);
  Frames(2);
  EXPECT_TRUE(CameraController2::IsPointerOverUIDraggable(false));

  // The pointer is still over the handle, and the query is forced so that the true answer kept for
  // this frame is not returned.
  CameraController2::SetForceMovable(true);
  EXPECT_FALSE(CameraController2::IsPointerOverUIDraggable(true)) << "ForceMovable";
  // The flag is set on the class and not on one controller, so it is put back for the tests that
  // follow.
  CameraController2::SetForceMovable(false);
}

TEST_F(DraggableQueryTest, UnderAnInputModuleWithoutThePointerQueriesTheAnswerIsFalse) {
  Ref<Scenode> es = engine::EventSystem::current()->node();
  // The module with the pointer queries is disabled before the other is added, and two frames give
  // the event system time to switch.
  es->GetComponent<ui::StandaloneFallbackInputModule>()->SetEnabled(false);
  es->AddComponent<engine::StandaloneInputModule>();
  // Over the handle, so a false answer cannot be explained by the pointer's position.
  engine::Input::SetMousePosition(kOver);
  Frames(2);
  // Confirms that the switch has happened; without this, the checks below could pass or fail for
  // the wrong module.
  ASSERT_EQ(dynamic_cast<engine::IPointerTargetQueries*>(engine::EventSystem::current()->currentInputModule()), nullptr);
  EXPECT_FALSE(CameraController2::IsPointerOverUIDraggable(false));
  EXPECT_FALSE(CameraController2::IsPointerOverUIDraggable(true));
}

}  // namespace
}  // namespace vg::worldrender
