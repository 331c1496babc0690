// The camera renderer switcher: a camera renders with the default renderer of a given pipeline
// asset, added to the active asset's renderer list when it is missing; every failure is logged
// and leaves the camera as it was.
#include "art/rendering/CameraRendererSwitcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/ArtServices.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using art::CameraRendererSwitcher;
using engine::AdditionalCameraData;
using engine::Camera;
using engine::Object;
using engine::Ref;
using engine::RenderPipelineAsset;
using engine::ScriptableRenderer;
using engine::Scenode;

// Records the renderers that drew a camera.
class DrawnBy final : public engine::ScriptableRendererFeature {
 public:
  explicit DrawnBy(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
  void AddRenderPasses(ScriptableRenderer&, engine::RenderingData&) override { m_Log.push_back(m_Name); }

 private:
  std::vector<std::string>& m_Log;
  std::string m_Name;
};

class CameraRendererSwitcherTest : public EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    art::RegisterArtServices();
    Fresh();
  }

  // New assets in use and a new camera with its switcher; the log emptied.
  void Fresh() {
    if (cameraNode) Object::DestroyImmediate(cameraNode.Get());
    drawn.clear();
    active = MakeAsset("Active", "Forward");
    target = MakeAsset("ModelAsset", "Model");
    engine::QualitySettings::SetRenderPipelineAssetAt(engine::QualitySettings::GetQualityLevel(), active);
    cameraNode = Scenode::Create("ModelCamera");
    camera = cameraNode->AddComponent<Camera>();
    switcher = cameraNode->AddComponent<CameraRendererSwitcher>();
    logs->Clear();
  }

  Ref<RenderPipelineAsset> MakeAsset(const std::string& name, const std::string& renderer) {
    Ref<RenderPipelineAsset> asset = Object::Create<RenderPipelineAsset>();
    asset->SetName(name);
    auto data = std::make_shared<ScriptableRenderer>(renderer);
    data->AddFeature(std::make_shared<DrawnBy>(drawn, renderer));
    asset->renderers().push_back(data);
    return asset;
  }
  std::vector<ScriptableRenderer*> ActiveList() const {
    std::vector<ScriptableRenderer*> out;
    for (const auto& r : active->renderers()) out.push_back(r.get());
    return out;
  }

  std::vector<std::string> drawn;
  Ref<RenderPipelineAsset> active;
  Ref<RenderPipelineAsset> target;
  Ref<Scenode> cameraNode;
  Camera* camera = nullptr;
  CameraRendererSwitcher* switcher = nullptr;
};

TEST_F(CameraRendererSwitcherTest, AMissingRendererIsAddedToTheActiveListAndSelectedOnce) {
  ScriptableRenderer* forward = active->renderers()[0].get();
  ScriptableRenderer* model = target->renderers()[0].get();
  ASSERT_NE(switcher->cameraData(), nullptr);  // the camera's pipeline data came with the switcher

  switcher->ApplyRenderer(target);
  EXPECT_EQ(ActiveList(), (std::vector<ScriptableRenderer*>{forward, model}));
  EXPECT_EQ(camera->rendererIndex(), 1);
  EXPECT_EQ(switcher->injectedIndex(), 1);
  EXPECT_EQ(switcher->pipelineAsset, target);
  Step();
  EXPECT_EQ(drawn, (std::vector<std::string>{"Model"}));

  // Again, and from a second camera: the renderer is listed once and both select it.
  switcher->ApplyRenderer(target);
  Ref<Scenode> other = Scenode::Create("Other");
  other->AddComponent<Camera>();
  other->AddComponent<CameraRendererSwitcher>()->ApplyRenderer(target);
  EXPECT_EQ(ActiveList(), (std::vector<ScriptableRenderer*>{forward, model}));
  EXPECT_EQ(other->GetComponent<Camera>()->rendererIndex(), 1);
  EXPECT_TRUE(logs->Messages(engine::LogType::Error).empty());
  EXPECT_TRUE(logs->Messages(engine::LogType::Warning).empty());
}

TEST_F(CameraRendererSwitcherTest, ARendererAlreadyListedIsSelectedWhereItIs) {
  // An asset sharing the active asset's first renderer: position 0, nothing added.
  Ref<RenderPipelineAsset> shared = Object::Create<RenderPipelineAsset>();
  shared->renderers().push_back(active->renderers()[0]);
  camera->SetRendererIndex(5);
  switcher->ApplyRenderer(shared);
  EXPECT_EQ(active->renderers().size(), 1u);
  EXPECT_EQ(camera->rendererIndex(), 0);
  EXPECT_EQ(switcher->injectedIndex(), 0);
}

