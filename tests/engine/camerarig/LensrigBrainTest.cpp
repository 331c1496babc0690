// The brain: which virtual camera is live (priority, then enable order, then the camera's
// layers), blends back and forth on the definition's curve, what reaches the real camera (pose,
// lens, and screen rays through it), the camera-updated events, the rendering brain's lookup,
// the missing-rig answers and the camera override.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/camerarig/LensrigFramingTransposer.h"
#include "engine/loop/Runtime.h"
#include "engine/camerarig/RigTest.h"

namespace vg::test {
namespace {

using engine::LensrigBlendDefinition;
using engine::LensrigBrain;
using engine::LensrigCore;
using engine::LensrigVirtualCamera;
using engine::Object;
using engine::Quaternion;
using engine::Vector3;
using Style = LensrigBlendDefinition::Style;

class LensrigBrainTest : public RigTest {};

TEST_F(LensrigBrainTest, TheHigherPriorityCameraGivesTheRealCameraItsPoseAndLensAtTheNextUpdate) {
  // The better camera is made first, so enable order cannot be what picks it.
  LensrigVirtualCamera* high = MakeVcam("High", 20, {1, 2, 3}, {0, -1, 1});
  high->m_Lens.FieldOfView = 25.0f;
  high->m_Lens.NearClipPlane = 0.5f;
  high->m_Lens.FarClipPlane = 700.0f;
  high->m_Lens.Orthographic = true;
  high->m_Lens.OrthographicSize = 7.0f;
  LensrigVirtualCamera* low = MakeVcam("Low", 10, {-5, 0, 0});
  Step();

  EXPECT_EQ(brain->ActiveVirtualCamera(), high);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_TRUE(high->IsLive());
  EXPECT_FALSE(low->IsLive());
  ExpectNear(cameraNode->position(), {1, 2, 3}, "position");
  EXPECT_LT(Quaternion::Angle(cameraNode->rotation(), Quaternion::LookRotation({0, -1, 1})), 1e-2f);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 25.0f);
  EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.5f);
  EXPECT_FLOAT_EQ(camera->farClipPlane(), 700.0f);
  EXPECT_TRUE(camera->orthographic());
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 7.0f);

  // Raising the other one above it moves the camera at the next update, not before.
  brain->m_DefaultBlend = {Style::Cut, 0.0f};
  low->SetPriority(30);
  ExpectNear(cameraNode->position(), {1, 2, 3}, "before the update");
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), low);
  ExpectNear(cameraNode->position(), {-5, 0, 0}, "after the update");
}

struct BlendCase {
  Style style;
  // (seconds since the change, expected weight of the incoming camera)
  std::vector<std::pair<double, float>> points;
};

class LensrigBlendCurveTest : public RigTest, public ::testing::WithParamInterface<BlendCase> {};

// Disabling the live camera blends back over the definition's time; the pose and the lens at
// each point sit where the curve says, and the blend ends exactly at the incoming camera.
TEST_P(LensrigBlendCurveTest, DisablingTheLiveCameraBlendsBackOnTheCurve) {
  const BlendCase& c = GetParam();
  LensrigVirtualCamera* back = MakeVcam("Back", 10, {0, 0, 0});
  back->m_Lens.FieldOfView = 40.0f;
  LensrigVirtualCamera* front = MakeVcam("Front", 20, {8, 4, 0});
  front->m_Lens.FieldOfView = 60.0f;
  brain->m_DefaultBlend = {c.style, 1.0f};
  Step();
  ASSERT_EQ(brain->ActiveVirtualCamera(), front);

  front->SetEnabled(false);
  Step(0.25);  // sees the change, and covers the time since it
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_EQ(brain->ActiveVirtualCamera(), back);
  double elapsed = 0.25;
  for (const auto& [at, weight] : c.points) {
    Advance(at - elapsed);
    elapsed = at;
    const float w = 1.0f - weight;  // of the outgoing camera
    ExpectNear(cameraNode->position(), {8 * w, 4 * w, 0}, "position at " + std::to_string(at));
    EXPECT_NEAR(camera->fieldOfView(), 40.0f + 20.0f * w, 1e-3f) << "fov at " << at;
  }
  Advance(1.0 - elapsed);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(cameraNode->position(), {0, 0, 0}, "end");
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, LensrigBlendCurveTest,
    ::testing::Values(BlendCase{Style::EaseInOut, {{0.25, 0.15625f}, {0.5, 0.5f}, {0.75, 0.84375f}}},
                      BlendCase{Style::Linear, {{0.25, 0.25f}, {0.5, 0.5f}}},
                      BlendCase{Style::EaseIn, {{0.5, 0.25f}}},
                      BlendCase{Style::HardOut, {{0.5, 0.875f}}}),
    [](const auto& info) { return std::to_string(static_cast<int>(info.param.style)); });

