// The world renderers' base: dirty flags raised by setters and lowered by the rebuild that runs
// before each camera renders, the per-camera walk (one rebuild per change, guarded per renderer,
// subscribed while anyone is tracked), colour-only rebuilds, the material and its property
// block, and the hooks of the mesh effects and of the pixels-per-unit modifier.

#include "worldrender/renderers/AdvancedRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/VertexHelper.h"
#include "support/EngineTest.h"
#include "worldrender/renderers/BaseMeshEffect.h"
#include "worldrender/renderers/CameraRenderTracker.h"

namespace vg::worldrender {
namespace {

using engine::Color;
using engine::Ref;
using engine::Scenode;

// The camera being rendered, as seen by a handler subscribed before any renderer.
std::string g_Camera;

// A renderer drawing one quad, which records the camera of each geometry and colour rebuild
// and can be told to throw.
class ProbeRenderer final : public AdvancedRenderer {
 public:
  engine::Ref<engine::Texture> mainTexture() const override { return texture; }
  std::vector<std::string> geometryAt, colourAt;
  bool throws = false;
  // Runs inside the geometry rebuild (once), to change other renderers mid-walk.
  std::function<void()> during;
  engine::Ref<engine::Texture> texture;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override {
    if (throws) throw std::runtime_error("populate failed");
    geometryAt.push_back(g_Camera);
    if (during) std::exchange(during, nullptr)();
    vh.Clear();
    const engine::Color32 c = engine::Color32::FromColor(color());
    vh.AddVert({0, 0, 0}, c, {0, 0, 0, 0});
    vh.AddVert({0, 0, 1}, c, {0, 1, 0, 0});
    vh.AddVert({1, 0, 1}, c, {1, 1, 0, 0});
    vh.AddVert({1, 0, 0}, c, {1, 0, 0, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
  }
  void OnUpdateColor(engine::VertexHelper& vh) override {
    colourAt.push_back(g_Camera);
    AdvancedRenderer::OnUpdateColor(vh);
  }
};

// An effect appending a shifted copy of the stream, like a shadow.
class CopyEffect final : public BaseMeshEffect {
 public:
  void ModifyMesh(engine::VertexHelper& vh) override {
    if (!isActiveAndEnabled()) return;
    std::vector<engine::UIVertex> stream;
    vh.GetUIVertexStream(stream);
    const std::size_t count = stream.size();
    for (std::size_t i = 0; i < count; ++i) {
      engine::UIVertex copy = stream[i];
      copy.position.x += 0.1f;
      copy.color = engine::Color32(0, 0, 0, 128);
      stream.push_back(copy);
    }
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
  }
};

class AdvancedRendererTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_Camera.clear();
    engine::RenderPipelineManager::beginCameraRendering().Add(
        [](engine::ScriptableRenderContext&, engine::Camera& camera) { g_Camera = camera.GetName(); });
  }
  engine::Camera& MakeCamera(const std::string& name, float depth) {
    Ref<Scenode> node = Scenode::Create(name);
    auto* camera = node->AddComponent<engine::Camera>();
    camera->SetName(name);
    camera->SetDepth(depth);
    return *camera;
  }
  ProbeRenderer& MakeRenderer(const std::string& name, Scenode* parent = nullptr) {
    Ref<Scenode> node = Scenode::Create(name, parent);
    auto* renderer = node->AddComponent<ProbeRenderer>();
    renderer->texture = engine::Texture2D::Create(4, 4);
    return *renderer;
  }
  static int Vertices(const AdvancedRenderer& renderer) {
    return renderer.workerMesh() != nullptr ? renderer.workerMesh()->vertexCount() : -1;
  }
};

// Three cameras render per frame: a renderer is built once, at the first camera after it changed.
TEST_F(AdvancedRendererTest, AChangeIsRebuiltOnceAtTheFirstCameraAfterIt) {
  MakeCamera("first", 0);
  MakeCamera("second", 1);
  MakeCamera("third", 2);
  ProbeRenderer& renderer = MakeRenderer("Plate");
  ProbeRenderer& other = MakeRenderer("Other");
  Step();
  EXPECT_EQ(renderer.geometryAt, (std::vector<std::string>{"first"})) << "enabling marks everything once";
  EXPECT_EQ(Vertices(renderer), 4);
  ASSERT_NE(renderer.meshFilter(), nullptr);
  EXPECT_EQ(renderer.meshFilter()->sharedMesh().Get(), renderer.workerMesh());
  EXPECT_EQ(renderer.workerMesh()->GetName(), "Advanced Mesh");

  // Two changes before the frame, one of them a colour change: one geometry rebuild, no colour pass.
  renderer.SetFlipX(true);
  renderer.SetColor(Color(1, 0, 0, 1));
  Step();
  EXPECT_EQ(renderer.geometryAt, (std::vector<std::string>{"first", "first"}));
  EXPECT_TRUE(renderer.colourAt.empty()) << "a vertex rebuild makes the colour pass unnecessary";
  EXPECT_FALSE(renderer.isColorDirty());

  // A change made after the first camera rendered is built before the second.
  engine::RenderPipelineManager::beginCameraRendering().Add(
      [&](engine::ScriptableRenderContext&, engine::Camera& camera) {
        if (camera.GetName() == "first") other.SetColor(Color(0, 1, 0, 1));
      });
  Step();
  EXPECT_EQ(other.colourAt, (std::vector<std::string>{"second"}));
  EXPECT_EQ(renderer.geometryAt.size(), 2u) << "a clean renderer is not rebuilt";
  ASSERT_EQ(Vertices(other), 6) << "a colour pass unshares the vertices: two triangles of three";
  for (const engine::Color32& c : other.workerMesh()->colors32()) EXPECT_EQ(c, engine::Color32(0, 255, 0, 255));
}

// What raises which flag: equal values raise nothing; SetAllDirty leaves the colour flag; a
// disabled renderer raises nothing and enabling rebuilds everything.
TEST_F(AdvancedRendererTest, SettersRaiseOnlyTheirFlagAndOnlyWhileEnabled) {
  MakeCamera("main", 0);
  ProbeRenderer& renderer = MakeRenderer("Plate");
  Step();
  ASSERT_FALSE(renderer.isVerticesDirty() || renderer.isMaterialDirty() || renderer.isColorDirty());
  Ref<engine::Material> material = engine::Material::Create(engine::Shader::Register("Test/World"));

  struct Case {
    const char* what;
    std::function<void()> change;
    bool vertices, material, colour;
  } cases[] = {
      {"same colour", [&] { renderer.SetColor(renderer.color()); }, false, false, false},
      {"new colour", [&] { renderer.SetColor(Color(0.5f, 1, 1, 1)); }, false, false, true},
      {"same flip", [&] { renderer.SetFlipY(false); }, false, false, false},
      {"flipY", [&] { renderer.SetFlipY(true); }, true, false, false},
      {"material", [&] { renderer.SetMaterial(material); }, false, true, false},
      {"same material", [&] { renderer.SetMaterial(material); }, false, false, false},
      {"all dirty", [&] { renderer.SetAllDirty(); }, true, true, false},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(renderer.isVerticesDirty(), c.vertices) << c.what;
    EXPECT_EQ(renderer.isMaterialDirty(), c.material) << c.what;
    EXPECT_EQ(renderer.isColorDirty(), c.colour) << c.what;
    renderer.Rebuild(nullptr);
  }
  renderer.SetColor(Color(0, 0, 0, 1));
  renderer.SetAllDirty();
  EXPECT_TRUE(renderer.isColorDirty()) << "SetAllDirty leaves the colour flag up";
  EXPECT_EQ(renderer.material(), material);
  renderer.Rebuild(nullptr);
  EXPECT_FALSE(renderer.isColorDirty()) << "and the vertex rebuild lowers it";

  renderer.node()->SetActive(false);
  EXPECT_EQ(renderer.meshFilter()->sharedMesh().Get(), nullptr) << "a disabled renderer shows nothing";
  renderer.SetFlipX(true);
  renderer.SetColor(Color(1, 1, 1, 1));
  EXPECT_FALSE(renderer.isVerticesDirty() || renderer.isColorDirty());
  const std::size_t builds = renderer.geometryAt.size();
  renderer.node()->SetActive(true);
  EXPECT_TRUE(renderer.isVerticesDirty() && renderer.isMaterialDirty());
  Step();
  EXPECT_EQ(renderer.geometryAt.size(), builds + 1);
  EXPECT_EQ(renderer.meshFilter()->sharedMesh().Get(), renderer.workerMesh());
}

TEST_F(AdvancedRendererTest, TheHandlerListensExactlyWhileARendererIsEnabled) {
  EXPECT_FALSE(CameraRenderTracker::isSubscribed());
  ProbeRenderer& a = MakeRenderer("A");
  ProbeRenderer& b = MakeRenderer("B");
  EXPECT_TRUE(CameraRenderTracker::isSubscribed());
  EXPECT_EQ(CameraRenderTracker::trackedCount(), 2u);
  a.SetEnabled(false);
  EXPECT_TRUE(CameraRenderTracker::isSubscribed());
  b.node()->SetActive(false);
  EXPECT_FALSE(CameraRenderTracker::isSubscribed()) << "the last one disabled unsubscribes";
  EXPECT_EQ(CameraRenderTracker::trackedCount(), 0u);
  a.SetEnabled(true);
  b.node()->SetActive(true);
  EXPECT_TRUE(CameraRenderTracker::isSubscribed());
  EXPECT_EQ(CameraRenderTracker::trackedCount(), 2u) << "the one that left last is tracked again";
  engine::Object::Destroy(a.node());
  engine::Object::Destroy(b.node());
  Step();
  EXPECT_FALSE(CameraRenderTracker::isSubscribed()) << "a destroyed renderer is untracked too";
}

// Renderers changed, disabled or rebuilt by hand while or before a camera walks: each dirty one
// is rebuilt once, in the same pass when it was marked during it, and a disabled one not at all.
TEST_F(AdvancedRendererTest, ChangesDuringTheWalkAreSeenInTheSamePass) {
  MakeCamera("first", 0);
  MakeCamera("second", 1);
  ProbeRenderer& a = MakeRenderer("A");
  ProbeRenderer& b = MakeRenderer("B");
  ProbeRenderer& c = MakeRenderer("C");
  Step();
  a.during = [&] {
    b.SetFlipX(true);        // queued behind a: rebuilt at this camera too
    c.SetColor(Color(0, 0, 0, 1));
    c.SetEnabled(false);     // dropped from the queue and the set
  };
  a.SetVerticesDirty();
  Step();
  EXPECT_EQ(b.geometryAt, (std::vector<std::string>{"first", "first"}));
  EXPECT_TRUE(c.colourAt.empty());
  EXPECT_EQ(CameraRenderTracker::trackedCount(), 2u);

  b.SetFlipY(true);
  b.Rebuild(nullptr);  // brought up to date by hand: the cameras find it clean
  Step();
  EXPECT_EQ(b.geometryAt.size(), 3u);
  c.SetEnabled(true);
  Step();
  EXPECT_EQ(c.geometryAt, (std::vector<std::string>{"first", "first"}));
}

// A renderer whose rebuild throws is logged once (until it rebuilds again) and keeps its flag;
// the renderers after it in the same pass still rebuild.
TEST_F(AdvancedRendererTest, AThrowingRebuildDoesNotStopTheOthers) {
  MakeCamera("first", 0);
  MakeCamera("second", 1);
  ProbeRenderer& failing = MakeRenderer("Broken");
  failing.throws = true;
  ProbeRenderer& next = MakeRenderer("Next");
  Step();
  EXPECT_EQ(next.geometryAt, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(failing.isVerticesDirty()) << "tried again at the next camera";
  Step();
  EXPECT_EQ(logs->Count("Broken"), 1) << "logged once, with the node's name";
  EXPECT_EQ(logs->Count("populate failed"), 1);
  failing.throws = false;
  Step();
  EXPECT_FALSE(failing.isVerticesDirty());
  failing.throws = true;
  failing.SetVerticesDirty();
  Step();
  EXPECT_EQ(logs->Count("Broken"), 2) << "logged again after a successful rebuild";
}

// The material pass: the custom or default material, "_MainTex" added to the renderer's own
// block and others' values kept; without a texture the material is left alone.
TEST_F(AdvancedRendererTest, TheMaterialPassKeepsOthersBlockValues) {
  MakeCamera("main", 0);
  ProbeRenderer& renderer = MakeRenderer("Plate");
  engine::MeshRenderer* drawer = renderer.meshRenderer();
  ASSERT_NE(drawer, nullptr);
  engine::MaterialPropertyBlock block;
  block.SetFloat("_Other", 3.0f);
  drawer->SetPropertyBlock(block);
  Step();
  EXPECT_EQ(drawer->sharedMaterial(), AdvancedRenderer::defaultStaticMaterial());
  EXPECT_EQ(AdvancedRenderer::defaultStaticMaterial()->shader()->GetName(), "Sprites/Default");
  drawer->GetPropertyBlock(block);
  EXPECT_EQ(block.GetFloat("_Other"), 3.0f);
  EXPECT_EQ(block.GetTexture(AdvancedRenderer::kMainTexID()), renderer.texture);

  Ref<engine::Material> kept = engine::Material::Create(engine::Shader::Register("Test/Kept"));
  drawer->SetSharedMaterial(kept);
  renderer.texture = {};
  renderer.SetMaterialDirty();
  Step();
  EXPECT_EQ(drawer->sharedMaterial(), kept) << "no texture: the material is not touched";
  EXPECT_EQ(Vertices(renderer), 4) << "only the material flag was up";
  renderer.SetVerticesDirty();
  Step();
  EXPECT_EQ(Vertices(renderer), 0) << "no texture: an empty stream";
}

// A colour-only change rebuilds the geometry while an enabled effect appends copies of the
// stream, so ten of them neither grow the stream nor lose the copy's own colour.
TEST_F(AdvancedRendererTest, ColourOnlyRebuildsWithAnEffectKeepTheStream) {
  MakeCamera("main", 0);
  ProbeRenderer& renderer = MakeRenderer("Plate");
  auto* effect = renderer.node()->AddComponent<CopyEffect>();
  Step();
  ASSERT_EQ(Vertices(renderer), 12);
  for (int i = 0; i < 10; ++i) {
    renderer.SetColor(Color(0, 0, static_cast<float>(i) / 10, 1));
    Step();
  }
  EXPECT_EQ(Vertices(renderer), 12);
  EXPECT_TRUE(renderer.colourAt.empty());
  const std::vector<engine::Color32> colours = renderer.workerMesh()->colors32();
  EXPECT_EQ(colours.front(), engine::Color32::FromColor(Color(0, 0, 0.9f, 1)));
  EXPECT_EQ(colours.back(), engine::Color32(0, 0, 0, 128)) << "the copy keeps its tint";

  // A disabled effect needs no geometry: the colour pass runs (and the effect's copy is gone).
  effect->SetEnabled(false);
  EXPECT_TRUE(renderer.isVerticesDirty()) << "disabling an effect marks the renderer";
  Step();
  ASSERT_EQ(Vertices(renderer), 4);
  renderer.SetColor(Color(1, 1, 1, 0.5f));
  Step();
  EXPECT_EQ(renderer.colourAt.size(), 1u);
  EXPECT_EQ(Vertices(renderer), 6);
}

// The effects a rebuild runs are the node's current ones: added after the renderer was built, or
// destroyed (deferred or at once), they are seen by the very next rebuild.
TEST_F(AdvancedRendererTest, EffectsAddedOrDestroyedAfterABuildTakePartInTheNextOne) {
  MakeCamera("main", 0);
  ProbeRenderer& renderer = MakeRenderer("Plate");
  Step();
  ASSERT_EQ(Vertices(renderer), 4);
  auto* first = renderer.node()->AddComponent<CopyEffect>();
  Step();
  EXPECT_EQ(Vertices(renderer), 12) << "the quad's six stream vertices and their copies";
  auto* second = renderer.node()->AddComponent<CopyEffect>();
  Step();
  EXPECT_EQ(Vertices(renderer), 24);
  engine::Object::Destroy(first);
  Step();
  Step();
  EXPECT_EQ(Vertices(renderer), 12) << "the destroyed effect is gone from the list";
  engine::Object::DestroyImmediate(second);
  renderer.SetVerticesDirty();
  Step();
  EXPECT_EQ(Vertices(renderer), 4);
  renderer.SetColor(Color(0, 1, 0, 1));
  Step();
  ASSERT_EQ(renderer.colourAt.size(), 1u) << "no effect left: a colour pass";
  renderer.node()->AddComponent<CopyEffect>();
  Step();
  renderer.SetColor(Color(1, 0, 0, 1));
  Step();
  EXPECT_EQ(renderer.colourAt.size(), 1u) << "the new copying effect needs the geometry for a colour change";
  EXPECT_EQ(Vertices(renderer), 12);
}

// Effects and the pixels-per-unit modifier mark the renderer on enable, on disable and after the
// Animation phase wrote their node.
TEST_F(AdvancedRendererTest, EffectsMarkTheRendererOnTheirHooks) {
  MakeCamera("main", 0);
  ProbeRenderer& renderer = MakeRenderer("Plate");
  auto* effect = renderer.node()->AddComponent<CopyEffect>();
  auto* ppu = renderer.node()->AddComponent<PixelsPerUnitModifier>();
  EXPECT_EQ(effect->renderer(), &renderer);
  EXPECT_EQ(ppu->renderer(), &renderer);
  Step();

  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"effect disabled", [&] { effect->SetEnabled(false); }},
      {"effect enabled", [&] { effect->SetEnabled(true); }},
      {"modifier disabled", [&] { ppu->SetEnabled(false); }},
      {"modifier enabled", [&] { ppu->SetEnabled(true); }},
      {"modifier value", [&] { ppu->SetPixelsPerUnit(50); }},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_TRUE(renderer.isVerticesDirty()) << c.what;
    Step();
    ASSERT_FALSE(renderer.isVerticesDirty()) << c.what;
  }
  ppu->SetPixelsPerUnit(50);
  EXPECT_FALSE(renderer.isVerticesDirty()) << "an equal value marks nothing";

