// The draw recorder's record of immediate and instanced draws, and of a renderer feature's pass
// with its command buffer, per camera and frame.

#include "engine/render/DrawRecorder.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/device/SystemInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

class DrawRecorderTest : public test::EngineTest {
 protected:
  // The base set-up comes first, as the objects made here need a running engine.
  void SetUp() override {
    EngineTest::SetUp();
    quad = Object::Create<Mesh>();
    quad->SetName("Quad");
    quad->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    quad->SetTriangles(std::vector<int>{0, 1, 2, 2, 3, 0}, 0);
    material = Material::Create(Shader::Find("Unlit/Texture"));
    // Instanced draws are refused for a material without this flag.
    material->SetEnableInstancing(true);
    cameraNode = Scenode::Create("Main Camera");
    camera = cameraNode->AddComponent<Camera>();
  }
  // Looks the recorder up on every call, so it follows whichever render world is current.
  DrawRecorder& recorder() { return RenderWorld::Current().recorder(); }

  Ref<Mesh> quad;
  Ref<Material> material;
  Ref<Scenode> cameraNode;
  Camera* camera = nullptr;
};

TEST_F(DrawRecorderTest, AnInstancedBatchIsRecordedWithItsMatricesForTheNextFrame) {
  std::vector<Matrix4x4> matrices;
  // 1023 is the largest batch accepted. Each instance gets its own index as x, so the check on m03
  // of the last matrix shows that the whole batch arrived in order.
  for (int i = 0; i < 1023; ++i) {
    matrices.push_back(Matrix4x4::TRS(Vector3(static_cast<float>(i), 0, 5), Quaternion::identity, Vector3::one));
  }
  MaterialPropertyBlock block;
  block.SetVector("_UVOffset", Vector4(0.5f, 0.5f, 0, 0));
  ASSERT_TRUE(Graphics::DrawMeshInstanced(quad, 0, material, matrices, &block,
                                          ShadowCastingMode::Off, false, 9, Ref<Camera>(camera)));
  ASSERT_TRUE(Graphics::DrawMesh(quad, Matrix4x4::identity, material, 3));
  // A draw waits in the pending list until a frame runs; Step then moves it to the last frame's
  // list and leaves the pending one empty.
  EXPECT_EQ(recorder().pending().size(), 2u);
  Step();
  ASSERT_EQ(recorder().lastFrame().size(), 2u);
  // Refers to a record in the recorder's own list, so it has to be read before the next Step
  // replaces that list.
  const DrawRecord& batch = recorder().lastFrame()[0];
  EXPECT_EQ(batch.kind, DrawKind::MeshInstanced);
  EXPECT_EQ(batch.instanceCount(), 1023);
  EXPECT_EQ(batch.matrices[1022].m03, 1022.0f);
  EXPECT_EQ(batch.mesh, quad);
  EXPECT_EQ(batch.material, material);
  EXPECT_EQ(batch.layer, 9);
  EXPECT_EQ(batch.camera.Get(), camera);
  EXPECT_EQ(batch.properties.GetVector("_UVOffset"), Vector4(0.5f, 0.5f, 0, 0));
  EXPECT_EQ(batch.castShadows, ShadowCastingMode::Off);
  EXPECT_FALSE(batch.receiveShadows);
  EXPECT_EQ(recorder().lastFrame()[1].kind, DrawKind::Mesh);
  // A draw that names no camera is recorded with a null one.
  EXPECT_EQ(recorder().lastFrame()[1].camera, nullptr);
  EXPECT_TRUE(recorder().pending().empty());
  Step();
  EXPECT_TRUE(recorder().lastFrame().empty()) << "immediate draws last one frame";
}

