// Render passes with their own target: set up per camera before any pass runs, the target
// cleared as asked and named on the pass's draws, the camera's target for passes without one;
// drawing the culled renderers by shader pass tag through the filter's queue range and layers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Draws the renderers tagged "Outline" with its filter, into its target when it has one.
class TaggedPass final : public ScriptableRenderPass {
 public:
  // Runs for each camera before the passes execute. Returning early configures nothing, which
  // leaves the pass on the camera's target, also when an earlier frame had given it one of its
  // own.
  void OnCameraSetup(CommandBuffer& buffer, RenderingData&) override {
    if (!target) return;
    ConfigureTarget(target);
    ConfigureClear(ClearFlag::Color, Color(0, 0, 1, 1));
    // Recorded into the set-up buffer and not set directly, so the value becomes visible only once
    // that buffer has run; Execute reads it to prove the order.
    buffer.SetGlobalFloat(Shader::PropertyToID("_OutlineSetUp"), 1.0f);
  }
  void Execute(ScriptableRenderContext& context, RenderingData&) override {
    // Read before this pass draws, so it shows the state the clear left behind.
    pixelAtExecute = target ? target->GetPixel(0, 0) : Color();
    setUpSeen = Shader::GetGlobalFloat("_OutlineSetUp");
    context.DrawRenderers(drawing, filtering);
  }
  Ref<RenderTexture> target;
  // The tags are tried in order. The test shader has no "Missing" pass, so the search moves on to
  // "Outline".
  DrawingSettings drawing{{"Missing", "Outline"}, SortingCriteria::CommonTransparent};
  FilteringSettings filtering;
  Color pixelAtExecute;
  float setUpSeen = 0.0f;
};

class TaggedFeature final : public ScriptableRendererFeature {
 public:
  void AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) override {
    // Passes are handed over anew whenever the renderer asks, so a test can add them after the
    // set-up and before a Step.
    for (auto& pass : passes) renderer.EnqueuePass(pass.get());
  }
  // Held through unique_ptr: growing the vector moves the pointers but not the passes, so a pass
  // pointer taken by a test stays valid when another is added.
  std::vector<std::unique_ptr<TaggedPass>> passes;
};

class RenderPassTargetsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Ref<RenderPipelineAsset> asset = Object::Create<RenderPipelineAsset>();
    renderer = std::make_shared<ScriptableRenderer>();
    feature = std::make_shared<TaggedFeature>();
    renderer->AddFeature(feature);
    asset->renderers().push_back(renderer);
    QualitySettings::SetRenderPipelineAssetAt(QualitySettings::GetQualityLevel(), asset);
    pipeline = asset;
    mesh = Object::Create<Mesh>();
    mesh->SetVertices(std::vector<Vector3>{{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}});
    mesh->SetTriangles(std::vector<int>{0, 1, 2}, 0);
    outlined = Shader::Register("Test/Outlined");
    // AddPass returns the pass's index, which the draw records report later: "Outline" is 1.
    EXPECT_EQ(outlined->AddPass("Forward"), 0);
    EXPECT_EQ(outlined->AddPass("Outline"), 1);
    EXPECT_EQ(outlined->AddPass("Outline"), 1) << "a tag already there keeps its pass";
    Ref<Scenode> eye = Scenode::Create("Camera");
    // The camera sits at z = -10 and faces +z, so a renderer's depth is its z plus 10 and a
    // smaller z is nearer.
    eye->SetPosition(Vector3(0, 0, -10));
    eye->AddComponent<Camera>();
  }
  // Gives each renderer its own material, since the queue is set on the material and a shared one
  // would put them all in the same queue.
  MeshRenderer* Make(const char* name, float z, int queue, int layer) {
    Ref<Scenode> node = Scenode::Create(name);
    node->SetPosition(Vector3(0, 0, z));
    node->SetLayer(layer);
    node->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto* r = node->AddComponent<MeshRenderer>();
    Ref<Material> material = Material::Create(outlined);
    material->SetRenderQueue(queue);
    r->SetSharedMaterial(material);
    return r;
  }
  // Keeps only draws made through DrawRenderers, in recorded order. The pointers lead into the
  // recorder's last frame, so use them before the next Step.
  static std::vector<const DrawRecord*> ListDraws() {
    std::vector<const DrawRecord*> out;
    for (const DrawRecord& r : RenderWorld::Current().recorder().lastFrame()) {
      if (r.kind == DrawKind::RendererList) out.push_back(&r);
    }
    return out;
  }
  std::shared_ptr<ScriptableRenderer> renderer;
  std::shared_ptr<TaggedFeature> feature;
  Ref<RenderPipelineAsset> pipeline;
  Ref<Mesh> mesh;
  Ref<Shader> outlined;
};

