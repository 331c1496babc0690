// Pooled command buffers with profiling samples in the draw recorder, a pass asking for the
// camera's depth texture, the light-probe usage of immediate draws, and cube maps as data and as
// global textures.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Cubemap.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Sends pooled command buffers through a render pass and checks what the draw recorder noted, then
// covers the pool's bookkeeping, immediate draws and cube maps. The feature enqueues its pass;
// during Step the renderer executes it, and the pass takes a buffer, fills it, runs it and gives
// it back. Finished frames are read from lastFrame() after a Step, immediate draws from pending()
// without one.
class PooledCommandBufferTest : public test::EngineTest {
 protected:
  // An override replaces the base version, so the engine's set-up has to be called explicitly, and
  // before any object is created.
  void SetUp() override {
    EngineTest::SetUp();
    quad = Object::Create<Mesh>();
    quad->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    quad->SetTriangles(std::vector<int>{0, 1, 2}, 0);
    material = Material::Create(Shader::Find("Unlit/Texture"));
  }
  DrawRecorder& recorder() { return RenderWorld::Current().recorder(); }
  Ref<Mesh> quad;
  Ref<Material> material;
};

// Draws inside a profiling sample of a pooled buffer; the second pass reads what the first asked.
class SampledPass final : public ScriptableRenderPass {
 public:
  SampledPass(Ref<Mesh> mesh, Ref<Material> material) : m_Mesh(mesh), m_Material(material) {
    // Asked for in the constructor, so the request stands before the first frame and the camera
    // data already reflects it when Execute runs.
    ConfigureInput(ScriptableRenderPassInput::Depth);
  }
  void Execute(ScriptableRenderContext& context, RenderingData& data) override {
    // Copied into a member because the camera data belongs to the running frame, while the test
    // checks it after the Step.
    sawDepth = data.cameraData.requiresDepthTexture;
    CommandBuffer* buffer = CommandBufferPool::Get("Sampled");
    {
      // The scope records the begin sample now and the end sample when it is destroyed. The inner
      // braces close it before the buffer is executed; otherwise the end would be missing from the
      // commands that run.
      ProfilingScope scope(buffer, "Draw Sampled");
      buffer->DrawMesh(m_Mesh, Matrix4x4::identity, m_Material);
    }
    context.ExecuteCommandBuffer(*buffer);
    // Counted before the release, so the buffer in use is included and the test expects 1.
    activeWhileRunning = CommandBufferPool::activeCount();
    // The buffer goes back only after it has run, since the pool clears a buffer for its next
    // user.
    CommandBufferPool::Release(buffer);
  }
  Ref<Mesh> m_Mesh;
  Ref<Material> m_Material;
  bool sawDepth = false;
  int activeWhileRunning = 0;
};

class SampledFeature final : public ScriptableRendererFeature {
 public:
  SampledFeature(Ref<Mesh> mesh, Ref<Material> material) : pass(mesh, material) {}
  // The renderer gets a plain pointer to the feature's own member, so the feature has to stay
  // alive while the pass is queued.
  void AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) override { renderer.EnqueuePass(&pass); }
  SampledPass pass;
};

TEST_F(PooledCommandBufferTest, APooledBufferRecordsItsSampleAroundItsDrawsAndGoesBack) {
  Ref<RenderPipelineAsset> asset = Object::Create<RenderPipelineAsset>();
  auto renderer = std::make_shared<ScriptableRenderer>();
  auto feature = std::make_shared<SampledFeature>(quad, material);
  renderer->AddFeature(feature);
  asset->renderers().push_back(renderer);
  // The pipeline is chosen per quality level, so the asset goes into the slot of the level in use.
  QualitySettings::SetRenderPipelineAssetAt(QualitySettings::GetQualityLevel(), asset);
  // The pass runs for a camera; without one the frame would hold no records.
  Scenode::Create("Camera")->AddComponent<Camera>();
  Step();

  std::vector<DrawKind> kinds;
  for (const DrawRecord& r : recorder().lastFrame()) {
    EXPECT_EQ(r.commandBuffer, "Sampled");
    kinds.push_back(r.kind);
  }
  // The order matters as much as the content: the mesh draw must lie between the two sample
  // records.
  EXPECT_EQ(kinds, (std::vector<DrawKind>{DrawKind::BeginSample, DrawKind::CommandBufferMesh, DrawKind::EndSample}));
  EXPECT_EQ(recorder().lastFrame().front().sampleName, "Draw Sampled");
  EXPECT_EQ(feature->pass.activeWhileRunning, 1);
  EXPECT_EQ(CommandBufferPool::activeCount(), 0);
  EXPECT_TRUE(feature->pass.sawDepth) << "asking for depth makes the camera produce it";
  EXPECT_EQ(renderer->requestedInputs(), static_cast<int>(ScriptableRenderPassInput::Depth));
}

