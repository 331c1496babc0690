// A camera's pipeline data: the renderer it selects from the asset's renderer-data list and its
// depth and colour texture requests reach the passes; only forward pipeline assets keep a list.
// Render targets shown by a raw image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/AdditionalCameraData.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

class CameraPipelineDataTest : public vg::test::EngineTest {};

// What one camera's frame showed a renderer feature. The defaulted equality lets the test compare
// a whole run of frames at once.
struct Seen {
  std::string renderer;
  bool depth;
  bool opaque;
  bool operator==(const Seen&) const = default;
};

// Enqueues no pass: being asked for passes is enough to read the camera data. It holds a reference
// to the test's vector, so no frame may run with this feature once that vector is gone.
class RequestProbe final : public ScriptableRendererFeature {
 public:
  RequestProbe(std::vector<Seen>& seen, std::string renderer) : m_Seen(seen), m_Renderer(std::move(renderer)) {}
  void AddRenderPasses(ScriptableRenderer&, RenderingData& data) override {
    m_Seen.push_back({m_Renderer, data.cameraData.requiresDepthTexture, data.cameraData.requiresOpaqueTexture});
  }

 private:
  std::vector<Seen>& m_Seen;
  std::string m_Renderer;
};

TEST_F(CameraPipelineDataTest, TheSelectedRendererAndTheTextureRequestsReachThePasses) {
  std::vector<Seen> seen;
  Ref<RenderPipelineAsset> asset = Object::Create<RenderPipelineAsset>();
  // Each renderer gets a probe that carries its own name, so an entry in `seen` tells which
  // renderer the camera used.
  for (const char* name : {"Forward", "Model"}) {
    auto renderer = std::make_shared<ScriptableRenderer>(name);
    renderer->AddFeature(std::make_shared<RequestProbe>(seen, name));
    asset->renderers().push_back(renderer);
  }
  // The asset takes effect through the quality level in force, so it is stored at that level and
  // not at a fixed index.
  QualitySettings::SetRenderPipelineAssetAt(QualitySettings::GetQualityLevel(), asset);
  Ref<Scenode> node = Scenode::Create("Camera");
  auto* camera = node->AddComponent<Camera>();

  AdditionalCameraData* data = AdditionalCameraData::GetOrAdd(*camera);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(AdditionalCameraData::GetOrAdd(*camera), data);  // added once
  // -1 stands for no choice by the camera. The first frame then goes to "Forward", the first in
  // the list.
  EXPECT_EQ(data->rendererIndex(), -1);
  Step();
  data->SetRenderer(1);
  data->SetRequiresDepthTexture(true);
  Step();
  // One request goes on as the other goes off, so a mix-up of the two flags would show in the
  // third entry.
  data->SetRequiresColorTexture(true);
  data->SetRequiresDepthTexture(false);
  Step();
  // The index was set through the data component but reads the same from the camera.
  EXPECT_EQ(camera->rendererIndex(), 1);
  EXPECT_EQ(data->rendererIndex(), 1);
  // One entry for each of the three steps, as a single camera renders.
  EXPECT_EQ(seen, (std::vector<Seen>{{"Forward", false, false}, {"Model", true, false}, {"Model", false, true}}));
}

TEST_F(CameraPipelineDataTest, OnlyAForwardAssetKeepsARendererDataList) {
  Ref<RenderPipelineAsset> asset = Object::Create<RenderPipelineAsset>();
  EXPECT_TRUE(asset->isScriptableForward());
  // The addresses are compared: the asset hands out its own list and not a copy.
  EXPECT_EQ(asset->rendererDataList(), &asset->renderers());
  // The renderers are still in the asset; the change of kind alone makes the list read as null.
  asset->kind = RenderPipelineKind::Other;
  EXPECT_FALSE(asset->isScriptableForward());
  EXPECT_EQ(asset->rendererDataList(), nullptr);
}

TEST_F(CameraPipelineDataTest, ADeepDepthBufferGetsAStencilViewUnlessCleared) {
  struct Case {
    int depth;
    StencilFormat stencil;
  };
  // The stencil format follows from the depth bits given to the constructor: 0 and 16 bits get
  // none, 24 and 32 get R8UInt.
  for (const Case& c : {Case{0, StencilFormat::None}, Case{16, StencilFormat::None}, Case{24, StencilFormat::R8UInt},
                        Case{32, StencilFormat::R8UInt}}) {
    EXPECT_EQ(RenderTextureDescriptor(8, 8, RenderTextureFormat::ARGB32, c.depth).stencilFormat, c.stencil) << c.depth;
  }
}

TEST_F(CameraPipelineDataTest, ARawImageShowsARenderTarget) {
  Ref<Scenode> node = Scenode::Create("Raw");
  node->AddComponent<RectTransform>();
  auto* raw = node->AddComponent<RawImage>();
  Ref<RenderTexture> target = RenderTexture::Create(300, 200, 24);
  raw->SetTexture(target);
  // Copies the texture's 300 x 200 pixels to the RectTransform, so the texture has to be set
  // first.
  raw->SetNativeSize();
  EXPECT_EQ(raw->mainTexture(), target);
  EXPECT_EQ(node->GetComponent<RectTransform>()->sizeDelta(), Vector2(300, 200));
  // The local Ref still refers to the target here, yet the image's texture must test as null once
  // the object is destroyed.
  Object::DestroyImmediate(target.Get());
  EXPECT_FALSE(raw->texture());
}

}  // namespace
}  // namespace vg::engine