// A change made between frames is blended from that moment at any frame rate: the pose at the
// same later moment of engine time matches at 30 and at 60 frames a second, mid-blend too.
TEST_F(LensrigBrainTest, ABlendStartedBetweenFramesIsTheSameAt30And60FramesASecond) {
  struct Pose {
    Vector3 position;
    float fieldOfView;
  };
  const auto run = [this](int fps) {
    // A brain of its own for each rate.
    Object::DestroyImmediate(cameraNode.Get());
    cameraNode = engine::Scenode::Create("Main Camera");
    camera = cameraNode->AddComponent<engine::Camera>();
    brain = cameraNode->AddComponent<LensrigBrain>();
    LensrigVirtualCamera* from = MakeVcam("From", 20, {0, 0, 0});
    from->m_Lens.FieldOfView = 40.0f;
    LensrigVirtualCamera* to = MakeVcam("To", 10, {12, 6, 0});
    to->m_Lens.FieldOfView = 70.0f;
    brain->m_DefaultBlend = {Style::EaseInOut, 1.0f};
    const double dt = 1.0 / fps;
    Frames(fps / 2, dt);  // half a second in
    to->SetPriority(30);  // between frames
    std::vector<Pose> poses;
    for (int frame = 1; frame <= fps; ++frame) {
      Step(dt);
      if (frame % (fps / 10) == 0) poses.push_back({cameraNode->position(), camera->fieldOfView()});
    }
    Object::DestroyImmediate(from->node());
    Object::DestroyImmediate(to->node());
    return poses;
  };
  const std::vector<Pose> at30 = run(30);
  const std::vector<Pose> at60 = run(60);
  ASSERT_EQ(at30.size(), 10u);
  ASSERT_EQ(at60.size(), 10u);
  for (std::size_t i = 0; i < at30.size(); ++i) {
    const std::string when = "at " + std::to_string((i + 1) * 0.1) + " s into the blend";
    ExpectNear(at30[i].position, at60[i].position, when);
    EXPECT_NEAR(at30[i].fieldOfView, at60[i].fieldOfView, 1e-4f) << when;
  }
  // A tenth of a second into the blend the pose is the curve's weight there: 3(0.1)^2 - 2(0.1)^3.
  ExpectNear(at30[0].position, Vector3{12, 6, 0} * 0.028f, "the curve at 0.1 s");
  ExpectNear(at30[4].position, {6, 3, 0}, "half way");
}

TEST_F(LensrigBrainTest, AChangeDuringABlendBlendsOnFromTheBlendedPoseWithoutAJump) {
  LensrigVirtualCamera* a = MakeVcam("A", 10, {0, 0, 0});
  LensrigVirtualCamera* b = MakeVcam("B", 20, {10, 0, 0});
  brain->m_DefaultBlend = {Style::Linear, 1.0f};
  Step();
  b->SetEnabled(false);
  Step(0.1);
  Advance(0.4);  // half way from B to A: x = 5
  ExpectNear(cameraNode->position(), {5, 0, 0}, "half way");
  b->SetEnabled(true);
  Step(0.1);  // the new blend starts where the old one stood: a tenth of the way on from there
  ExpectNear(cameraNode->position(), {5.5f, 0, 0}, "new blend's start");
  Advance(0.4);
  ExpectNear(cameraNode->position(), {7.5f, 0, 0}, "half way to B again");
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  (void)a;
}

TEST_F(LensrigBrainTest, ACameraThatInheritsThePositionStartsWhereTheOutgoingOneStood) {
  MakeVcam("Old", 10, {3, 1, 0});
  LensrigVirtualCamera* heir = MakeVcam("Heir", 5, {50, 0, 0});
  heir->m_Transitions = engine::BlendHint::InheritPosition;
  brain->m_DefaultBlend = {Style::Cut, 0.0f};
  Step();
  heir->SetPriority(20);
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), heir);
  ExpectNear(cameraNode->position(), {3, 1, 0}, "inherited");
  ExpectNear(heir->node()->position(), {3, 1, 0}, "the heir's node moved too");
}