TEST_F(PooledCommandBufferTest, TheSameBufferComesBackClearedAndAStrangerIsRefused) {
  CommandBuffer* first = CommandBufferPool::Get("One");
  // Leaves a command in the buffer, so that the size of 0 after reuse shows it was cleared.
  first->SetGlobalFloat(1, 2.0f);
  // The first buffer is still out, so the pool has to hand over a different one.
  CommandBuffer* second = CommandBufferPool::Get("Two");
  EXPECT_NE(first, second);
  EXPECT_EQ(CommandBufferPool::activeCount(), 2);
  CommandBufferPool::Release(first);
  CommandBuffer* again = CommandBufferPool::Get("Three");
  // A released buffer is reused, under the new name. A pointer kept after Release may thus refer
  // to someone else's buffer.
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->name(), "Three");
  EXPECT_EQ(again->sizeInCommands(), 0);

  CommandBufferPool::Release(again);
  // The second release is refused because the buffer is no longer out. With the stranger below
  // that makes two messages, and the count stays at 1 for the buffer named "Two".
  CommandBufferPool::Release(again);
  CommandBuffer stranger("Stranger");
  // This buffer lives on the stack; a pool that accepted it would keep a dangling pointer after
  // the test.
  CommandBufferPool::Release(&stranger);
  EXPECT_EQ(logs->Count("CommandBufferPool.Release: the buffer is not one the pool handed out."), 2);
  EXPECT_EQ(CommandBufferPool::activeCount(), 1);
}

TEST_F(PooledCommandBufferTest, ImmediateDrawsRecordTheirLightProbeUsage) {
  ASSERT_TRUE(Graphics::DrawMesh(quad, Matrix4x4::identity, material, 0));
  // The light-probe usage is the last parameter, so the ones before it are spelled out. The first
  // draw leaves it out and shows the default, BlendProbes.
  ASSERT_TRUE(Graphics::DrawMesh(quad, Matrix4x4::identity, material, 0, nullptr, 0, nullptr,
                                 ShadowCastingMode::Off, true, LightProbeUsage::Off));
  ASSERT_EQ(recorder().pending().size(), 2u);
  EXPECT_EQ(recorder().pending()[0].lightProbeUsage, LightProbeUsage::BlendProbes);
  EXPECT_EQ(recorder().pending()[1].lightProbeUsage, LightProbeUsage::Off);
  EXPECT_EQ(recorder().pending()[1].castShadows, ShadowCastingMode::Off);
}

TEST_F(PooledCommandBufferTest, ACubeMapReadsItsFaceSizeFromDataAndServesAsAGlobalTexture) {
  const TypeInfo* type = TypeRegistry::Instance().Find("Cubemap");
  ASSERT_NE(type, nullptr);
  // The shared pointer keeps the object alive; the cast below only borrows it and yields null if
  // the registry made another type.
  std::shared_ptr<Object> made = type->CreateInstance();
  auto* cube = dynamic_cast<Cubemap*>(made.get());
  ASSERT_NE(cube, nullptr);
  // The data names a width only. Cube faces are square, so the height must follow it to 128.
  type->ReadFields(*cube, nlohmann::json{{"m_Width", 128}});
  EXPECT_EQ(cube->width(), 128);
  EXPECT_EQ(cube->height(), 128);

  Ref<Cubemap> sky = Object::Create<Cubemap>(64);
  Shader::SetGlobalTexture("_Sky", sky);
  EXPECT_EQ(Shader::GetGlobalTexture("_Sky").Get(), sky.Get());
  // A size of 0 still gives an object, with width 0 and a logged message, so callers do not get
  // null.
  EXPECT_EQ(Object::Create<Cubemap>(0)->width(), 0);
  EXPECT_TRUE(logs->Contains("Cubemap: invalid face size 0"));
}

}  // namespace
}  // namespace vg::engine