TEST_F(RenderPassTargetsTest, APassDrawsIntoItsOwnClearedTargetAndAnotherIntoTheCameras) {
  TaggedPass* own = feature->passes.emplace_back(std::make_unique<TaggedPass>()).get();
  own->target = RenderTexture::Create(8, 8);
  own->target->Create();
  // Red before the frame, blue as the clear colour: reading blue in Execute proves that the clear
  // happened first.
  own->target->SetPixel(0, 0, Color(1, 0, 0, 1));
  feature->passes.emplace_back(std::make_unique<TaggedPass>());
  // One renderer drawn by two passes gives two records, in the order the passes were added.
  Make("A", 5, 2000, 0);
  Step();

  EXPECT_EQ(own->pixelAtExecute, Color(0, 0, 1, 1)) << "cleared before the pass ran";
  EXPECT_EQ(own->setUpSeen, 1.0f) << "the set-up buffer ran before the passes";
  const std::vector<const DrawRecord*> draws = ListDraws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->destination, Ref<Texture>(own->target.Get()));
  EXPECT_FALSE(draws[1]->destination) << "no target of its own: the camera's";
  EXPECT_EQ(draws[0]->pass, 1) << "the first of the tags the shader has";
  // The set-up buffers must be back in the pool too, not just those of the passes.
  EXPECT_EQ(CommandBufferPool::activeCount(), 0);

  // A later camera frame without a target in the set-up goes back to the camera's.
  own->target = nullptr;
  Step();
  EXPECT_FALSE(ListDraws()[0]->destination);
}

TEST_F(RenderPassTargetsTest, TheFilterKeepsItsQueuesAndLayersAndTheSortingItsOrder) {
  TaggedPass& pass = *feature->passes.emplace_back(std::make_unique<TaggedPass>());
  // The four depths are 11, 19, 12 and 18, in two queues, with the far ones on layer 3. Queue,
  // distance and layer can thus be told apart in the expected lists.
  MeshRenderer* nearOpaque = Make("NearOpaque", 1, 2000, 0);
  MeshRenderer* farOpaque = Make("FarOpaque", 9, 2000, 3);
  MeshRenderer* nearGlass = Make("NearGlass", 2, 3000, 0);
  MeshRenderer* farGlass = Make("FarGlass", 8, 3000, 3);
  struct Case {
    FilteringSettings filter;
    SortingCriteria sorting;
    std::vector<MeshRenderer*> expected;
  };
  // Lower queues come first under both sortings; only the order inside a queue changes.
  // CommonTransparent goes far to near, 19, 11 and then 18, 12, and CommonOpaque near to far. A
  // mask of -1 has all bits set, 1 << 3 lets through layer 3 alone, and 1 << 5 matches no renderer
  // here.
  const Case cases[] = {
      {{RenderQueueRange::all(), -1}, SortingCriteria::CommonTransparent, {farOpaque, nearOpaque, farGlass, nearGlass}},
      {{RenderQueueRange::all(), -1}, SortingCriteria::CommonOpaque, {nearOpaque, farOpaque, nearGlass, farGlass}},
      {{RenderQueueRange::opaque(), -1}, SortingCriteria::CommonOpaque, {nearOpaque, farOpaque}},
      {{RenderQueueRange::transparent(), 1 << 3}, SortingCriteria::CommonOpaque, {farGlass}},
      {{RenderQueueRange::all(), 1 << 5}, SortingCriteria::CommonOpaque, {}},
  };
  for (const Case& c : cases) {
    // The pass reads its settings when it executes, so changing them between Steps is enough and
    // one pass serves all cases.
    pass.filtering = c.filter;
    pass.drawing.sorting = c.sorting;
    Step();
    std::vector<MeshRenderer*> drawn;
    // The downcast holds because the scene's renderers all come from Make, which adds
    // MeshRenderers.
    for (const DrawRecord* r : ListDraws()) drawn.push_back(static_cast<MeshRenderer*>(r->renderer.Get()));
    EXPECT_EQ(drawn, c.expected);
  }
  // Replaces the whole tag list, so "Outline" no longer serves as a fallback. The last filter
  // matched nothing either, so the empty result here does not depend on the tag alone.
  pass.drawing.shaderPassTags = {"Shadow"};
  Step();
  EXPECT_TRUE(ListDraws().empty()) << "no renderer's shader has that tag";
}

}  // namespace
}  // namespace vg::engine