TEST_F(LensrigBrainTest, OnAPriorityTieTheMostRecentlyEnabledCameraIsLive) {
  LensrigVirtualCamera* first = MakeVcam("First", 10, {1, 0, 0});
  LensrigVirtualCamera* second = MakeVcam("Second", 10, {2, 0, 0});
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), second);
  first->SetEnabled(false);
  first->SetEnabled(true);
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), first);
  // Deactivating the node counts as disabling; reactivating enables it again, latest.
  second->node()->SetActive(false);
  second->node()->SetActive(true);
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), second);
  EXPECT_EQ(LensrigCore::Current().GetVirtualCamera(0), second);
  EXPECT_EQ(LensrigCore::Current().GetVirtualCamera(1), first);
}

TEST_F(LensrigBrainTest, CamerasOnLayersTheRealCameraDoesNotDrawAreNotPicked) {
  LensrigVirtualCamera* drawn = MakeVcam("Drawn", 10, {1, 0, 0});
  LensrigVirtualCamera* hidden = MakeVcam("Hidden", 50, {2, 0, 0});
  hidden->node()->SetLayer(8);
  camera->SetCullingMask(~(1 << 8));
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), drawn);
}

TEST_F(LensrigBrainTest, TheCameraUpdatedEventsFireOncePerUpdateLateOrManual) {
  int global = 0;
  int own = 0;
  // A failing handler is logged and the ones after it still hear the event.
  LensrigCore::Current().CameraUpdatedEvent().Add([](LensrigBrain*) { throw std::runtime_error("handler broke"); });
  LensrigCore::Current().CameraUpdatedEvent().Add([&](LensrigBrain* from) {
    EXPECT_EQ(from, brain);
    ++global;
  });
  brain->CameraUpdated().Add([&](LensrigBrain*) { ++own; });
  MakeVcam("A", 10, {0, 0, 0});
  Frames(3);
  EXPECT_EQ(global, 3);
  EXPECT_EQ(own, 3);
  EXPECT_TRUE(logs->Contains("handler broke"));

  brain->m_UpdateMethod = LensrigBrain::UpdateMethod::ManualUpdate;
  Frames(2);
  EXPECT_EQ(global, 3);
  EXPECT_TRUE(brain->ManualUpdate());
  EXPECT_TRUE(brain->ManualUpdate());
  EXPECT_EQ(global, 5);
  EXPECT_EQ(own, 5);
}

// A rig of its own, derived from the base: counts its updates and stands where it is told.
class CountingRig : public engine::LensrigVirtualCameraBase {
 public:
  void InternalUpdateCameraState(Vector3 worldUp, float deltaTime) override {
    m_State = PullStateFromVirtualCamera(worldUp, engine::LensSettings{});
    deltaTimes.push_back(deltaTime);
  }
  std::vector<float> deltaTimes;
};

TEST_F(LensrigBrainTest, TwoBrainsUpdateASharedCameraOnceAFrameAndADerivedRigIsDriven) {
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Rig");
  node->SetPosition({4, 5, 6});
  auto* rig = node->AddComponent<CountingRig>();
  engine::Ref<engine::Scenode> second = engine::Scenode::Create("Second Camera");
  second->AddComponent<engine::Camera>();
  auto* other = second->AddComponent<LensrigBrain>();
  Frames(3);
  // The first update after enabling asks for a snap (negative delta time), the others get the frame's.
  ASSERT_EQ(rig->deltaTimes.size(), 3u);
  EXPECT_LT(rig->deltaTimes[0], 0.0f);
  EXPECT_FLOAT_EQ(rig->deltaTimes[2], static_cast<float>(kFrame));
  ExpectNear(cameraNode->position(), {4, 5, 6}, "first brain");
  ExpectNear(second->position(), {4, 5, 6}, "second brain");
  EXPECT_EQ(other->ActiveVirtualCamera(), rig);
  other->ManualUpdate();  // by hand: always updates
  EXPECT_EQ(rig->deltaTimes.size(), 4u);
}

TEST_F(LensrigBrainTest, ABrainDisabledByAnEventHandlerLeavesTheOtherBrainsUpdateInPlace) {
  MakeVcam("V", 10, {1, 0, 0});
  engine::Ref<engine::Scenode> second = engine::Scenode::Create("Second Camera");
  second->AddComponent<engine::Camera>();
  auto* other = second->AddComponent<LensrigBrain>();
  int otherUpdates = 0;
  other->CameraUpdated().Add([&](LensrigBrain*) { ++otherUpdates; });
  brain->CameraUpdated().Add([&](LensrigBrain* self) { self->SetEnabled(false); });
  Step();
  EXPECT_EQ(otherUpdates, 1);
  EXPECT_FALSE(brain->enabled());
  Step();
  EXPECT_EQ(otherUpdates, 2);
}

