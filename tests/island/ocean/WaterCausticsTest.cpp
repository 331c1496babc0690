// The caustics pass: added to a camera that needs the depth texture while an enabled ocean has a
// prepared pass; one 1000-unit flat quad under the camera at the water level, inside a profiling
// sample of a pooled command buffer, with the light matrix and water level on its material.

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/AdditionalCameraData.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Lighting.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderPipeline.h"
#include "island/ocean/OceanFixture.h"
#include "island/ocean/WaterCaustics.h"
#include "island/ocean/WaterCausticsPass.h"

namespace vg::island {
namespace {

using engine::Vector3;

// Installs a render pipeline that holds the caustics feature, renders frames with Step, then
// inspects the recorded draws and the material of the ocean's pass. The ocean prepares the pass
// while it initialises; during a frame the pass is used for cameras that need depth, where it
// fills in the material and draws the quad. The pipeline asset must be installed before the first
// Step. The renderer's requested inputs reflect the last camera rendered, so the order of cameras
// matters to those checks.
class WaterCausticsTest : public test::OceanFixture {
 protected:
  void SetUp() override {
    OceanFixture::SetUp();
    engine::Ref<engine::RenderPipelineAsset> asset = engine::Object::Create<engine::RenderPipelineAsset>();
    m_Renderer = std::make_shared<engine::ScriptableRenderer>("Forward");
    m_Renderer->AddFeature(std::make_shared<WaterCaustics>());
    asset->renderers().push_back(m_Renderer);
    // The asset is installed for the quality level in force, so that the frames below are rendered
    // with it.
    engine::QualitySettings::SetRenderPipelineAssetAt(engine::QualitySettings::GetQualityLevel(), asset);
    m_Asset = asset;
  }
  static std::vector<engine::DrawRecord> CausticsDraws() {
    std::vector<engine::DrawRecord> out;
    for (const engine::DrawRecord& r : Recorder().lastFrame()) {
      // Records are matched by the name of their command buffer, which leaves out other draws of
      // the same frame.
      if (r.commandBuffer == WaterCausticsPass::k_RenderWaterCausticsTag) out.push_back(r);
    }
    return out;
  }
  // A pitch of 90 degrees makes the camera look straight down at the water; depth decides whether
  // it asks for the depth texture.
  engine::Camera* DepthCamera(Vector3 at, bool depth) {
    engine::Camera* camera = MakeCamera(at, Vector3(90, 0, 0));
    engine::AdditionalCameraData::GetOrAdd(*camera)->SetRequiresDepthTexture(depth);
    return camera;
  }

