// The standard virtual camera's pipeline: the damping step's promise (95 % of a gap within the
// damping time, the same pose at 30 and 60 frames a second, a snap for the reset convention),
// the transposer, the framing body and the hard look-at against hand-worked poses, stage order
// with the body after the aim and the extensions' callbacks, warps and forced positions, and
// targets that are destroyed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/camerarig/LensrigDamper.h"
#include "engine/camerarig/LensrigExtension.h"
#include "engine/camerarig/LensrigFramingTransposer.h"
#include "engine/camerarig/LensrigHardLookAt.h"
#include "engine/camerarig/LensrigTransposer.h"
#include "engine/camerarig/RigTest.h"

namespace vg::test {
namespace {

using engine::CameraState;
using engine::LensrigDamper;
using engine::LensrigStage;
using engine::LensrigTransposer;
using engine::LensrigVirtualCamera;
using engine::LensrigVirtualCameraBase;
using engine::Object;
using engine::Quaternion;
using engine::Ref;
using engine::Scenode;
using engine::Vector3;

class LensrigPipelineTest : public RigTest {
 protected:
  // A camera following `target` at (0, 0, -10) in world axes, damped by `damping` on each axis.
  LensrigTransposer* Follow(LensrigVirtualCamera* vcam, Scenode* target, float damping) {
    vcam->SetFollow(target);
    auto* body = vcam->AddLensrigComponent<LensrigTransposer>();
    body->m_FollowOffset = {0, 0, -10};
    body->m_XDamping = body->m_YDamping = body->m_ZDamping = damping;
    return body;
  }
};

TEST(LensrigDamperTest, CoversNinetyFivePercentInTheDampingTimeWhateverTheFrames) {
  for (int fps : {10, 30, 60, 144}) {
    float left = 1.0f;
    const float dt = 1.0f / static_cast<float>(fps);
    for (int i = 0; i < fps / 2; ++i) left -= LensrigDamper::Damp(left, 0.5f, dt);  // half a second
    EXPECT_NEAR(left, 0.05f, 1e-4f) << fps << " fps";
  }
  EXPECT_FLOAT_EQ(LensrigDamper::Damp(3.0f, 0.5f, -1.0f), 3.0f);  // reset: snap
  EXPECT_FLOAT_EQ(LensrigDamper::Damp(3.0f, 0.0f, 0.1f), 3.0f);   // no damping
  EXPECT_FLOAT_EQ(LensrigDamper::Damp(3.0f, 0.5f, 0.0f), 0.0f);   // no time
}

TEST_F(LensrigPipelineTest, ADampedTransposerReachesNinetyFivePercentOfAJumpWithinItsDampingTime) {
  Ref<Scenode> target = Scenode::Create("Target");
  LensrigVirtualCamera* vcam = MakeVcam("V", 10, {0, 0, 0});
  Follow(vcam, target.Get(), 0.5f);
  Step();  // first update snaps: nothing to damp from
  ExpectNear(cameraNode->position(), {0, 0, -10}, "snapped on the first update");

  target->SetPosition({10, 0, 0});
  Frames(12);  // 0.4 s: not there yet
  EXPECT_LT(cameraNode->position().x, 9.5f - 0.05f);
  Frames(3);  // 0.5 s
  EXPECT_NEAR(cameraNode->position().x, 9.5f, 1e-3f);
  EXPECT_NEAR(cameraNode->position().z, -10.0f, 1e-4f);
}

// The same target path, sampled at 30 and at 60 frames a second, ends at the same pose.
TEST_F(LensrigPipelineTest, ThirtyAndSixtyFramesASecondEndAtTheSamePose) {
  Ref<Scenode> target = Scenode::Create("Target");
  LensrigVirtualCamera* vcam = MakeVcam("V", 10, {0, 0, 0});
  LensrigTransposer* body = Follow(vcam, target.Get(), 0.8f);
  body->m_YDamping = 0.3f;
  Step();
  // Jumps at whole tenths of a second, so both rates see each at the same time.
  const std::vector<Vector3> jumps{{4, 1, 0}, {4, 6, 2}, {-3, 6, 2}};
  auto run = [&](int fps) {
    vcam->ForceCameraPosition({0, 0, -10}, Quaternion::identity);
    target->SetPosition({0, 0, 0});
    for (const Vector3& jump : jumps) {
      target->SetPosition(jump);
      Frames(fps * 3 / 10, 1.0 / fps);
    }
    return cameraNode->position();
  };
  const Vector3 at30 = run(30);
  const Vector3 at60 = run(60);
  ExpectNear(at60, at30, "60 fps against 30 fps", 1e-4f);
  EXPECT_GT(Vector3::Distance(at30, {-3, 6, -8}), 0.1f);  // still moving: damping is in play
}

TEST_F(LensrigPipelineTest, LockToTargetTurnsTheOffsetWithTheTarget) {
  Ref<Scenode> target = Scenode::Create("Target");
  target->SetPositionAndRotation({5, 0, 5}, Quaternion::Euler(0, 90, 0));
  LensrigVirtualCamera* vcam = MakeVcam("V", 10, {0, 0, 0});
  Follow(vcam, target.Get(), 0.0f)->m_BindingMode = LensrigTransposer::BindingMode::LockToTarget;
  Step();
  // Behind a target that faces +X is -X.
  ExpectNear(cameraNode->position(), {-5, 0, 5}, "behind the turned target", 1e-3f);
}

TEST_F(LensrigPipelineTest, AWarpedTargetOrAForcedPositionIsNotSmoothed) {
  Ref<Scenode> target = Scenode::Create("Target");
  LensrigVirtualCamera* vcam = MakeVcam("V", 10, {0, 0, 0});
  Follow(vcam, target.Get(), 2.0f);
  Step();
  target->SetPosition({100, 0, 0});
  vcam->OnTargetObjectWarped(target.Get(), {100, 0, 0});
  Step();
  ExpectNear(cameraNode->position(), {100, 0, -10}, "moved with the warp");

  vcam->ForceCameraPosition({100, 0, -50}, Quaternion::identity);
  Step();  // damps from the forced position: 40 units to go, a little covered
  EXPECT_LT(cameraNode->position().z, -45.0f);
  // Re-enabling makes the previous state invalid: the next update snaps.
  vcam->SetEnabled(false);
  vcam->SetEnabled(true);
  EXPECT_FALSE(vcam->PreviousStateIsValid());
  Step();
  ExpectNear(cameraNode->position(), {100, 0, -10}, "snapped after enabling");
}

TEST_F(LensrigPipelineTest, TheFramingBodyStandsItsDistanceBehindTheTargetAlongTheView) {
  Ref<Scenode> target = Scenode::Create("Target");
  target->SetPosition({1, 0, 2});
  LensrigVirtualCamera* vcam = MakeVcam("Map", 10, {0, 30, 0}, {0, -1, 0.0001f});
  vcam->m_Lens.Orthographic = true;
  vcam->SetFollow(target.Get());
  auto* body = vcam->AddLensrigComponent<engine::LensrigFramingTransposer>();
  body->m_CameraDistance = 10.0f;
  Step();
  ExpectNear(cameraNode->position(), {1, 10, 2}, "above the target", 1e-2f);
  body->m_CameraDistance = 20.0f;
  body->m_XDamping = body->m_YDamping = body->m_ZDamping = 0.0f;
  Step();
  ExpectNear(cameraNode->position(), {1, 20, 2}, "further up", 1e-2f);
  EXPECT_EQ(vcam->RequireLensrigComponent<engine::LensrigFramingTransposer>("zoom"), body);
}

TEST_F(LensrigPipelineTest, TheHardLookAtAimsAtTheTargetFromWhereTheBodyPutTheCamera) {
  Ref<Scenode> target = Scenode::Create("Target");
  target->SetPosition({0, 0, 0});
  Ref<Scenode> point = Scenode::Create("Point");
  point->SetPosition({10, 0, 10});
  LensrigVirtualCamera* vcam = MakeVcam("V", 10, {0, 0, 0});
  Follow(vcam, target.Get(), 0.0f);
  vcam->SetLookAt(point.Get());
  vcam->AddLensrigComponent<engine::LensrigHardLookAt>();
  Step();
  const Vector3 expected = (Vector3(10, 0, 10) - Vector3(0, 0, -10)).normalized();
  ExpectNear(cameraNode->forward(), expected, "looks at the point", 1e-4f);
  EXPECT_TRUE(vcam->State().HasLookAt);
  ExpectNear(vcam->State().ReferenceLookAt, {10, 0, 10}, "reference look-at");
}

// The framing body's damping keeps the damper's promise: 95 % of a jump of the target within its
// damping time, at any frame rate.
TEST_F(LensrigPipelineTest, TheFramingBodyReachesNinetyFivePercentWithinItsDampingAtAnyFrameRate) {
  brain->m_DefaultBlend = {engine::LensrigBlendDefinition::Style::Cut, 0.0f};  // each rate starts at its camera
  std::vector<Vector3> ends;
  for (int fps : {30, 60}) {
    SCOPED_TRACE(std::to_string(fps) + " fps");
    Ref<Scenode> target = Scenode::Create("Target");
    LensrigVirtualCamera* vcam = MakeVcam("Map", 10, {0, 30, 0}, {0, -1, 0.0001f});
    vcam->SetFollow(target.Get());
    auto* body = vcam->AddLensrigComponent<engine::LensrigFramingTransposer>();
    body->m_CameraDistance = 10.0f;
    body->m_XDamping = body->m_YDamping = body->m_ZDamping = 0.5f;
    Step(1.0 / fps);  // snaps above the target
    ExpectNear(cameraNode->position(), {0, 10, 0}, "snapped", 1e-2f);
    target->SetPosition({10, 0, 0});
    Frames(fps * 4 / 10, 1.0 / fps);  // 0.4 s: not there yet
    EXPECT_LT(cameraNode->position().x, 9.5f - 0.05f);
    Frames(fps / 10, 1.0 / fps);  // 0.5 s
    EXPECT_NEAR(cameraNode->position().x, 9.5f, 1e-3f);
    ends.push_back(cameraNode->position());
    Object::DestroyImmediate(vcam->node());
    Object::DestroyImmediate(target.Get());
  }
  ExpectNear(ends[1], ends[0], "60 fps against 30 fps", 1e-4f);
}

// A pipeline component of the noise stage whose pre-pipeline step narrows the lens; the body
// notes what it sees.
class NarrowingNoise : public engine::LensrigComponentBase {
 public:
  LensrigStage Stage() const override { return LensrigStage::Noise; }
  void PrePipelineMutateCameraState(CameraState& state, float) override {
    journal->push_back("pre");
    state.Lens.FieldOfView = 33.0f;
  }
  void MutateCameraState(CameraState&, float) override { journal->push_back("noise"); }
  std::vector<std::string>* journal = nullptr;
};
class NotingBody : public engine::LensrigComponentBase {
 public:
  LensrigStage Stage() const override { return LensrigStage::Body; }
  void MutateCameraState(CameraState& state, float) override {
    journal->push_back("body sees " + std::to_string(static_cast<int>(state.Lens.FieldOfView)));
  }
  std::vector<std::string>* journal = nullptr;
};

TEST_F(LensrigPipelineTest, APrePipelineStepRunsBeforeTheStagesAndItsChangeReachesTheState) {
  std::vector<std::string> journal;
  LensrigVirtualCamera* vcam = MakeVcam("V", 10, {0, 0, 0});
  vcam->m_Lens.FieldOfView = 60.0f;
  vcam->AddLensrigComponent<NotingBody>()->journal = &journal;
  vcam->AddLensrigComponent<NarrowingNoise>()->journal = &journal;
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"pre", "body sees 33", "noise"}));
  EXPECT_FLOAT_EQ(vcam->State().Lens.FieldOfView, 33.0f);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 33.0f);
  // A disabled component takes no part, its pre-pipeline step neither.
  vcam->GetLensrigComponent(LensrigStage::Noise)->SetEnabled(false);
  journal.clear();
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"body sees 60"}));
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 60.0f);
}