TEST_F(LensrigBrainTest, ADisabledBrainLeavesTheCameraAlone) {
  LensrigVirtualCamera* a = MakeVcam("A", 10, {3, 0, 0});
  brain->SetEnabled(false);
  Step();
  ExpectNear(cameraNode->position(), {0, 0, 0}, "disabled");
  brain->SetEnabled(true);
  Step();
  ExpectNear(cameraNode->position(), {3, 0, 0}, "enabled again");
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
}

TEST_F(LensrigBrainTest, AnOrthographicLensChangeReachesTheCameraAndItsScreenRays) {
  LensrigVirtualCamera* map = MakeVcam("Map", 10, {0, 20, 0}, {0, -1, 0});
  map->m_Lens.Orthographic = true;
  map->m_Lens.OrthographicSize = 5.0f;
  Step();
  // The top edge of the screen is one orthographic size away from the centre: 5, then 12.
  const auto edge = [&] { return camera->ScreenPointToRay({960, 1080, 0}).origin(); };
  const auto centre = [&] { return camera->ScreenPointToRay({960, 540, 0}).origin(); };
  EXPECT_NEAR(Vector3::Distance(edge(), centre()), 5.0f, 1e-3f);
  map->m_Lens.OrthographicSize = 12.0f;
  Step();
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 12.0f);
  EXPECT_NEAR(Vector3::Distance(edge(), centre()), 12.0f, 1e-3f);
  ExpectNear(camera->ScreenPointToRay({960, 540, 0}).direction(), {0, -1, 0}, "looks down");
}

TEST_F(LensrigBrainTest, TheRenderingBrainIsTheFirstEnabledOneWhoseCameraDrawsTheLayer) {
  LensrigVirtualCamera* vcam = MakeVcam("V", 10, {0, 0, 0});
  vcam->node()->SetLayer(5);
  camera->SetCullingMask(~(1 << 5));
  engine::Ref<engine::Scenode> other = engine::Scenode::Create("Other Camera");
  other->AddComponent<engine::Camera>()->SetCullingMask(1 << 5);
  auto* otherBrain = other->AddComponent<LensrigBrain>();
  LensrigCore& core = LensrigCore::Current();
  EXPECT_EQ(core.FindPotentialTargetBrain(vcam), otherBrain);

  camera->SetCullingMask(-1);
  EXPECT_EQ(core.FindPotentialTargetBrain(vcam), brain);
  brain->SetEnabled(false);
  EXPECT_EQ(core.FindPotentialTargetBrain(vcam), otherBrain);
  otherBrain->node()->GetComponent<engine::Camera>()->SetEnabled(false);
  logs->Clear();
  EXPECT_EQ(core.FindPotentialTargetBrain(vcam), nullptr);
  EXPECT_EQ(logs->Count("No brain renders the virtual camera V"), 1);
  EXPECT_EQ(core.FindPotentialTargetBrain(nullptr), nullptr);
}

TEST_F(LensrigBrainTest, ACameraNoBrainRendersIsLoggedOnceNotOnEveryLookup) {
  LensrigVirtualCamera* v = MakeVcam("V", 10, {0, 0, 0});
  LensrigVirtualCamera* w = MakeVcam("W", 10, {0, 0, 0});
  LensrigCore& core = LensrigCore::Current();
  camera->SetCullingMask(0);
  logs->Clear();
  for (int call = 0; call < 5; ++call) {
    EXPECT_EQ(core.FindPotentialTargetBrain(v), nullptr);
    EXPECT_EQ(core.FindPotentialTargetBrain(w), nullptr);
  }
  EXPECT_EQ(logs->Count("No brain renders the virtual camera V"), 1);
  EXPECT_EQ(logs->Count("No brain renders the virtual camera W"), 1) << "each camera has its own line";
  // Once a brain renders it again, losing it again is news worth a line.
  camera->SetCullingMask(-1);
  EXPECT_EQ(core.FindPotentialTargetBrain(v), brain);
  camera->SetCullingMask(0);
  EXPECT_EQ(core.FindPotentialTargetBrain(v), nullptr);
  EXPECT_EQ(core.FindPotentialTargetBrain(v), nullptr);
  EXPECT_EQ(logs->Count("No brain renders the virtual camera V"), 2);
}