// Records are recycled frame to frame: a record built where an instanced draw with properties,
// arrays and a camera stood last frame shows nothing of it.
TEST_F(DrawRecorderTest, ARecycledRecordKeepsNothingOfItsLastDraw) {
  // The matrices differ from identity, so one left over in the plain draw's record would be
  // noticed.
  const std::vector<Matrix4x4> matrices(40, Matrix4x4::TRS(Vector3(7, 0, 0), Quaternion::identity,
                                                           Vector3::one));
  MaterialPropertyBlock block;
  block.SetVector("_UVOffset", Vector4(0.5f, 0.5f, 0, 0));
  block.SetFloatArray("_Fade", std::vector<float>(40, 0.25f));
  // Full and plain draws take turns over three rounds, so each kind of record also gets built
  // after the other kind has been in use.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(Graphics::DrawMeshInstanced(quad, 0, material, matrices, &block,
                                            ShadowCastingMode::Off, false, 9, Ref<Camera>(camera)));
    Step();
    ASSERT_EQ(recorder().lastFrame().size(), 1u);
    const DrawRecord& batch = recorder().lastFrame()[0];
    EXPECT_EQ(batch.instanceCount(), 40);
    EXPECT_EQ(batch.properties.GetFloatArray("_Fade").size(), 40u);
    EXPECT_EQ(batch.properties.GetVector("_UVOffset"), Vector4(0.5f, 0.5f, 0, 0));

    ASSERT_TRUE(Graphics::DrawMesh(quad, Matrix4x4::identity, material, 3));
    Step();
    ASSERT_EQ(recorder().lastFrame().size(), 1u);
    const DrawRecord& plain = recorder().lastFrame()[0];
    EXPECT_EQ(plain.kind, DrawKind::Mesh);
    EXPECT_EQ(plain.instanceCount(), 1);
    EXPECT_EQ(plain.matrices[0], Matrix4x4::identity);
    EXPECT_TRUE(plain.properties.isEmpty());
    EXPECT_EQ(plain.camera, nullptr);
    EXPECT_EQ(plain.layer, 3);
    // Shadow casting and receiving were off in the batch before; a plain draw must come out with
    // both on.
    EXPECT_EQ(plain.castShadows, ShadowCastingMode::On);
    EXPECT_TRUE(plain.receiveShadows);
    EXPECT_TRUE(plain.commandBuffer.empty());
  }
}

TEST_F(DrawRecorderTest, InstancedDrawsTheEngineWouldRefuseAreNotRecorded) {
  // One instance more than the limit, on a material that is otherwise fit for instancing, so the
  // count is the cause of the refusal.
  std::vector<Matrix4x4> tooMany(1024, Matrix4x4::identity);
  EXPECT_FALSE(Graphics::DrawMeshInstanced(quad, 0, material, tooMany));
  EXPECT_TRUE(logs->Contains("1024 instances requested; at most 1023"));
  Ref<Material> plain = Material::Create(Shader::Find("Unlit/Texture"));
  EXPECT_FALSE(Graphics::DrawMeshInstanced(quad, 0, plain, std::vector<Matrix4x4>(2, Matrix4x4::identity)));
  EXPECT_TRUE(logs->Contains("needs to enable instancing"));
  EXPECT_TRUE(SystemInfo::supportsInstancing());
  // Switches the feature off for the device. SystemInfo reports it at once, and a batch that meets
  // the other conditions is now refused too.
  GraphicsDevice::Current().supportsInstancing = false;
  EXPECT_FALSE(SystemInfo::supportsInstancing());
  EXPECT_FALSE(Graphics::DrawMeshInstanced(quad, 0, material, std::vector<Matrix4x4>(2, Matrix4x4::identity)));
  EXPECT_FALSE(Graphics::DrawMesh(nullptr, Matrix4x4::identity, material, 0));
  // The quad has just submesh 0, so an index of 3 is refused.
  EXPECT_FALSE(Graphics::DrawMesh(quad, Matrix4x4::identity, material, 0, nullptr, 3));
  // The refused calls have left nothing behind for the next frame to draw.
  EXPECT_TRUE(recorder().pending().empty());
}

