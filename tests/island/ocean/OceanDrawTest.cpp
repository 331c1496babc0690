// The sea drawn per camera: under the point the camera looks at on the sea plane (10 units ahead
// when it looks above the horizon), snapped toward zero to the 2.5-unit grid, once per configured
// offset and sub-mesh, for that camera only; preview cameras get nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/AdditionalCameraData.h"
#include "island/ocean/OceanFixture.h"

namespace vg::island {
namespace {

using engine::Vector3;

// Places cameras around an ocean, steps a frame and inspects the draws then pending for the sea
// mesh. Position, scale, sub-mesh, material and target camera come from the draw records, while
// the depth and colour cases read global shader keywords. The step has to come before the read,
// because it submits the draws and updates the keywords.
class OceanDrawTest : public test::OceanFixture {
 protected:
  // The matrix applied to the origin leaves just its translation, so scale does not affect the
  // result. A record without matrices throws here.
  static Vector3 DrawnAt(const engine::DrawRecord& r) { return r.matrices.at(0).MultiplyPoint(Vector3(0, 0, 0)); }
};

struct FocusCase {
  Vector3 cameraAt;
  float expectedX;
  float expectedZ;
};

// Truncation differs from floor on the negative side: -3.7 / 2.5 = -1.48 becomes -1, so the sea is
// at -2.5, where floor would give -5. Likewise 7.4 / 2.5 = 2.96 gives 2 steps, or 5, and 12.5 is
// already on the grid and stays.
TEST_F(OceanDrawTest, TheSeaFollowsTheFocusInWholeGridStepsTowardZero) {
  Ocean* ocean = MakeOcean(Vector3(0, 2, 0));
  const engine::Ref<engine::Mesh> mesh = ocean->m_WaterResources->defaultWaterMesh;
  const FocusCase cases[] = {
      {{-3.7f, 30, 0}, -2.5f, 0},  {{3.7f, 30, 0}, 2.5f, 0},  {{0, 30, 7.4f}, 0, 5.0f},
      {{-2.4f, 30, -5.1f}, 0, -5}, {{12.5f, 30, 0}, 12.5f, 0},
  };
  for (const FocusCase& c : cases) {
    // Looking straight down puts the focus directly below the camera, so its own x and z are the
    // values being snapped.
    engine::Camera* camera = MakeCamera(c.cameraAt, Vector3(90, 0, 0));  // straight down
    Step();
    const std::vector<engine::DrawRecord> draws = DrawsOf(mesh);
    ASSERT_EQ(draws.size(), 1u) << c.cameraAt.x;
    const Vector3 at = DrawnAt(draws[0]);
    EXPECT_NEAR(at.x, c.expectedX, 1e-4f) << "camera x " << c.cameraAt.x;
    EXPECT_NEAR(at.z, c.expectedZ, 1e-4f) << "camera z " << c.cameraAt.z;
    EXPECT_NEAR(at.y, 2.0f, 1e-5f) << "at the ocean's height";
    EXPECT_EQ(draws[0].camera.Get(), camera);
    // Each camera gets its own draw, so one left alive would break the single-draw assertion of
    // the next case.
    engine::Object::DestroyImmediate(camera->node());
  }
}

TEST_F(OceanDrawTest, ACameraLookingAboveTheHorizonPlacesTheSeaTenUnitsAhead) {
  Ocean* ocean = MakeOcean();
  // A pitch of -20 looks upward, so the view ray never meets the sea ahead. Ten units along it
  // give z = 1 + 10 cos 20° cos 30°, about 9.14, which snaps to 7.5; x is about 5.7 and snaps to
  // 5.
  engine::Camera* camera = MakeCamera(Vector3(1, 5, 1), Vector3(-20, 30, 0));
  Step();
  const std::vector<engine::DrawRecord> draws = DrawsOf(ocean->m_WaterResources->defaultWaterMesh);
  ASSERT_EQ(draws.size(), 1u);
  const Vector3 ahead = camera->node()->position() + camera->node()->forward() * 10.0f;
  const Vector3 at = DrawnAt(draws[0]);
  EXPECT_NEAR(at.x, std::trunc(ahead.x / 2.5f) * 2.5f, 1e-4f);
  EXPECT_NEAR(at.z, std::trunc(ahead.z / 2.5f) * 2.5f, 1e-4f);
  EXPECT_GT(ahead.z, 2.5f) << "the case must move the sea off the origin";
}

TEST_F(OceanDrawTest, OneDrawPerOffsetAndSubMeshWithTheSeaFlagsAndPreviewsSkipped) {
  Ocean* ocean = MakeOcean(Vector3(0, 1, 0), MakeResources(2));
  ocean->node()->SetLayer(4);
  engine::Ref<WaterSettings> s = engine::Object::Create<WaterSettings>();
  s->PosOffsetArray = {Vector3(0, 0, 0), Vector3(100, -1, 0), Vector3(0, 0.5f, -100)};
  s->Scale = 3.0f;
  ocean->SetSettings(s);
  MakeCamera(Vector3(0, 30, 0), Vector3(90, 0, 0));
  MakeCamera(Vector3(0, 30, 0), Vector3(90, 0, 0), engine::CameraType::Preview);
  Step();
  const std::vector<engine::DrawRecord> draws = DrawsOf(ocean->m_WaterResources->defaultWaterMesh);
  ASSERT_EQ(draws.size(), 6u) << "three offsets of two sub-meshes, for the game camera only";
  // Offsets add to the ocean's height of 1, giving 0 for -1 and 1.5 for 0.5. They are not
  // multiplied by the scale of 3: the second stays at x = 100.
  const Vector3 expected[] = {{0, 1, 0}, {100, 0, 0}, {0, 1.5f, -100}};
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const engine::DrawRecord& r = draws[i];
    // Sub-meshes vary fastest: draw 3 is sub-mesh 1 of offset 1, hence i % 2 here and i / 2 for
    // the position.
    EXPECT_EQ(r.subMesh, static_cast<int>(i % 2));
    const Vector3 at = DrawnAt(r);
    EXPECT_NEAR(at.x, expected[i / 2].x, 1e-4f);
    EXPECT_NEAR(at.y, expected[i / 2].y, 1e-4f);
    EXPECT_NEAR(at.z, expected[i / 2].z, 1e-4f);
    EXPECT_NEAR(r.matrices[0].MultiplyVector(Vector3(1, 0, 0)).x, 3.0f, 1e-5f) << "the settings' scale";
    EXPECT_EQ(r.layer, 4);
    EXPECT_EQ(r.material, ocean->waterMaterial());
    EXPECT_EQ(r.castShadows, engine::ShadowCastingMode::Off);
    EXPECT_TRUE(r.receiveShadows);
    EXPECT_EQ(r.lightProbeUsage, engine::LightProbeUsage::Off);
    EXPECT_EQ(r.camera->cameraType(), engine::CameraType::Game);
  }
}

TEST_F(OceanDrawTest, DepthAndColourKeywordsFollowEachCameraAndADisabledOceanDrawsNothing) {
  Ocean* ocean = MakeOcean();
  engine::Camera* camera = MakeCamera(Vector3(0, 30, 0), Vector3(90, 0, 0));
  Step();
  EXPECT_FALSE(engine::Shader::IsKeywordEnabled("_WATER_DEPTH"));
  engine::AdditionalCameraData* data = engine::AdditionalCameraData::GetOrAdd(*camera);
  // The two requests are switched on one after the other to show that depth alone leaves the
  // colour keyword off.
  data->SetRequiresDepthTexture(true);
  Step();
  EXPECT_TRUE(engine::Shader::IsKeywordEnabled("_WATER_DEPTH"));
  EXPECT_FALSE(engine::Shader::IsKeywordEnabled("_WATER_COLOR"));
  data->SetRequiresColorTexture(true);
  Step();
  EXPECT_TRUE(engine::Shader::IsKeywordEnabled("_WATER_COLOR"));

  ocean->SetEnabled(false);
  Step();
  EXPECT_TRUE(DrawsOf(ocean->m_WaterResources->defaultWaterMesh).empty());
}

}  // namespace
}  // namespace vg::island
