// The fog-mask pass: its target sized from the camera's (an eighth a side, at least 64), cleared
// and published as "_g_FogMaskRT" each camera, and the visible renderers with a "FogMaskRT"
// shader pass drawn into it nearest first, whatever their queue and layer; disposing the feature
// unpublishes and destroys the target.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/DrawRecorder.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"
#include "island/fog/FogFixture.h"
#include "island/fog/FogMaskRendererFeature.h"

namespace vg::island {
namespace {

using engine::Vector3;

// Runs the fog-mask feature inside a real render pipeline and inspects what one engine frame
// leaves behind. SetUp() installs a pipeline asset whose renderer holds the feature, and prepares
// a triangle mesh and two shaders, one with the mask pass and one without. Each test then places a
// camera, and renderers where it needs them, and calls Step() to render. Results are read
// afterwards from the feature's target, the global shader texture and the draw recorder's last
// frame.
class FogMaskRenderPassTest : public test::FogFixture {
 protected:
  void SetUp() override {
    FogFixture::SetUp();
    engine::Ref<engine::RenderPipelineAsset> asset = engine::Object::Create<engine::RenderPipelineAsset>();
    m_Renderer = std::make_shared<engine::ScriptableRenderer>("Forward");
    m_Feature = std::make_shared<FogMaskRendererFeature>();
    m_Renderer->AddFeature(m_Feature);
    asset->renderers().push_back(m_Renderer);
    // The asset goes into the slot of the current quality level, so that the frames stepped by the
    // tests render through this renderer and its feature.
    engine::QualitySettings::SetRenderPipelineAssetAt(engine::QualitySettings::GetQualityLevel(), asset);
    m_Asset = asset;

    m_Mesh = engine::Object::Create<engine::Mesh>();
    const std::array<Vector3, 3> vertices{Vector3(-1, -1, 0), Vector3(1, -1, 0), Vector3(0, 1, 0)};
    const std::array<int, 3> triangle{0, 2, 1};
    m_Mesh->SetVertices(vertices);
    m_Mesh->SetTriangles(triangle);
    m_Tagged = engine::Shader::Register("Test/FogMasked");
    m_Tagged->AddPass("UniversalForward");
    // Added second, so this pass has index 1, which the draw test expects in each record.
    m_Tagged->AddPass(FogMaskRenderPass::kShaderTag);
    m_Plain = engine::Shader::Register("Test/Plain");
    m_Plain->AddPass("UniversalForward");
  }

  engine::Camera* MakeCamera(engine::Ref<engine::RenderTexture> target) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Camera");
    // The camera looks along +z from here: an object at z = 2 is 12 units away, and one at z = -30
    // lies behind it.
    node->SetPosition(Vector3(0, 0, -10));
    auto* camera = node->AddComponent<engine::Camera>();
    camera->SetTargetTexture(std::move(target));
    return camera;
  }

  engine::MeshRenderer* MakeRenderer(const char* name, Vector3 at, const engine::Ref<engine::Shader>& shader,
                                     int queue = 2000, int layer = 0) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name);
    node->SetPosition(at);
    node->SetLayer(layer);
    node->AddComponent<engine::MeshFilter>()->SetSharedMesh(m_Mesh);
    auto* renderer = node->AddComponent<engine::MeshRenderer>();
    // Each renderer gets a material of its own, so setting the queue of one does not change the
    // others.
    engine::Ref<engine::Material> material = engine::Material::Create(shader);
    material->SetRenderQueue(queue);
    renderer->SetSharedMaterial(material);
    return renderer;
  }

  // Returns a copy of the records, which a later Step() does not alter.
  static std::vector<engine::DrawRecord> FrameRecords() {
    return engine::RenderWorld::Current().recorder().lastFrame();
  }

  // Ownership is shared: the asset's list also holds the renderer, and the renderer holds the
  // feature. The disposal test has to release all of these.
  std::shared_ptr<engine::ScriptableRenderer> m_Renderer;
  std::shared_ptr<FogMaskRendererFeature> m_Feature;
  engine::Ref<engine::RenderPipelineAsset> m_Asset;
  engine::Ref<engine::Mesh> m_Mesh;
  engine::Ref<engine::Shader> m_Tagged;
  engine::Ref<engine::Shader> m_Plain;
};

TEST_F(FogMaskRenderPassTest, TheTargetIsAnEighthOfTheCamerasTargetAtLeastSixtyFourASide) {
  struct Case {
    int width, height, expectedWidth, expectedHeight;
  };
  engine::Camera* camera = MakeCamera(nullptr);
  engine::Ref<engine::RenderTexture> previous;
  // 1920 / 8 = 240 and 1080 / 8 = 135 are used as they are, while 400 / 8 = 50 and 300 / 8 = 37.5
  // are both raised to 64. The third round returns to the first size, so the target has to follow
  // the camera down and up again.
  for (const Case& c : {Case{1920, 1080, 240, 135}, Case{400, 300, 64, 64}, Case{1920, 1080, 240, 135}}) {
    camera->SetTargetTexture(engine::RenderTexture::Create(c.width, c.height, 24));
    Step();
    const engine::Ref<engine::RenderTexture> mask = m_Feature->GetMaskRT();
    ASSERT_TRUE(mask) << c.width;
    EXPECT_EQ(mask->width(), c.expectedWidth);
    EXPECT_EQ(mask->height(), c.expectedHeight);
    EXPECT_EQ(mask->GetName(), "FogMaskRT_" + std::to_string(c.expectedWidth) + "x" + std::to_string(c.expectedHeight));
    EXPECT_EQ(mask->descriptor().depthBufferBits, 0);
    EXPECT_EQ(mask->descriptor().colorFormat, engine::RenderTextureFormat::ARGB32);
    EXPECT_TRUE(mask->IsCreated());
    EXPECT_EQ(mask->filterMode(), engine::FilterMode::Bilinear);
    // The published texture must be the very object the feature hands out, not one of equal size.
    EXPECT_EQ(engine::Shader::GetGlobalTexture(FogMaskRenderPass::FogMaskTextureName),
              engine::Ref<engine::Texture>(mask.Get()));
    if (previous) {
      EXPECT_NE(previous, mask) << "a new size makes a new target";
    }
    previous = mask;
  }
  EXPECT_EQ(m_Feature->pass()->GetRenderTexture(), m_Feature->GetMaskRT());
  const engine::Ref<engine::RenderTexture> kept = m_Feature->GetMaskRT();
  // Nothing about the camera changed since the last step, so no new target may be made.
  Step();
  EXPECT_EQ(m_Feature->GetMaskRT(), kept) << "the same size keeps the target";
}

