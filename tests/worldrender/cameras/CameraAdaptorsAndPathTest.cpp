// The horizontal field-of-view adaptors on a camera and on a rig's virtual camera, stepped through
// screen changes, and the swirl path's points at its ends, in between and reversed.

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Screen.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "worldrender/WorldRenderServices.h"
#include "worldrender/cameras/CameraHFovAdaptor.h"
#include "worldrender/cameras/LensrigSwirlPath.h"

namespace vg::worldrender {
namespace {

using engine::Quaternion;
using engine::Ref;
using engine::Scenode;
using engine::Vector3;

// The adaptor tests set a screen resolution, put an adaptor beside a camera and read the angle or
// size it wrote, either straight after AddComponent or after a Step. The path test needs no
// frames: it sets the fields of the path and evaluates positions directly. Expected angles follow
// from the aspect ratio, and expected points from the node's forward direction.
class CameraAdaptorsAndPathTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterWorldRenderServices();
  }

  // Compares axis by axis with a tolerance of 1e-4, since the points come from rotations in
  // floats; `what` names the position that failed.
  static void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
  }
};

// ---- adaptors ----

TEST_F(CameraAdaptorsAndPathTest, FiftyOneDegreesAcrossGiveTheVerticalAngleOfEachScreen) {
  // The vertical angle is 2 * atan(tan(horizontal / 2) / aspect). For 51 degrees, tan(25.5) is
  // about 0.477: at 1080 x 1920 the aspect is 0.5625, giving 0.848 and 80.6 degrees; at 1920 x
  // 1080 it is 1.778, giving 0.268 and 30.0; a square screen keeps 51.
  struct Case {
    int width, height;
    float vertical;
  };
  Ref<Scenode> node = Scenode::Create("Camera");
  engine::Camera* camera = node->AddComponent<engine::Camera>();
  node->AddComponent<CameraHFovAdaptor>();
  for (const Case& c : {Case{1080, 1920, 80.6f}, Case{1920, 1080, 30.0f}, Case{1000, 1000, 51.0f}}) {
    // Camera and adaptor stay the same through the loop, so the adaptor must notice the new
    // resolution by itself during the Step.
    engine::Screen::SetResolution(c.width, c.height);
    Step();
    EXPECT_NEAR(camera->fieldOfView(), c.vertical, 0.05f) << c.width << " x " << c.height;
  }
}

TEST_F(CameraAdaptorsAndPathTest, AnOrthographicCameraTakesTheAngleAsItsSizeAndTheLimitsClampIt) {
  engine::Screen::SetResolution(1920, 1080);
  Ref<Scenode> node = Scenode::Create("Camera");
  engine::Camera* camera = node->AddComponent<engine::Camera>();
  // The camera is made orthographic before the adaptor is added, because the adaptor writes its
  // value as soon as it is enabled and the next check runs without a Step.
  camera->SetOrthographic(true);
  CameraHFovAdaptor* adaptor = node->AddComponent<CameraHFovAdaptor>();
  EXPECT_NEAR(camera->orthographicSize(), 30.0f, 0.05f) << "applied when enabled";
  // The computed value is 30, so a maximum of 20 cuts it to exactly 20.
  adaptor->SetMaxFieldOfView(20.0f);
  Step();
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 20.0f);
}

TEST_F(CameraAdaptorsAndPathTest, TheSameValueAgainRecomputesNothing) {
  engine::Screen::SetResolution(1920, 1080);
  Ref<Scenode> node = Scenode::Create("Camera");
  engine::Camera* camera = node->AddComponent<engine::Camera>();
  CameraHFovAdaptor* adaptor = node->AddComponent<CameraHFovAdaptor>();
  Step();
  // The 10 serves as a marker: a recomputation would overwrite it with about 30, so finding it
  // after the Step shows that the adaptor left the camera alone.
  camera->SetFieldOfView(10.0f);  // changed behind the adaptor's back
  adaptor->SetHorizontalFieldOfView(51.0f);
  adaptor->SetHorizontalFieldOfView(51.0f + 1e-6f);
  EXPECT_FALSE(adaptor->IsDirty());
  Step();
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 10.0f) << "nothing was recomputed";
  // A different angle marks the adaptor dirty, and the next Step writes the result and clears the
  // mark: tan(30) / 1.778 is about 0.325, which gives 36 degrees.
  adaptor->SetHorizontalFieldOfView(60.0f);
  EXPECT_TRUE(adaptor->IsDirty());
  Step();
  EXPECT_NEAR(camera->fieldOfView(), 36.0f, 0.1f);
  EXPECT_FALSE(adaptor->IsDirty());
}