  // Kept as a member so that tests can read requestedInputs() after a frame.
  std::shared_ptr<engine::ScriptableRenderer> m_Renderer;
  engine::Ref<engine::RenderPipelineAsset> m_Asset;
};

TEST_F(WaterCausticsTest, ACameraThatNeedsDepthGetsOneQuadUnderItAndOneThatDoesNotGetsNone) {
  Ocean* ocean = MakeOcean(Vector3(0, -1.5f, 0));
  ASSERT_NE(ocean->causticsPass(), nullptr) << "prepared at the end of Init";
  const engine::Ref<engine::Material> material = ocean->causticsPass()->material();
  ASSERT_TRUE(material);
  EXPECT_EQ(material->GetVector("_BaseParams"), engine::Vector4(1, 1, 0.1f, 0.2f));
  EXPECT_EQ(material->GetVector("_CausticsBlend"), engine::Vector4(3, 4, 0, 0));

  engine::Camera* needs = DepthCamera(Vector3(40, 300, -7), true);
  engine::Camera* plain = DepthCamera(Vector3(0, 10, 0), false);
  Step();
  const std::vector<engine::DrawRecord> draws = CausticsDraws();
  ASSERT_EQ(draws.size(), 3u) << "sample begin, the quad, sample end";
  EXPECT_EQ(draws[0].kind, engine::DrawKind::BeginSample);
  EXPECT_EQ(draws[0].sampleName, "Render Water Caustics");
  EXPECT_EQ(draws[2].kind, engine::DrawKind::EndSample);
  const engine::DrawRecord& quad = draws[1];
  EXPECT_EQ(quad.camera.Get(), needs);
  EXPECT_NE(quad.camera.Get(), plain);
  EXPECT_EQ(quad.material, material);
  // Carrying the origin through the matrix gives the quad's centre: x and z come from the camera
  // and y from the ocean, so the camera's height of 300 plays no part.
  const Vector3 at = quad.matrices.at(0).MultiplyPoint(Vector3(0, 0, 0));
  EXPECT_NEAR(at.x, 40.0f, 1e-4f);
  EXPECT_NEAR(at.y, -1.5f, 1e-4f);
  EXPECT_NEAR(at.z, -7.0f, 1e-4f);
  const std::vector<Vector3>& corners = quad.mesh->vertices();
  ASSERT_EQ(corners.size(), 4u);
  // The corners lie half of 1000 to either side of the centre, and y is 0 because the quad is
  // flat.
  EXPECT_EQ(corners[0], Vector3(-500, 0, -500));
  EXPECT_EQ(corners[3], Vector3(500, 0, 500));
  // The two triangles share the edge between corners 1 and 2 and run along it in opposite
  // directions, so both face the same way.
  EXPECT_EQ(quad.mesh->GetTriangles(0), (std::vector<int>{0, 2, 1, 2, 3, 1}));
  EXPECT_FLOAT_EQ(material->GetFloat("_WaterLevel"), -1.5f);
  const engine::Matrix4x4 light = material->GetMatrix("_MainLightDir");
  const engine::Matrix4x4 expected = engine::Matrix4x4::TRS(
      Vector3(0, 0, 0), engine::Quaternion::Euler(-45, 45, 0), Vector3(1, 1, 1));
  // Turning the three axes compares the rotations within a tolerance, since the entries come from
  // trigonometry and need not match to the last bit.
  for (const Vector3 axis : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}) {
    EXPECT_LT((light.MultiplyVector(axis) - expected.MultiplyVector(axis)).magnitude(), 1e-5f) << "without a sun";
  }
  // The plain camera renders last and asks for nothing, so the depth request of the camera before
  // it is gone by now.
  EXPECT_EQ(m_Renderer->requestedInputs(), 0) << "the last camera rendered asked for nothing";
  EXPECT_EQ(engine::CommandBufferPool::activeCount(), 0) << "the buffer went back to the pool";
}

TEST_F(WaterCausticsTest, TheSunsMatrixLightsTheCausticsWhenThereIsOne) {
  Ocean* ocean = MakeOcean();
  engine::Ref<engine::Scenode> sunNode = engine::Scenode::Create("Sun");
  // The position is not zero, so a matrix built from the rotation alone would fail the comparison
  // below.
  sunNode->SetPositionAndRotation(Vector3(3, 50, 2), engine::Quaternion::Euler(60, -30, 0));
  auto* sun = sunNode->AddComponent<engine::Light>();
  sun->type = engine::LightType::Directional;
  engine::RenderSettings::SetSun(sun);
  DepthCamera(Vector3(0, 10, 0), true);
  Step();
  const engine::Matrix4x4 light = ocean->causticsPass()->material()->GetMatrix("_MainLightDir");
  EXPECT_TRUE(light == sunNode->localToWorldMatrix());
}

TEST_F(WaterCausticsTest, NoPassWhileTheOceanIsDisabledAndThePassAsksForDepth) {
  Ocean* ocean = MakeOcean();
  DepthCamera(Vector3(0, 10, 0), true);
  Step();
  // With a single camera, which needs depth, the request is still in place after the frame.
  EXPECT_EQ(m_Renderer->requestedInputs(), static_cast<int>(engine::ScriptableRenderPassInput::Depth));
  ocean->SetEnabled(false);
  // A disabled ocean stays the instance, so finding one is not enough for the pass to run; its
  // enabled state counts too.
  Step();
  EXPECT_TRUE(CausticsDraws().empty());
  // With false the quad stands upright in x and y instead of lying flat: half of 10 is 5, and z
  // stays 0.
  EXPECT_EQ(WaterCausticsPass::GenerateCausticsMesh(10, false)->vertices()[1], Vector3(5, -5, 0));
}

}  // namespace
}  // namespace vg::island