TEST_F(FogMaskRenderPassTest, TaggedVisibleRenderersAreDrawnIntoTheClearedTargetNearestFirst) {
  engine::Camera* camera = MakeCamera(engine::RenderTexture::Create(1920, 1080, 24));
  engine::MeshRenderer* far = MakeRenderer("Far", Vector3(0, 0, 20), m_Tagged);
  // Layer 9 differs from the other renderers' layer 0, so this draw shows that the pass does not
  // filter by layer.
  engine::MeshRenderer* near = MakeRenderer("Near", Vector3(0, 0, 2), m_Tagged, 2000, 9);
  // At 11 units this is the nearest renderer of all, yet it is expected last: the queue is sorted
  // before the distance.
  engine::MeshRenderer* glass = MakeRenderer("Glass", Vector3(0, 0, 1), m_Tagged, 3000);
  MakeRenderer("Untagged", Vector3(0, 0, 3), m_Plain);
  MakeRenderer("Behind", Vector3(0, 0, -30), m_Tagged);
  Step();
  Step();  // a second frame: the target is cleared again before the draws

  std::vector<engine::DrawRecord> draws;
  std::vector<std::string> samples;
  // Draws and profiling samples are picked out of the same frame; records of other kinds are
  // passed over.
  for (const engine::DrawRecord& r : FrameRecords()) {
    if (r.kind == engine::DrawKind::RendererList) draws.push_back(r);
    if (r.kind == engine::DrawKind::BeginSample || r.kind == engine::DrawKind::EndSample) {
      samples.push_back(r.sampleName);
      EXPECT_EQ(r.commandBuffer, FogMaskRenderPass::kCommandBufferName);
    }
  }
  // Stops the test on a wrong count, because the lines below index three entries.
  ASSERT_EQ(draws.size(), 3u) << "untagged and culled renderers are left out";
  EXPECT_EQ(draws[0].renderer.Get(), near) << "opaque queue first, nearest first";
  EXPECT_EQ(draws[1].renderer.Get(), far);
  EXPECT_EQ(draws[2].renderer.Get(), glass) << "the transparent queue is drawn too, after";
  const engine::Ref<engine::RenderTexture> mask = m_Feature->GetMaskRT();
  for (const engine::DrawRecord& r : draws) {
    EXPECT_EQ(r.pass, 1) << "the shader's FogMaskRT pass";
    EXPECT_EQ(r.destination, engine::Ref<engine::Texture>(mask.Get()));
    EXPECT_EQ(r.camera.Get(), camera);
  }
  EXPECT_EQ(draws[0].layer, 9);
  // One begin and one end record, so the pass ran once in that frame for the single camera.
  EXPECT_EQ(samples, (std::vector<std::string>{"FogMaskRTRenderPass", "FogMaskRTRenderPass"}));
  EXPECT_EQ(engine::CommandBufferPool::activeCount(), 0) << "every buffer went back to the pool";

  // Marks a pixel by hand in the live target. It would still be white after the next step if the
  // pass drew without clearing first.
  mask->SetPixel(3, 3, engine::Color(1, 1, 1, 1));
  Step();
  EXPECT_EQ(mask->GetPixel(3, 3), engine::Color(0, 0, 0, 0)) << "cleared to transparent black";
}

TEST_F(FogMaskRenderPassTest, DisposingTheFeatureUnpublishesAndDestroysTheTarget) {
  MakeCamera(engine::RenderTexture::Create(800, 600, 24));
  Step();
  const engine::Ref<engine::RenderTexture> mask = m_Feature->GetMaskRT();
  ASSERT_TRUE(mask);
  // 800 / 8 = 100 and 600 / 8 = 75, both above the minimum of 64.
  EXPECT_EQ(mask->width(), 100);
  EXPECT_EQ(mask->height(), 75);

  // This feature was not added to a renderer, so it has no pass to ask for a target and must
  // return an empty reference.
  FogMaskRendererFeature unused;
  EXPECT_FALSE(unused.GetMaskRT()) << "none before the pass is made";

  // The asset's list goes first, then the fixture's own two pointers. While one of them remained,
  // the feature would stay alive and keep its target published.
  m_Asset->renderers().clear();
  m_Renderer.reset();
  m_Feature.reset();
  // Checked before the next step: the global texture is withdrawn as soon as the feature goes.
  EXPECT_FALSE(engine::Shader::GetGlobalTexture(FogMaskRenderPass::FogMaskTextureName));
  // The target's destruction is checked after a further frame. The test still holds its reference,
  // which then reads as false.
  Step();
  EXPECT_FALSE(mask) << "destroyed";
}

}  // namespace
}  // namespace vg::island