  Ref<engine::AnimationClip> clip = engine::Object::Create<engine::AnimationClip>();
  clip->wrapMode = engine::WrapMode::Loop;
  clip->SetCurve("", "localPosition.x", engine::AnimationCurve::Linear(0, 0, 1, 10));
  auto* animation = renderer.node()->AddComponent<engine::Animation>();
  animation->playAutomatically = false;
  animation->AddClip(clip, "slide");
  ASSERT_TRUE(animation->Play("slide"));
  const std::size_t builds = renderer.geometryAt.size();
  Step();
  EXPECT_EQ(renderer.geometryAt.size(), builds + 1) << "the Animation phase runs before the cameras";
  EXPECT_FALSE(renderer.isVerticesDirty());
}

TEST_F(AdvancedRendererTest, PixelsPerUnitIsPositiveAndOneWhileDisabled) {
  ProbeRenderer& renderer = MakeRenderer("Label");
  auto* ppu = renderer.node()->AddComponent<PixelsPerUnitModifier>();
  for (auto [value, stored] : {std::pair{-5.0f, 0.0001f}, {0.0f, 0.0001f}, {100.0f, 100.0f}}) {
    ppu->SetPixelsPerUnit(value);
    EXPECT_EQ(ppu->pixelsPerUnit(), stored) << value;
  }
  ppu->SetEnabled(false);
  EXPECT_EQ(ppu->pixelsPerUnit(), 1.0f);
}

}  // namespace
}  // namespace vg::worldrender
