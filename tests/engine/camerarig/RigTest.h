#pragma once
// A runtime with a real camera driven by a brain, and helpers to make virtual cameras.

#include <string>

#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigCore.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/render/Camera.h"
#include "support/EngineTest.h"

namespace vg::test {

class RigTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    cameraNode = engine::Scenode::Create("Main Camera");
    camera = cameraNode->AddComponent<engine::Camera>();
    brain = cameraNode->AddComponent<engine::LensrigBrain>();
  }

  // A standard virtual camera with no pipeline at `position` looking along `forward`.
  engine::LensrigVirtualCamera* MakeVcam(const std::string& name, int priority, engine::Vector3 position,
                                         engine::Vector3 forward = engine::Vector3::forward) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name);
    node->SetPositionAndRotation(position, engine::Quaternion::LookRotation(forward));
    auto* vcam = node->AddComponent<engine::LensrigVirtualCamera>();
    vcam->SetPriority(priority);
    return vcam;
  }

  // Frames of at most 1/8 s (exact in binary, below the runtime's longest frame) for `seconds`.
  void Advance(double seconds) {
    for (; seconds > 1e-9; seconds -= 0.125) Step(seconds < 0.125 ? seconds : 0.125);
  }

  static void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, const std::string& what,
                         float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
  }

  engine::Ref<engine::Scenode> cameraNode;
  engine::Camera* camera = nullptr;
  engine::LensrigBrain* brain = nullptr;
};

}  // namespace vg::test