// Records the stages an extension hears and shakes the camera up by 1 after the noise stage.
class StageRecorder : public engine::LensrigExtension {
 public:
  void PostPipelineStageCallback(LensrigVirtualCameraBase&, LensrigStage stage, CameraState& state,
                                 float) override {
    stages.push_back(stage);
    if (stage == LensrigStage::Noise) state.AddCorrection(Vector3{0, 1, 0});
  }
  float GetMaxDampTime() const override { return 3.0f; }
  std::vector<LensrigStage> stages;
};

TEST_F(LensrigPipelineTest, StagesRunInOrderWithTheFramingBodyAfterTheAimAndExtensionsHearEach) {
  Ref<Scenode> target = Scenode::Create("Target");
  LensrigVirtualCamera* vcam = MakeVcam("V", 10, {0, 0, -10});
  auto* recorder = vcam->node()->AddComponent<StageRecorder>();
  Step();
  EXPECT_EQ(recorder->stages, (std::vector<LensrigStage>{LensrigStage::Body, LensrigStage::Aim,
                                                         LensrigStage::Noise, LensrigStage::Finalize}));
  ExpectNear(cameraNode->position(), {0, 1, -10}, "the correction reaches the camera");
  EXPECT_FLOAT_EQ(vcam->GetMaxDampTime(), 3.0f);

  // The framing body needs the aim's orientation: it runs after it.
  vcam->SetFollow(target.Get());
  vcam->SetLookAt(target.Get());
  vcam->AddLensrigComponent<engine::LensrigFramingTransposer>();
  vcam->AddLensrigComponent<engine::LensrigHardLookAt>();
  recorder->stages.clear();
  Step();
  EXPECT_EQ(recorder->stages, (std::vector<LensrigStage>{LensrigStage::Aim, LensrigStage::Body,
                                                         LensrigStage::Noise, LensrigStage::Finalize}));
  recorder->SetEnabled(false);
  recorder->stages.clear();
  Step();
  EXPECT_TRUE(recorder->stages.empty());
}