// A feature that enqueues one pass per camera; the pass draws through a named command buffer
// into a temporary target and sets a global value.
class OutlinePass final : public ScriptableRenderPass {
 public:
  OutlinePass(Ref<Mesh> mesh, Ref<Material> material) : m_Mesh(mesh), m_Material(material) {
    // The event, not the order of enqueuing, decides when the pass runs within a camera's frame.
    renderPassEvent = RenderPassEvent::AfterRenderingTransparents;
  }
  void Execute(ScriptableRenderContext& context, RenderingData& data) override {
    CommandBuffer buffer("Outline");
    // One id ties the steps together: the target is acquired, bound, drawn into and released under
    // it. Without the release it would still count as in use after the frame.
    const int target = Shader::PropertyToID("_OutlineTarget");
    buffer.GetTemporaryRT(target, 64, 64);
    buffer.SetRenderTarget(target);
    buffer.DrawMesh(m_Mesh, Matrix4x4::identity, m_Material);
    buffer.SetGlobalFloat(Shader::PropertyToID("_OutlineScale"), data.cameraData.renderScale);
    buffer.ReleaseTemporaryRT(target);
    // The calls above are just collected in the buffer. They take effect here, so this must happen
    // before the local buffer goes out of scope.
    context.ExecuteCommandBuffer(buffer);
    order.push_back("outline");
  }
  Ref<Mesh> m_Mesh;
  Ref<Material> m_Material;
  std::vector<std::string> order;
};

// Writes into the list it is given, which is the outline pass's own, so a single list shows how
// the two passes interleave.
class EarlyPass final : public ScriptableRenderPass {
 public:
  explicit EarlyPass(std::vector<std::string>& order) : m_Order(order) {
    renderPassEvent = RenderPassEvent::BeforeRenderingOpaques;
  }
  void Execute(ScriptableRenderContext&, RenderingData&) override { m_Order.push_back("early"); }
  std::vector<std::string>& m_Order;
};

// Owns both passes and enqueues them by address, so the feature has to stay alive while a frame
// runs.
class OutlineFeature final : public ScriptableRendererFeature {
 public:
  // `early` binds to a list inside `outline`. Members are initialised in the order of their
  // declaration, so `outline` must stay declared before `early`.
  OutlineFeature(Ref<Mesh> mesh, Ref<Material> material) : outline(mesh, material), early(outline.order) {}
  void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) override {
    ++asked;
    renderer.EnqueuePass(&outline);  // enqueued first, runs later by its injection point
    renderer.EnqueuePass(&early);
  }
  OutlinePass outline;
  EarlyPass early;
  // Counts how often the renderer asked for passes: once per camera and frame while the feature is
  // active.
  int asked = 0;
};

TEST_F(DrawRecorderTest, RendererFeaturesAddPassesPerCameraAndTheirCommandBuffersAreRecorded) {
  Ref<RenderPipelineAsset> asset = Object::Create<RenderPipelineAsset>();
  asset->SetRenderScale(0.75f);
  auto renderer = std::make_shared<ScriptableRenderer>();
  auto feature = std::make_shared<OutlineFeature>(quad, material);
  renderer->AddFeature(feature);
  asset->renderers().push_back(renderer);
  QualitySettings::SetRenderPipelineAssetAt(QualitySettings::GetQualityLevel(), asset);
  EXPECT_EQ(RenderPipelineManager::currentPipeline(), asset.Get());

  Ref<Scenode> second = Scenode::Create("Second Camera");
  // The higher depth makes this camera render after the main one, so the first record belongs to
  // the main camera.
  second->AddComponent<Camera>()->SetDepth(5);
  Step();
  EXPECT_EQ(feature->asked, 2);
  // Within each camera the early pass runs first, and the pair repeats for the second camera.
  EXPECT_EQ(feature->outline.order, (std::vector<std::string>{"early", "outline", "early", "outline"}));
  ASSERT_EQ(recorder().CountOf(DrawKind::CommandBufferMesh), 2);
  const DrawRecord& first = recorder().lastFrame()[0];
  EXPECT_EQ(first.commandBuffer, "Outline");
  EXPECT_EQ(first.camera.Get(), camera);
  EXPECT_EQ(first.mesh, quad);
  // The asset's render scale went through the camera data into the pass and from there into the
  // global value, which is still set after the frame.
  EXPECT_EQ(Shader::GetGlobalFloat("_OutlineScale"), 0.75f);
  EXPECT_EQ(RenderTexture::temporaryInUseCount(), 0) << "the pass released its target";

  feature->SetActive(false);
  Step();
  EXPECT_EQ(feature->asked, 2) << "an inactive feature is not asked";
  // The asset was stored for the level in force at that time, and level 0 has none of its own.
  QualitySettings::SetQualityLevel(0);
  EXPECT_EQ(RenderPipelineManager::currentPipeline(), nullptr) << "another level, no asset";
}

}  // namespace
}  // namespace vg::engine