TEST_F(CameraRendererSwitcherTest, EachFailureIsLoggedAndLeavesTheCameraUnchanged) {
  struct Case {
    const char* name;
    std::function<Ref<RenderPipelineAsset>(CameraRendererSwitcherTest&)> arrange;
    engine::LogType type;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no asset", [](auto&) { return Ref<RenderPipelineAsset>(); }, engine::LogType::Warning,
       "[CameraRendererSwitcher] ModelCamera: Pipeline Asset 为空，跳过。"},
      {"no camera data",
       [](auto& t) {
         Object::DestroyImmediate(t.cameraNode->template GetComponent<AdditionalCameraData>());
         return t.target;
       },
       engine::LogType::Error, "[CameraRendererSwitcher] ModelCamera: 相机的管线数据不可用。"},
      {"asset without renderers",
       [](auto& t) {
         t.target->renderers().clear();
         return t.target;
       },
       engine::LogType::Error, "[CameraRendererSwitcher] ModelCamera: 无法从 ModelAsset 获取默认 Renderer。"},
      {"asset of another kind",
       [](auto& t) {
         t.target->kind = engine::RenderPipelineKind::Other;
         return t.target;
       },
       engine::LogType::Error, "[CameraRendererSwitcher] ModelCamera: 无法从 ModelAsset 获取默认 Renderer。"},
      {"active pipeline of another kind",
       [](auto& t) {
         t.active->kind = engine::RenderPipelineKind::Other;
         return t.target;
       },
       engine::LogType::Error, "[CameraRendererSwitcher] 当前未使用可编程前向管线，无法切换 Renderer。"},
      {"no pipeline in use",
       [](auto& t) {
         engine::QualitySettings::SetRenderPipelineAssetAt(engine::QualitySettings::GetQualityLevel(), nullptr);
         return t.target;
       },
       engine::LogType::Error, "[CameraRendererSwitcher] 当前未使用可编程前向管线，无法切换 Renderer。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Ref<RenderPipelineAsset> previous = MakeAsset("Previous", "Previous");
    switcher->pipelineAsset = previous;
    camera->SetRendererIndex(3);
    const Ref<RenderPipelineAsset> asset = c.arrange(*this);
    switcher->ApplyRenderer(asset);
    EXPECT_EQ(logs->Messages(c.type), (std::vector<std::string>{c.message}));
    EXPECT_EQ(camera->rendererIndex(), 3);
    EXPECT_EQ(switcher->injectedIndex(), -1);
    EXPECT_EQ(switcher->pipelineAsset, previous);
    EXPECT_EQ(active->renderers().size(), 1u);
    if (AdditionalCameraData* data = switcher->cameraData()) {
      EXPECT_FALSE(data->requiresDepthTexture());
      EXPECT_FALSE(data->requiresColorTexture());
    }
  }
}

TEST_F(CameraRendererSwitcherTest, AnAssetWithoutARendererListCannotTakeOne) {
  active->kind = engine::RenderPipelineKind::Other;
  EXPECT_EQ(switcher->FindOrInjectRenderer(*active, target->renderers()[0]), -1);
  EXPECT_EQ(logs->Messages(engine::LogType::Error),
            (std::vector<std::string>{"[CameraRendererSwitcher] Active 没有 Renderer 列表。"}));
  EXPECT_EQ(CameraRendererSwitcher::GetRendererData(active.Get(), 0), nullptr);
  EXPECT_EQ(CameraRendererSwitcher::GetRendererData(nullptr, 0), nullptr);
  active->kind = engine::RenderPipelineKind::ScriptableForward;
  for (int outside : {-1, 1}) EXPECT_EQ(CameraRendererSwitcher::GetRendererData(active.Get(), outside), nullptr);
}

TEST_F(CameraRendererSwitcherTest, TextureSettingsAreOnlySwitchedOn) {
  AdditionalCameraData* data = switcher->cameraData();
  struct Case {
    bool assetDepth, assetOpaque, cameraDepth, cameraColor;
    bool depthAfter, colorAfter;
  };
  const Case cases[] = {
      {false, false, false, false, false, false}, {true, false, false, false, true, false},
      {false, true, false, false, false, true},   {true, true, false, false, true, true},
      {false, false, true, true, true, true},     {true, false, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.assetDepth << c.assetOpaque << c.cameraDepth << c.cameraColor);
    target->supportsCameraDepthTexture = c.assetDepth;
    target->supportsCameraOpaqueTexture = c.assetOpaque;
    data->SetRequiresDepthTexture(c.cameraDepth);
    data->SetRequiresColorTexture(c.cameraColor);
    switcher->ApplyRenderer(target);
    EXPECT_EQ(data->requiresDepthTexture(), c.depthAfter);
    EXPECT_EQ(data->requiresColorTexture(), c.colorAfter);
  }
  switcher->SyncTextureSettings(nullptr);  // nothing without an asset
  EXPECT_TRUE(data->requiresDepthTexture());
}

TEST_F(CameraRendererSwitcherTest, ResetToDefaultSelectsTheFirstRendererAndKeepsTheListed) {
  switcher->ApplyRenderer(target);
  switcher->ResetToDefault();
  EXPECT_EQ(camera->rendererIndex(), 0);
  EXPECT_EQ(switcher->injectedIndex(), -1);
  EXPECT_EQ(active->renderers().size(), 2u);
  Step();
  EXPECT_EQ(drawn, (std::vector<std::string>{"Forward"}));
}

TEST_F(CameraRendererSwitcherTest, EnablingAppliesTheSetAssetUnlessTold) {
  for (bool applyOnEnable : {true, false}) {
    SCOPED_TRACE(applyOnEnable);
    camera->SetRendererIndex(-1);
    switcher->SetEnabled(false);
    switcher->pipelineAsset = target;
    switcher->applyOnEnable = applyOnEnable;
    switcher->SetEnabled(true);
    EXPECT_EQ(camera->rendererIndex(), applyOnEnable ? 1 : -1);
  }
  camera->SetRendererIndex(-1);
  switcher->Apply();
  EXPECT_EQ(camera->rendererIndex(), 1);
}

}  // namespace
}  // namespace vg::test