TEST_F(LensrigPipelineTest, OneComponentPerStageOnTheHiddenPipelineOwner) {
  LensrigVirtualCamera* vcam = MakeVcam("V", 10, {0, 0, 0});
  EXPECT_EQ(vcam->GetLensrigComponent(LensrigStage::Body), nullptr);
  auto* first = vcam->AddLensrigComponent<LensrigTransposer>();
  Scenode* owner = vcam->GetComponentOwner();
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->parent(), vcam->node());
  EXPECT_NE(owner->GetComponent<engine::LensrigPipeline>(), nullptr);
  EXPECT_EQ(first->VirtualCamera(), vcam);
  auto* second = vcam->AddLensrigComponent<engine::LensrigFramingTransposer>();
  EXPECT_TRUE(Ref<LensrigTransposer>(first).IsAlive() == false);
  EXPECT_EQ(vcam->GetLensrigComponent(LensrigStage::Body), second);
  EXPECT_EQ(vcam->GetLensrigComponent<LensrigTransposer>(), nullptr);
  // A component destroyed behind the camera's back leaves the pipeline.
  engine::Object::DestroyImmediate(second);
  EXPECT_EQ(vcam->GetLensrigComponent(LensrigStage::Body), nullptr);
}

TEST_F(LensrigPipelineTest, ADestroyedTargetResolvesToNoneAndTheCameraStaysPut) {
  Ref<Scenode> target = Scenode::Create("Target");
  target->SetPosition({5, 0, 0});
  LensrigVirtualCamera* vcam = MakeVcam("V", 10, {0, 0, 0});
  Follow(vcam, target.Get(), 0.0f);
  vcam->SetLookAt(target.Get());
  vcam->AddLensrigComponent<engine::LensrigHardLookAt>();
  Step();
  ExpectNear(cameraNode->position(), {5, 0, -10}, "following");
  engine::Object::Destroy(target.Get());
  Step();
  EXPECT_EQ(vcam->Follow(), nullptr);
  EXPECT_EQ(vcam->LookAt(), nullptr);
  EXPECT_FALSE(vcam->GetLensrigComponent(LensrigStage::Body)->IsValid());
  Frames(2);
  ExpectNear(cameraNode->position(), {5, 0, -10}, "stays where it was");
  EXPECT_FALSE(vcam->State().HasLookAt);
}

}  // namespace
}  // namespace vg::test