TEST_F(LensrigBrainTest, EachRuntimeKeepsItsOwnCamerasBrainsAndEvent) {
  LensrigVirtualCamera* here = MakeVcam("Here", 10, {1, 0, 0});
  int updatesHere = 0;
  LensrigCore::Current().CameraUpdatedEvent().Add([&](LensrigBrain*) { ++updatesHere; });
  Step();
  ExpectNear(cameraNode->position(), {1, 0, 0}, "the first runtime's camera");
  {
    engine::Runtime second;
    LensrigCore& core = LensrigCore::Current();
    EXPECT_EQ(core.VirtualCameraCount(), 0);
    EXPECT_EQ(core.BrainCount(), 0);
    EXPECT_EQ(core.FindPotentialTargetBrain(here), nullptr) << "the other runtime's brain is not this one's";
    engine::Ref<engine::Scenode> otherCamera = engine::Scenode::Create("Other Camera");
    otherCamera->AddComponent<engine::Camera>();
    auto* otherBrain = otherCamera->AddComponent<LensrigBrain>();
    LensrigVirtualCamera* there = MakeVcam("There", 5, {7, 0, 0});
    clock.Advance(kFrame);
    second.RunFrame();
    EXPECT_EQ(otherBrain->ActiveVirtualCamera(), there);
    ExpectNear(otherCamera->position(), {7, 0, 0}, "the second runtime's camera");
    EXPECT_EQ(core.VirtualCameraCount(), 1);
  }
  EXPECT_EQ(LensrigCore::Current().VirtualCameraCount(), 1);
  EXPECT_EQ(LensrigCore::Current().GetVirtualCamera(0), here);
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), here);
  ExpectNear(cameraNode->position(), {1, 0, 0}, "still the first runtime's camera");
  EXPECT_EQ(updatesHere, 2) << "the second runtime's updates are not raised here";
}

TEST_F(LensrigBrainTest, AMissingRigIsACheckedAnswerWithOneLogLine) {
  // A brain without a camera: refused, logged once however often it runs.
  engine::Ref<engine::Scenode> bare = engine::Scenode::Create("Bare");
  auto* lonely = bare->AddComponent<LensrigBrain>();
  MakeVcam("V", 10, {0, 0, 0});
  logs->Clear();
  Frames(3);
  EXPECT_FALSE(lonely->ManualUpdate());
  EXPECT_EQ(logs->Count("The brain on Bare has no Camera"), 1);
  EXPECT_EQ(lonely->ActiveVirtualCamera(), nullptr);

  // A virtual camera without the body a caller needs.
  LensrigVirtualCamera* vcam = MakeVcam("NoBody", 10, {0, 0, 0});
  EXPECT_EQ(vcam->RequireLensrigComponent<engine::LensrigFramingTransposer>("zoom"), nullptr);
  EXPECT_EQ(logs->Count("zoom: the virtual camera NoBody has no such pipeline component"), 1);
}

TEST_F(LensrigBrainTest, ACameraOverrideBlendsItsTwoCamerasOnTopOfThePickUntilReleased) {
  LensrigVirtualCamera* picked = MakeVcam("Picked", 99, {0, 0, 0});
  LensrigVirtualCamera* shotA = MakeVcam("ShotA", 1, {10, 0, 0});
  LensrigVirtualCamera* shotB = MakeVcam("ShotB", 1, {20, 0, 0});
  brain->m_DefaultBlend = {Style::Cut, 0.0f};
  Step();
  const int id = brain->SetCameraOverride(-1, shotA, shotB, 0.25f, -1.0f);
  Step();
  ExpectNear(cameraNode->position(), {12.5f, 0, 0}, "a quarter of the way from A to B");
  EXPECT_EQ(brain->ActiveVirtualCamera(), shotB);
  EXPECT_TRUE(shotA->IsLive());
  EXPECT_TRUE(picked->IsLive());  // the pick stays live under the override

  EXPECT_EQ(brain->SetCameraOverride(id, shotA, shotB, 1.0f, 0.0f), id);  // same override, moved on
  Step();
  ExpectNear(cameraNode->position(), {20, 0, 0}, "all of B");

  // A newer override lies on top; releasing it uncovers the older one, releasing that the pick.
  const int top = brain->SetCameraOverride(-1, picked, shotA, 1.0f, 0.0f);
  EXPECT_NE(top, id);
  Step();
  ExpectNear(cameraNode->position(), {10, 0, 0}, "newer override");
  brain->ReleaseCameraOverride(top);
  Step();
  ExpectNear(cameraNode->position(), {20, 0, 0}, "older override");
  brain->ReleaseCameraOverride(id);
  Step();
  ExpectNear(cameraNode->position(), {0, 0, 0}, "the pick");
  EXPECT_EQ(brain->ActiveVirtualCamera(), picked);
  EXPECT_FALSE(shotB->IsLive());
}

}  // namespace
}  // namespace vg::test
