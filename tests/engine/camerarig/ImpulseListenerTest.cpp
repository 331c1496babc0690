// A virtual camera with an impulse listener shakes the real camera while an impulse lasts: the
// shake is a correction on top of the pipeline's pose, scaled by the listener's gain and heard
// only on its channels; once the impulse has ended the camera is back on its raw pose.

#include <gtest/gtest.h>

#include "RigTest.h"
#include "engine/camerarig/LensrigImpulseListener.h"
#include "engine/camerarig/LensrigImpulseManager.h"
#include "engine/camerarig/LensrigImpulseSource.h"

namespace vg::engine {
namespace {

class ImpulseListenerTest : public test::RigTest {
 protected:
  LensrigImpulseSource* MakeSource(int channel) {
    Ref<Scenode> node = Scenode::Create("Shake");
    node->SetPosition({0, 0, 5});
    auto* source = node->AddComponent<LensrigImpulseSource>();
    source->m_ImpulseDefinition.m_ImpulseChannel = channel;
    source->m_ImpulseDefinition.m_AmplitudeGain = 1;
    source->m_ImpulseDefinition.m_TimeEnvelope = {0.0f, 0.2f, 0.1f, false};
    source->m_ImpulseDefinition.m_ImpactRadius = 100;
    return source;
  }
};

TEST_F(ImpulseListenerTest, TheCameraShakesOnItsChannelForTheImpulseAndReturnsToItsPose) {
  const Vector3 pose{0, 1, -10};
  LensrigVirtualCamera* vcam = MakeVcam("Shot", 10, pose);
  auto* listener = vcam->node()->AddComponent<LensrigImpulseListener>();
  listener->m_Gain = 0.5f;
  LensrigImpulseSource* source = MakeSource(1);
  LensrigImpulseSource* otherChannel = MakeSource(2);
  Step();
  ExpectNear(cameraNode->position(), pose, "before any impulse");

  otherChannel->GenerateImpulse({0, -2, 0});
  Step();
  ExpectNear(cameraNode->position(), pose, "an impulse on another channel");

  source->GenerateImpulse({0, -2, 0});
  Vector3 felt;
  Quaternion rotation;
  bool shook = false;
  for (int frame = 0; frame < 10; ++frame) {
    Step(0.02);
    ASSERT_TRUE(LensrigImpulseManager::Current().GetImpulseAt(pose, true, 1, felt, rotation));
    ExpectNear(cameraNode->position(), pose + felt * 0.5f, "half the felt shake, frame " + std::to_string(frame));
    ExpectNear(vcam->State().RawPosition, pose, "the raw pose stays put");
    shook |= (cameraNode->position() - pose).magnitude() > 0.05f;
  }
  EXPECT_TRUE(shook);

  Advance(0.5);
  ExpectNear(cameraNode->position(), pose, "after the impulse");
}

}  // namespace
}  // namespace vg::engine
