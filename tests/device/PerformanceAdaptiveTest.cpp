/*
 * Checks how scene objects are switched on or off by the device's performance level. The level
 * comes from a detector the tests replace, or from an override that raises a change event; an
 * adaptive component compares it with its configured level and operation at Start, on a change of
 * configuration and on that event. The hider acts once at Start, and the streaming component picks
 * its tier as soon as it is added. Targets must therefore be assigned before a component is
 * configured, and the detector set before the nodes are built.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "device/FlexModeMgr.h"
#include "device/performance/PerformanceAdaptiveRenderer.h"
#include "device/performance/PerformanceLevelHider.h"
#include "device/performance/PerformanceSuggestion.h"
#include "device/performance/StreamingBiasController.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/object/TypeRegistry.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/render/AdditionalCameraData.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextureStreaming.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasGroup.h"
#include "support/EngineTest.h"
#include "worldrender/cameras/CullingMaskManager.h"

namespace vg::device::test {
namespace {

using Level = PerformanceSuggestion::PerformanceLevel;
using Op = PerformanceAdaptiveRenderer::AdaptiveOperation;

// A plain Behaviour, registered by name in the scene-document test to show that the component list
// takes more than renderers.
class Spinner final : public engine::Behaviour {};

class PerformanceAdaptiveTest : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterDeviceServices();
    // The earlier detector is kept and put back in TearDown, since the hook is static and not
    // owned by the fixture.
    m_Previous = PerformanceSuggestion::SetLevelDetector([] { return Level::High; });
  }
  void TearDown() override {
    PerformanceSuggestion::SetLevelDetector(std::move(m_Previous));
    EngineTest::TearDown();
  }
  static void DeviceLevel(Level level) {
    PerformanceSuggestion::SetLevelDetector([level] { return level; });
  }

  // Every kind on its own node, configured alike; their targets' states read as one bool each.
  struct Scene {
    engine::Scenode* cameraNode;
    engine::AdditionalCameraData* cameraData;
    engine::MeshRenderer* listedRenderer;   // component kind
    engine::Camera* maskedCamera;           // culling-mask kind
    worldrender::CullingMaskManager* manager;
    engine::Scenode* ownNode;               // scene-object kind
    engine::MeshRenderer* groupRenderer;    // group kind
    engine::CanvasGroup* group;             // UI kind
    std::vector<PerformanceAdaptiveRenderer*> components;

    // Same order as components in Build: camera, component, mask, own node, group, UI. Index 1 in
    // both means the component kind, which the override test relies on. The UI group counts as on
    // only when it is opaque and also blocks raycasts.
    std::vector<bool> States() const {
      return {cameraData->renderPostProcessing(), listedRenderer->enabled(),
              (manager->LayerMask() & 0b100) != 0, ownNode->activeSelf(), groupRenderer->enabled(),
              group->alpha() == 1.0f && group->blocksRaycasts()};
    }
  };

  Scene Build(Op op, Level configured) {
    Scene s{};
    // Called after a kind's targets are assigned, because setting the operation or the level
    // already evaluates the rule.
    auto configure = [&](PerformanceAdaptiveRenderer* c) {
      c->SetOperation(op);
      c->SetRenderingLevel(configured);
      s.components.push_back(c);
    };
    s.cameraNode = engine::Scenode::Create("Camera").Get();
    s.cameraNode->AddComponent<engine::Camera>();
    s.cameraData = s.cameraNode->AddComponent<engine::AdditionalCameraData>();
    s.cameraData->SetRenderPostProcessing(true);
    configure(s.cameraNode->AddComponent<PerformanceAdaptiveCameraRenderer>());

    auto* listedNode = engine::Scenode::Create("Listed").Get();
    s.listedRenderer = listedNode->AddComponent<engine::MeshRenderer>();
    auto* componentKind = engine::Scenode::Create("ComponentKind")->AddComponent<PerformanceAdaptiveComponentRenderer>();
    componentKind->m_Components = {engine::Ref<engine::Component>(s.listedRenderer)};
    configure(componentKind);

    auto* maskNode = engine::Scenode::Create("MaskCamera").Get();
    s.maskedCamera = maskNode->AddComponent<engine::Camera>();
    s.manager = maskNode->AddComponent<worldrender::CullingMaskManager>();
    auto* maskKind = maskNode->AddComponent<PerformanceAdaptiveCullingMask>();
    // The same single bit that States tests.
    maskKind->layerMask = 0b100;
    configure(maskKind);

    s.ownNode = engine::Scenode::Create("Own").Get();
    configure(s.ownNode->AddComponent<PerformanceAdaptiveScenodeRenderer>());

    auto* groupNode = engine::Scenode::Create("Group").Get();
    s.groupRenderer = engine::Scenode::Create("Mesh", groupNode)->AddComponent<engine::MeshRenderer>();
    auto* groupKind = groupNode->AddComponent<PerformanceAdaptiveGroupRenderer>();
    groupKind->m_Renderers = {engine::Ref<engine::Renderer>(s.groupRenderer)};
    configure(groupKind);

    auto* uiNode = engine::Scenode::Create("Ui").Get();
    s.group = uiNode->AddComponent<engine::CanvasGroup>();
    configure(uiNode->AddComponent<PerformanceAdaptiveUIRenderer>());
    return s;
  }

 private:
  PerformanceSuggestion::LevelDetector m_Previous;
};

// One row of the truth table: device is compared with configured, so Greater with Mid is on for
// High.
struct RuleCase {
  Op op;
  Level configured;
  Level device;
  bool on;
};

// The rule, the same for every kind of target: Unknown keeps it off whatever the operation.
const RuleCase kRuleCases[] = {
    {Op::Equals, Level::Mid, Level::Mid, true},      {Op::Equals, Level::Mid, Level::High, false},
    {Op::NotEqual, Level::Low, Level::Low, false},   {Op::NotEqual, Level::Low, Level::Mid, true},
    {Op::NotEqual, Level::Low, Level::High, true},   {Op::Greater, Level::Mid, Level::High, true},
    {Op::Greater, Level::Mid, Level::Mid, false},    {Op::Greater, Level::Mid, Level::Low, false},
    {Op::Less, Level::Mid, Level::Low, true},        {Op::Less, Level::Mid, Level::Mid, false},
    {Op::Less, Level::Mid, Level::High, false},      {Op::Equals, Level::Unknown, Level::High, false},
    {Op::NotEqual, Level::Unknown, Level::High, false}, {Op::Greater, Level::Unknown, Level::High, false},
    {Op::Less, Level::Unknown, Level::Low, false},
};

TEST_F(PerformanceAdaptiveTest, EveryKindFollowsTheRuleAtStart) {
  for (const RuleCase& c : kRuleCases) {
    SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(c.op) << " configured "
                                    << PerformanceLevelName(c.configured) << " device "
                                    << PerformanceLevelName(c.device));
    // The level has to be in place before Build, as configuring already evaluates.
    DeviceLevel(c.device);
    Scene s = Build(c.op, c.configured);
    Step();  // Start evaluates
    // Comparing the whole vector makes one kind that deviates from the rule fail the row.
    EXPECT_EQ(s.States(), std::vector<bool>(6, c.on));
    // Destroy is not immediate, hence the Step after it; a leftover component would still react in
    // the next row.
    for (auto* component : s.components) engine::Object::Destroy(component->node());
    Step();
  }
}

TEST_F(PerformanceAdaptiveTest, AnOverrideReEvaluatesEnabledComponentsOnly) {
  DeviceLevel(Level::High);
  Scene s = Build(Op::Equals, Level::High);
  Step();
  ASSERT_EQ(s.States(), std::vector<bool>(6, true));
  s.components[1]->SetEnabled(false);  // the component kind stops listening

  PerformanceSuggestion::OverridePerformanceLevel(1);  // Low
  std::vector<bool> expected(6, false);
  expected[1] = true;  // the disabled one kept its target on
  // No Step was needed: the override runs the components' handlers before it returns.
  EXPECT_EQ(s.States(), expected);

  // Enabling again does not re-evaluate; the next change does.
  s.components[1]->SetEnabled(true);
  EXPECT_TRUE(s.listedRenderer->enabled());
  PerformanceSuggestion::OverridePerformanceLevel(1);  // a repeat still re-evaluates
  EXPECT_FALSE(s.listedRenderer->enabled());
}

TEST_F(PerformanceAdaptiveTest, CullingMaskKindClearsAndSetsOnlyItsOwnBits) {
  DeviceLevel(Level::High);
  auto* node = engine::Scenode::Create("Camera").Get();
  auto* camera = node->AddComponent<engine::Camera>();
  auto* manager = node->AddComponent<worldrender::CullingMaskManager>();
  manager->SetLayerMask(0b1011'0110);
  auto* kind = node->AddComponent<PerformanceAdaptiveCullingMask>();
  kind->layerMask = 0b0000'0110;
  // The operation is left at its default, which behaves as Equals: on for High, off for the Mid
  // override below.
  kind->SetRenderingLevel(Level::High);
  Step();
  EXPECT_EQ(manager->LayerMask(), 0b1011'0110);
  EXPECT_EQ(camera->cullingMask(), 0b1011'0110);

  PerformanceSuggestion::OverridePerformanceLevel(2);
  // 1011'0110 with the kind's 0000'0110 removed. The kind changes the manager's mask, and the
  // camera follows the manager.
  EXPECT_EQ(manager->LayerMask(), 0b1011'0000);
  EXPECT_EQ(camera->cullingMask(), 0b1011'0000);

  manager->SetLayerMask(0b1011'0001);  // someone else changes other bits meanwhile
  PerformanceSuggestion::OverridePerformanceLevel(3);
  // The bits are added to the manager's current mask, 1011'0001 | 0000'0110 = 1011'0111. Restoring
  // a mask saved at switch-off would give 1011'0110 and lose the other change.
  EXPECT_EQ(manager->LayerMask(), 0b1011'0111);
}

TEST_F(PerformanceAdaptiveTest, CullingMaskManagerDrawsNothingWhileDisabled) {
  auto* node = engine::Scenode::Create("Camera").Get();
  auto* camera = node->AddComponent<engine::Camera>();
  auto* manager = node->AddComponent<worldrender::CullingMaskManager>();
  // -1 has all bits set, so a new manager draws every layer.
  EXPECT_EQ(manager->LayerMask(), -1);
  manager->SetLayerMask(0b11);
  EXPECT_EQ(camera->cullingMask(), 0b11);
  manager->SetEnabled(false);
  EXPECT_EQ(camera->cullingMask(), 0);
  // The wanted mask survives in the manager while the camera has 0, so enabling can put it back
  // and LayerMask still answers with the wanted value.
  EXPECT_EQ(manager->LayerMask(), 0b11);
  manager->SetEnabled(true);
  EXPECT_EQ(camera->cullingMask(), 0b11);
}

TEST_F(PerformanceAdaptiveTest, ParticlesStopEmittingButKeepTheirParticlesAndSkeletonsClear) {
  DeviceLevel(Level::High);
  auto* root = engine::Scenode::Create("Effect").Get();
  auto* particles = engine::Scenode::Create("Sparks", root)->AddComponent<engine::ParticleSystem>();
  auto* hidden = engine::Scenode::Create("Hidden", root).Get();
  auto* hiddenParticles = hidden->AddComponent<engine::ParticleSystem>();
  hidden->SetActive(false);
  auto* skeleton = engine::Scenode::Create("Hero", root)->AddComponent<engine::SkeletonGraphic>();
  // m_Renderers stays empty here; particle systems and skeletons are found by searching the active
  // children. Hidden has to be inactive before the level is set, since that already evaluates.
  auto* group = root->AddComponent<PerformanceAdaptiveGroupRenderer>();
  group->SetRenderingLevel(Level::High);
  Step();
  EXPECT_TRUE(particles->isPlaying());
  EXPECT_TRUE(skeleton->IsValid());
  EXPECT_FALSE(hiddenParticles->isPlaying());  // inactive children are not searched
  Frames(10);
  const int live = particles->particleCount();
  ASSERT_GT(live, 0);

  PerformanceSuggestion::OverridePerformanceLevel(2);
  // Switching off ends emission and leaves live particles to run out, whereas a skeleton is
  // cleared at once and must be initialized again to come back.
  EXPECT_FALSE(particles->isEmitting());
  EXPECT_EQ(particles->particleCount(), live);  // not cleared: they fade out
  EXPECT_FALSE(skeleton->IsValid());
  EXPECT_EQ(skeleton->ClearCount(), 1);
  Step(0.1);
  EXPECT_GT(particles->particleCount(), 0);

  PerformanceSuggestion::OverridePerformanceLevel(3);
  EXPECT_TRUE(particles->isEmitting());
  EXPECT_TRUE(skeleton->IsValid());
  EXPECT_EQ(skeleton->InitializeCount(), 3);  // configuring, Start, the override
}

TEST_F(PerformanceAdaptiveTest, ChangingTheConfigurationReEvaluatesOnlyOnADifferentValue) {
  DeviceLevel(Level::Mid);
  auto* node = engine::Scenode::Create("Ui").Get();
  auto* group = node->AddComponent<engine::CanvasGroup>();
  auto* kind = node->AddComponent<PerformanceAdaptiveUIRenderer>();
  kind->SetRenderingLevel(Level::Mid);
  EXPECT_EQ(group->alpha(), 1.0f);
  // A marker value the component would not write itself: if 0.5 survives the next call, nothing
  // was evaluated.
  group->SetAlpha(0.5f);
  kind->SetRenderingLevel(Level::Mid);  // same value: nothing
  EXPECT_EQ(group->alpha(), 0.5f);
  // Mid is not unequal to Mid, so the rule turns false at once, without a frame.
  kind->SetOperation(Op::NotEqual);
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->blocksRaycasts());
}

TEST_F(PerformanceAdaptiveTest, HiderDeactivatesOnlyTheListOfTheDeviceLevel) {
  struct Case {
    Level level;
    bool midActive;
    bool lowActive;
  };
  // High has no list, so nothing is hidden there; the low list is not applied on Mid, nor the mid
  // list on Low.
  for (const Case c : {Case{Level::Low, true, false}, Case{Level::Mid, false, true},
                       Case{Level::High, true, true}}) {
    SCOPED_TRACE(PerformanceLevelName(c.level));
    DeviceLevel(c.level);
    auto* mid = engine::Scenode::Create("MidOnly").Get();
    auto* low = engine::Scenode::Create("LowOnly").Get();
    // Held by a Ref and destroyed before Start, so the lists contain a dead reference as well as a
    // null; the hider must skip both.
    auto gone = engine::Scenode::Create("Gone");
    auto* hider = engine::Scenode::Create("Hider")->AddComponent<PerformanceLevelHider>();
    hider->midHiddenObjects = {engine::Ref<engine::Scenode>(mid), gone};
    hider->lowHiddenObjects = {engine::Ref<engine::Scenode>(low), nullptr, gone};
    engine::Object::DestroyImmediate(gone.Get());
    Step();
    EXPECT_EQ(mid->activeSelf(), c.midActive);
    EXPECT_EQ(low->activeSelf(), c.lowActive);
    // It does not follow level changes.
    PerformanceSuggestion::OverridePerformanceLevel(3);
    EXPECT_EQ(mid->activeSelf(), c.midActive);
    EXPECT_EQ(low->activeSelf(), c.lowActive);
    engine::Object::Destroy(hider->node());
    engine::Object::Destroy(mid);
    engine::Object::Destroy(low);
    Step();
  }
}

// The references point to nodes further down the document, so Build has to create the nodes before
// it resolves paths. The Rock entry asks for Renderer and gets a MeshRenderer, so a base type
// matches.
TEST_F(PerformanceAdaptiveTest, ASceneDocumentSetsTheListsTheComponentsActOn) {
  DeviceLevel(Level::Low);
  // On only on High devices; the lists name nodes of a later top-level node.
  const char* scene = R"({"nodes": [
    {"name": "Adaptive", "components": [
      {"type": "PerformanceAdaptiveComponentRenderer", "m_Operation": 0, "m_RenderingLevel": 3,
       "m_Components": [{"path": "Props/Lamp", "type": "MeshRenderer"}, null,
                        {"path": "Props/Fan", "type": "PerformanceAdaptiveTestSpinner"}]},
      {"type": "PerformanceAdaptiveGroupRenderer", "m_Operation": 0, "m_RenderingLevel": 3,
       "m_Renderers": [{"path": "Props/Rock", "type": "Renderer"}]},
      {"type": "PerformanceLevelHider", "midHiddenObjects": [{"path": "Props/Bush"}],
       "lowHiddenObjects": [{"path": "Props/Tree"}, null]}]},
    {"name": "Props", "children": [
      {"name": "Lamp", "components": [{"type": "MeshRenderer"}]},
      {"name": "Fan", "components": [{"type": "PerformanceAdaptiveTestSpinner"}]},
      {"name": "Rock", "components": [{"type": "MeshRenderer"}]},
      {"name": "Tree"}, {"name": "Bush"}]}
  ]})";
  // Must precede Build, which looks types up by name; without it Fan's component and the reference
  // to it could not be resolved.
  engine::TypeRegistry::Instance().Register<Spinner, engine::Behaviour>("PerformanceAdaptiveTestSpinner");
  ASSERT_TRUE(engine::SceneFile::Build(nlohmann::json::parse(scene), "adaptive scene"));
  EXPECT_EQ(logs->Messages(engine::LogType::Error), std::vector<std::string>{});
  engine::Ref<engine::Scenode> adaptive = engine::Scenode::Find("Adaptive");
  ASSERT_TRUE(adaptive);
  auto* components = adaptive->GetComponent<PerformanceAdaptiveComponentRenderer>();
  auto* group = adaptive->GetComponent<PerformanceAdaptiveGroupRenderer>();
  auto* hider = adaptive->GetComponent<PerformanceLevelHider>();
  ASSERT_TRUE(components && group && hider);
  auto* lamp = engine::Scenode::Find("Props/Lamp")->GetComponent<engine::MeshRenderer>();
  auto* fan = engine::Scenode::Find("Props/Fan")->GetComponent<Spinner>();
  auto* rock = engine::Scenode::Find("Props/Rock")->GetComponent<engine::MeshRenderer>();
  // Null entries keep their place, so list positions match the document.
  EXPECT_EQ(components->m_Components,
            (std::vector<engine::Ref<engine::Component>>{lamp, nullptr, fan}));
  EXPECT_EQ(group->m_Renderers, (std::vector<engine::Ref<engine::Renderer>>{rock}));
  engine::Ref<engine::Scenode> tree = engine::Scenode::Find("Props/Tree");
  engine::Ref<engine::Scenode> bush = engine::Scenode::Find("Props/Bush");
  EXPECT_EQ(hider->midHiddenObjects, (std::vector<engine::Ref<engine::Scenode>>{bush}));
  EXPECT_EQ(hider->lowHiddenObjects, (std::vector<engine::Ref<engine::Scenode>>{tree, nullptr}));

  Step();  // Start evaluates: off on a Low device
  EXPECT_FALSE(lamp->enabled());
  EXPECT_FALSE(fan->enabled());
  EXPECT_FALSE(rock->enabled());
  EXPECT_FALSE(tree->activeSelf());
  // Bush is in the mid list, which a Low device leaves alone.
  EXPECT_TRUE(bush->activeSelf());
  // Operation 0 is Equals and level 3 is High, so this override turns the three targets on. The
  // hider does not follow it.
  PerformanceSuggestion::OverridePerformanceLevel(3);
  EXPECT_TRUE(lamp->enabled());
  EXPECT_TRUE(fan->enabled());
  EXPECT_TRUE(rock->enabled());
}

class StreamingBiasTest : public PerformanceAdaptiveTest {};

TEST_F(StreamingBiasTest, StreamingOffDisablesTheControllerWithBiasZero) {
  DeviceLevel(Level::Low);
  engine::TextureStreaming::SetStreamingMipmapsActive(false);
  auto* node = engine::Scenode::Create("Camera").Get();
  auto* controller = node->AddComponent<engine::StreamingController>();
  // A leftover bias that must be reset, not just ignored: with streaming off, the component
  // disables the controller and sets 0 while being added.
  controller->SetStreamingMipmapBias(3.0f);
  auto* bias = node->AddComponent<StreamingBiasController>();
  EXPECT_FALSE(controller->enabled());
  EXPECT_EQ(controller->streamingMipmapBias(), 0.0f);
  EXPECT_FALSE(bias->mStreamingMipmapsActive);
  EXPECT_EQ(bias->mStatusText, "质量设置中未开启 Mipmap Streaming");
}

TEST_F(StreamingBiasTest, StreamingOnTakesTheTierOfTheLevelAndReportsTheExactStatus) {
  DeviceLevel(Level::Low);
  engine::TextureStreaming::SetStreamingMipmapsActive(true);
  // 600000 bytes are 0.57 MB on top of 200, so the text rounds to 201. 201 against a target of 256
  // reads as lowered; 300 against 256 further down does not.
  engine::TextureStreaming::ReportStatistics({.streamingTextureCount = 42,
                                              .streamingMipmapUploadCount = 7,
                                              .currentTextureMemory = 200u * 1048576u + 600000u,
                                              .targetTextureMemory = 256u * 1048576u});
  auto* node = engine::Scenode::Create("Camera").Get();
  auto* controller = node->AddComponent<engine::StreamingController>();
  // Off beforehand, so the check below shows that the tier turned it on.
  controller->SetEnabled(false);
  auto* bias = node->AddComponent<StreamingBiasController>();
  EXPECT_TRUE(controller->enabled());
  EXPECT_EQ(controller->streamingMipmapBias(), 1.0f);
  EXPECT_EQ(bias->mStatusText, "Streaming (Low端 启用, bias=1) | 42 张纹理 | 显存 201/256MB | 已降低");
  EXPECT_EQ(bias->mMipmapUploadCount, 7);

  // A level change applies the tier again; a disabled tier disables the controller, bias 0.
  bias->mMidConfig = {false, 2.5f};
  PerformanceSuggestion::OverridePerformanceLevel(2);
  EXPECT_FALSE(controller->enabled());
  // 0 instead of the configured 2.5: a disabled tier's bias is not used.
  EXPECT_EQ(controller->streamingMipmapBias(), 0.0f);
  EXPECT_EQ(bias->mStatusText, "Mid端已禁用 StreamingController");

  // Tier fields are read when a level is applied, so a change here shows with the next override.
  bias->mHighConfig = {true, 0.5f};
  engine::TextureStreaming::ReportStatistics({.streamingTextureCount = 3,
                                              .currentTextureMemory = 300u * 1048576u,
                                              .targetTextureMemory = 256u * 1048576u});
  PerformanceSuggestion::OverridePerformanceLevel(3);
  EXPECT_EQ(bias->mStatusText, "Streaming (High端 启用, bias=0.5) | 3 张纹理 | 显存 300/256MB | 未降低");

  engine::TextureStreaming::ReportStatistics({});
  // New statistics reach the text through a refresh; with no textures this message replaces the
  // tier line.
  bias->RefreshStatus();
  EXPECT_EQ(bias->mStatusText, "Streaming 已开启，但没有纹理参与");
}

TEST_F(StreamingBiasTest, WithoutAControllerOnlyTheStatusSaysSo) {
  engine::TextureStreaming::SetStreamingMipmapsActive(true);
  auto* bias = engine::Scenode::Create("Camera")->AddComponent<StreamingBiasController>();
  EXPECT_EQ(bias->mStatusText, "缺少 StreamingController 组件，无法控制纹理流送");
  // Unknown falls back to the mid tier rather than to none.
  EXPECT_EQ(bias->GetConfigForLevel(Level::Unknown).bias, bias->mMidConfig.bias);
  // Destruction has to unsubscribe from the level event, or the override below would call into a
  // dead component.
  engine::Object::DestroyImmediate(bias->node());
  PerformanceSuggestion::OverridePerformanceLevel(1);  // unsubscribed: nothing runs
}

}  // namespace
}  // namespace vg::device::test