TEST_F(CameraAdaptorsAndPathTest, TheVirtualCameraAdaptorWritesTheLens) {
  engine::Screen::SetResolution(1080, 1920);
  Ref<Scenode> node = Scenode::Create("Vcam");
  auto* vcam = node->AddComponent<engine::LensrigVirtualCamera>();
  // Set before the adaptor is added, to show that the adaptor changes the angle inside the lens
  // and does not replace the whole lens.
  vcam->m_Lens.NearClipPlane = 0.5f;
  node->AddComponent<VirtualCameraHFovAdaptor>();
  EXPECT_NEAR(vcam->m_Lens.FieldOfView, 80.6f, 0.05f);
  EXPECT_FLOAT_EQ(vcam->m_Lens.NearClipPlane, 0.5f) << "the rest of the lens is kept";
  // With the lens orthographic, the same 51 degrees go to OrthographicSize: 30 on the wide screen.
  vcam->m_Lens.Orthographic = true;
  engine::Screen::SetResolution(1920, 1080);
  Step();
  EXPECT_NEAR(vcam->m_Lens.OrthographicSize, 30.0f, 0.05f);
}

// ---- swirl path ----

TEST_F(CameraAdaptorsAndPathTest, TheSwirlRunsOneTurnOutwardAndUpwardFromTheNodesForward) {
  Ref<Scenode> node = Scenode::Create("Swirl");
  // Away from the origin and turned: the turn follows the rotation, not the position.
  node->SetPositionAndRotation({100, 5, -20}, Quaternion::Euler(0, 30, 0));
  auto* path = node->AddComponent<LensrigSwirlPath>();
  path->minDistance = 2.0f;
  path->maxDistance = 6.0f;
  path->minHeight = 1.0f;
  path->maxHeight = 3.0f;
  const Vector3 forward = node->forward();
  // Position 0 lies at the minimum distance and height, position 1 at the maximum of both. A whole
  // turn ends where it began, so both lie along the node's forward.
  ExpectNear(path->EvaluatePosition(0.0f), forward * 2.0f + Vector3::up * 1.0f, "pos 0");
  ExpectNear(path->EvaluatePosition(1.0f), forward * 6.0f + Vector3::up * 3.0f, "pos 1");
  // Without the clamp, position 2 would run on to distance 10 and height 5.
  ExpectNear(path->EvaluatePosition(2.0f), forward * 6.0f + Vector3::up * 3.0f, "pos 2 is clamped");
  // A quarter of the way gives 90 degrees, distance 2 + (6 - 2) * 0.25 = 3 and height 1 + (3 - 1)
  // * 0.25 = 1.5.
  ExpectNear(path->EvaluatePosition(0.25f), Quaternion::AngleAxis(90, Vector3::up) * forward * 3.0f + Vector3::up * 1.5f,
             "a quarter turn");
  // Reversing flips the sense of the turn alone: distance and height still grow from minimum to
  // maximum, so position 0 stays where it was.
  path->reverse = true;
  ExpectNear(path->EvaluatePosition(0.25f), Quaternion::AngleAxis(-90, Vector3::up) * forward * 3.0f + Vector3::up * 1.5f,
             "reversed, -90 degrees");
  ExpectNear(path->EvaluatePosition(0.0f), forward * 2.0f + Vector3::up * 1.0f, "reversed pos 0");
  EXPECT_EQ(path->EvaluateTangent(0.5f), Vector3::zero);
  EXPECT_EQ(path->EvaluateOrientation(0.5f), Quaternion::identity);
  EXPECT_FALSE(path->Looped());
  EXPECT_EQ(path->DistanceCacheSampleStepsPerSegment(), 20);
}

}  // namespace
}  // namespace vg::worldrender
