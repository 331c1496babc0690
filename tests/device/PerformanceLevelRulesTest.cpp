// The level rules on the device profile (Adreno, Mali with the plug-in's shader cores, Apple,
// PowerVR, the common rule), the device report, the GPU name, and the render scale and texture
// bias written before each game camera renders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/performance/ArmGPUInfo.h"
#include "device/performance/PerformanceSuggestion.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "platform/android/FakeJavaBridge.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"

namespace vg::device {
namespace {

using Level = PerformanceSuggestion::PerformanceLevel;

// Only shaderCoreCount varies between calls; the other fields stay fixed, so two Mali cases with
// the same device name can differ in level only through their core count.
platform::JavaObjectFields MaliInfo(int cores) {
  return {{"name", std::string("Mali")},   {"architecture", std::string("Valhall")},
          {"model", 1},                     {"shaderCoreCount", cores},
          {"l2CacheCount", 2},              {"l2CacheSize", 512},
          {"busSize", 128},                 {"executionEngineCount", 2},
          {"fp32FMACount", 16},             {"fp16FMACount", 32},
          {"texelCount", 4},                {"pixelCount", 4}};
}

// A test starts on a plain profile with no Java bridge installed by the fixture. One that needs
// the plug-in installs the bridge member through a ScopedJavaBridge local, which is gone before
// the member is destroyed.
class PerformanceLevelRulesTest : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SystemInfo::SetProfile(Phone("Unknown", "Some GPU"));
  }
  // The profile is set through static calls and would outlive the test object, so the overrides
  // are cleared here, before the base class takes its part down.
  void TearDown() override {
    engine::SystemInfo::ResetOverrides();
    EngineTest::TearDown();
  }
  // The default numbers (8 processors, 2048 graphics memory, 6000 system memory) are ones the
  // common rule rates High, as the first Intel row below shows. A Low or Mid result on the
  // defaults therefore has to come from a vendor rule.
  static engine::DeviceProfile Phone(std::string vendor, std::string name, int cpus = 8,
                                     int gpuMemory = 2048, int memory = 6000) {
    engine::DeviceProfile p;
    p.graphicsDeviceVendor = std::move(vendor);
    p.graphicsDeviceName = std::move(name);
    p.processorCount = cpus;
    p.graphicsMemorySize = gpuMemory;
    p.systemMemorySize = memory;
    p.processorType = "ARMv8";
    p.deviceModel = "Phone 1";
    return p;
  }

  platform::FakeJavaBridge bridge;
};

// Runs each row as if it were a new start of the program: a fresh runtime, the row's profile, the
// row's plug-in answer, then a single level query.
TEST_F(PerformanceLevelRulesTest, EveryVendorRuleGivesItsLevel) {
  struct Case {
    const char* vendor;
    const char* name;
    int cores;  // Mali shader cores
    int cpus, gpuMemory, memory;
    Level level;
  };
  // Rows sit on both sides of a limit where they can. For the common rule the limits are
  // exclusive: with 2048 graphics memory, 5001 system memory is High, 5000 and 4001 are Mid, 4000
  // is Low, and 1024 graphics memory is Low even with 8000. Rows with 3 processors tell the
  // fallbacks apart: the common rule gives Low there, so High for Mali-X12 and Mali-G7 means an
  // unmatched Mali name does not reach it, while the unmatched Adreno name does.
  const Case cases[] = {
      {"Qualcomm", "Adreno (TM) 610", 0, 8, 2048, 6000, Level::Low},
      {"Qualcomm", "Adreno (TM) 618", 0, 8, 2048, 6000, Level::Mid},
      {"Qualcomm", "Adreno (TM) 619", 0, 8, 2048, 6000, Level::Mid},
      {"Qualcomm", "Adreno (TM) 620", 0, 8, 2048, 6000, Level::High},
      {"Qualcomm", "Adreno (TM) 512", 0, 8, 2048, 6000, Level::Low},
      {"Qualcomm", "Adreno (TM) 530", 0, 8, 2048, 6000, Level::Mid},
      {"Qualcomm", "Adreno (TM) 540", 0, 8, 2048, 6000, Level::High},
      {"Qualcomm", "Adreno (TM) 418", 0, 8, 2048, 6000, Level::Low},
      {"Qualcomm", "Adreno (TM) 430", 0, 8, 2048, 6000, Level::Mid},
      {"Qualcomm", "Adreno (TM) 740", 0, 8, 2048, 6000, Level::High},
      {"Qualcomm", "Adreno (TM) 830", 0, 8, 2048, 6000, Level::High},
      {"Qualcomm", "Adreno (TM) 308", 0, 8, 2048, 6000, Level::Low},
      {"Qualcomm", "Adreno (TM) 6", 0, 3, 2048, 6000, Level::Low},    // no match: common rule
      {"Qualcomm", "Adreno (TM) 6", 0, 8, 2048, 6000, Level::High},
      {"ARM", "Mali-G76", 10, 8, 2048, 6000, Level::High},
      {"ARM", "Mali-G76", 4, 8, 2048, 6000, Level::Mid},
      {"ARM", "Mali-G72", 18, 8, 2048, 6000, Level::High},
      {"ARM", "Mali-G72", 12, 8, 2048, 6000, Level::Mid},
      {"ARM", "Mali-G72", 3, 8, 2048, 6000, Level::Low},
      {"ARM", "Mali-G71", 8, 8, 2048, 6000, Level::Mid},
      {"ARM", "Mali-G71", 7, 8, 2048, 6000, Level::Low},
      {"ARM", "Mali-G74", 1, 8, 2048, 6000, Level::Mid},
      {"ARM", "Mali-G70", 20, 8, 2048, 6000, Level::Low},
      {"ARM", "Mali-G78", 1, 8, 2048, 6000, Level::High},
      {"ARM", "Mali-G57", 6, 8, 2048, 6000, Level::High},
      {"ARM", "Mali-G57", 3, 8, 2048, 6000, Level::Mid},
      {"ARM", "Mali-G52", 6, 8, 2048, 6000, Level::High},
      {"ARM", "Mali-G52", 3, 8, 2048, 6000, Level::Mid},
      {"ARM", "Mali-G52", 2, 8, 2048, 6000, Level::Low},
      {"ARM", "Mali-G55", 1, 8, 2048, 6000, Level::Mid},
      {"ARM", "Mali-G51", 9, 8, 2048, 6000, Level::Low},
      {"ARM", "Mali-G58", 1, 8, 2048, 6000, Level::High},
      {"ARM", "Mali-G36", 1, 8, 2048, 6000, Level::High},
      {"ARM", "Mali-G31", 1, 8, 2048, 6000, Level::Low},
      {"ARM", "Mali-G610", 1, 8, 2048, 6000, Level::High},
      {"ARM", "Mali-G405", 1, 8, 2048, 6000, Level::Mid},
      {"ARM", "Mali-G401", 1, 8, 2048, 6000, Level::Low},
      {"ARM", "Mali-G615", 1, 8, 2048, 6000, Level::High},
      {"ARM", "Mali-T880", 12, 8, 2048, 6000, Level::Mid},
      {"ARM", "Mali-T880", 10, 8, 2048, 6000, Level::Low},
      {"ARM", "Mali-X12", 1, 3, 2048, 6000, Level::High},  // neither G nor T
      {"ARM", "Mali-G7", 1, 3, 2048, 6000, Level::High},   // no match
      {"Apple", "Apple A9 GPU", 0, 8, 2048, 6000, Level::Low},
      {"Apple", "Apple A10 GPU", 0, 8, 2048, 6000, Level::Mid},
      {"Apple", "Apple A12 GPU", 0, 8, 2048, 6000, Level::High},
      {"Apple", "Apple M1", 0, 2, 512, 1000, Level::High},
      {"Apple", "Apple GPU", 0, 8, 1024, 6000, Level::Low},  // no match: common rule
      {"PowerVR", "Apple A17", 0, 8, 4096, 16000, Level::Low},
      {"Intel", "Mesa", 0, 8, 2048, 6000, Level::High},
      {"Intel", "Mesa", 0, 3, 2048, 6000, Level::Low},
      {"Intel", "Mesa", 0, 8, 2048, 5001, Level::High},
      {"Intel", "Mesa", 0, 8, 2048, 5000, Level::Mid},
      {"Intel", "Mesa", 0, 8, 2048, 4001, Level::Mid},
      {"Intel", "Mesa", 0, 8, 2048, 4000, Level::Low},
      {"Intel", "Mesa", 0, 8, 1024, 8000, Level::Low},
      {"Intel", "Mesa", 0, 8, 1025, 4000, Level::Low},
      {"Intel", "Mesa", 0, 8, 1025, 4001, Level::Mid},
      {"qualcomm", "Adreno (TM) 308", 0, 8, 2048, 6000, Level::High},  // vendor is case-sensitive
  };
  // The fixture's own runtime has to end first, because the loop creates a runtime for each case.
  ShutDownRuntime();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vendor) + " " + c.name + " cores " + std::to_string(c.cores));
    // The level is worked out once and then kept, so cases sharing a runtime would see the first
    // answer again. Declared first, the runtime is also destroyed last, after the bridge has been
    // uninstalled.
    engine::Runtime fresh;
    engine::SystemInfo::SetProfile(Phone(c.vendor, c.name, c.cpus, c.gpuMemory, c.memory));
    // Replaces the answer of the previous case. Rows for other vendors carry 0 cores, since their
    // expected level depends on the name or the common rule alone.
    bridge.SetStaticObject(ArmGPUInfo::kClassName, ArmGPUInfo::kMethodName, MaliInfo(c.cores));
    platform::ScopedJavaBridge installed(bridge);
    EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), c.level);
  }
}

// Two level queries and one name query share one detection: the report and the core count may each
// appear once in the log, and the plug-in may be asked once.
TEST_F(PerformanceLevelRulesTest, TheDeviceReportIsLoggedOnceWithItsExactLines) {
  engine::DeviceProfile p = Phone("ARM", "Mali-G76");
  // Phone leaves these fields alone, so they are filled with distinct values here; a report line
  // that printed the wrong field would then not match.
  p.graphicsDeviceID = 7;
  p.graphicsDeviceVendorID = 5045;
  p.graphicsDeviceType = engine::GraphicsDeviceType::Vulkan;
  p.graphicsDeviceVersion = "Vulkan 1.1.0";
  p.graphicsMultiThreaded = true;
  p.graphicsShaderLevel = 45;
  p.processorFrequency = 2600;
  engine::SystemInfo::SetProfile(p);
  engine::SystemInfo::SetDeviceName("tester");
  engine::SystemInfo::SetDeviceType(engine::DeviceType::Handheld);
  bridge.SetStaticObject(ArmGPUInfo::kClassName, ArmGPUInfo::kMethodName, MaliInfo(10));
  platform::ScopedJavaBridge installed(bridge);
  test::LogCapture log;

  EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), Level::High);
  // The repeated query must give the same level without adding to the log or calling the plug-in
  // again.
  EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), Level::High);
  // For an ARM device the name is the graphics device name followed by " MP" and the plug-in's
  // core count, here 10.
  EXPECT_EQ(PerformanceSuggestion::GetGPUName(), "Mali-G76 MP10");

  // Comparing the whole vector pins the order and rules out extra messages. The report is one
  // message of many lines with a closing newline, and the core count is a second message without
  // one.
  const std::vector<std::string> expected = {
      "DeviceModel: Phone 1\nDeviceName: tester\nDeviceType: Handheld\nGraphicsDeviceId: 7\n"
      "GraphicsDeviceName: Mali-G76\nGraphicsDeviceType: Vulkan\nGraphicsDeviceVendor: ARM\n"
      "GraphicsDeviceVendorID: 5045\nGraphicsDeviceVersion: Vulkan 1.1.0\n"
      "GraphicsMultiThreaded: True\nGraphicsShaderLevel: 45\nGraphicsMemorySize: 2048\n"
      "SystemMemorySize: 6000\nProcessorCount: 8\nProcessorFrequency: 2600\n"
      "ProcessorType: ARMv8\n",
      "ShaderCoreCount: 10"};
  EXPECT_EQ(log.Messages(), expected);
  EXPECT_EQ(bridge.StaticObjectCallCount(ArmGPUInfo::kClassName, ArmGPUInfo::kMethodName), 1);
}

// A failed plug-in call is remembered like a successful one: three queries below lead to one call
// and one error, and the core count stays 0.
TEST_F(PerformanceLevelRulesTest, AMissingPluginCostsOneCallAndOneLineForTheRun) {
  engine::SystemInfo::SetProfile(Phone("ARM", "Mali-G76"));
  platform::ScopedJavaBridge installed(bridge);  // no answer: the class is missing
  test::LogCapture log;
  // A Mali-G76 with 0 cores lands in the same level as the 4-core row of the table. The common
  // rule would give High for this profile, so Mid also shows that the Mali rule still decides when
  // the plug-in fails.
  EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), Level::Mid);  // 0 cores
  EXPECT_EQ(PerformanceSuggestion::GetGPUName(), "Mali-G76 MP0");
  EXPECT_EQ(PerformanceSuggestion::GetGPUName(), "Mali-G76 MP0");
  EXPECT_EQ(bridge.StaticObjectCallCount(ArmGPUInfo::kClassName, ArmGPUInfo::kMethodName), 1);
  EXPECT_EQ(log.Messages(engine::LogType::Error).size(), 1u);
}

TEST_F(PerformanceLevelRulesTest, NonArmGpuNameLeavesThePluginAlone) {
  engine::SystemInfo::SetProfile(Phone("Qualcomm", "Adreno (TM) 640"));
  // The bridge is installed although no call is expected, so that a stray call would be counted by
  // TotalCalls.
  platform::ScopedJavaBridge installed(bridge);
  EXPECT_EQ(PerformanceSuggestion::GetGPUName(), "Adreno (TM) 640");
  EXPECT_EQ(bridge.TotalCalls(), 0);
}

TEST_F(PerformanceLevelRulesTest, OverridesAcceptOnlyLevelsAndRaiseOnEveryAcceptedCall) {
  std::vector<Level> raised;
  // The handler is kept in a variable because the same object is needed to remove it again. It
  // writes to a local vector, so it must not stay subscribed after this test.
  auto handler = engine::Event<Level>::Handler([&](Level level) { raised.push_back(level); });
  PerformanceSuggestion::OnPerformanceLevelChanged().Add(handler);
  // 0 and 4 lie outside the levels 1 to 3 and are ignored without an event. The second 2 changes
  // nothing yet still raises, which gives two Mid entries.
  for (int level : {0, 4, 2, 2}) PerformanceSuggestion::OverridePerformanceLevel(level);
  PerformanceSuggestion::OnPerformanceLevelChanged().Remove(handler);
  EXPECT_EQ(raised, (std::vector<Level>{Level::Mid, Level::Mid}));
  // The profile from SetUp has the numbers that the common rule rates High, so Mid here comes from
  // the override.
  EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), Level::Mid);
}

TEST_F(PerformanceLevelRulesTest, RenderScaleAndTextureBiasBeforeEachGameCamera) {
  engine::Ref<engine::RenderPipelineAsset> asset = engine::Object::Create<engine::RenderPipelineAsset>();
  asset->renderers().push_back(std::make_shared<engine::ScriptableRenderer>());
  // The asset goes into the slot of the current quality level, which makes it the pipeline in use
  // and the object whose render scale is read below.
  engine::QualitySettings::SetRenderPipelineAssetAt(engine::QualitySettings::GetQualityLevel(), asset);

  // The target texture fixes the pixel size the scale is worked out from, and the depth fixes the
  // drawing order. The checks below index the recorded values by that order: Wide, Large, Scene
  // view.
  auto makeCamera = [](const char* name, int w, int h, engine::CameraType type, float depth) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name);
    engine::Camera* camera = node->AddComponent<engine::Camera>();
    camera->SetTargetTexture(engine::RenderTexture::Create(w, h));
    camera->SetCameraType(type);
    camera->SetDepth(depth);
    return camera;
  };
  makeCamera("Wide", 2400, 1080, engine::CameraType::Game, 1);
  makeCamera("Large", 3200, 1440, engine::CameraType::Game, 2);
  makeCamera("Scene view", 1000, 1000, engine::CameraType::SceneView, 3);

  // Initialize comes before the recording handler is added, so the handler reads the scale and
  // bias already written for its camera. A second call must not change the results.
  PerformanceSuggestion::Initialize();
  PerformanceSuggestion::Initialize();  // once per runtime
  std::vector<std::pair<std::string, float>> seen;
  std::vector<float> bias;
  engine::RenderPipelineManager::beginCameraRendering().Add(
      engine::Event<engine::ScriptableRenderContext&, engine::Camera&>::Handler(
          [&](engine::ScriptableRenderContext&, engine::Camera& camera) {
            seen.emplace_back(camera.node()->GetName(), asset->renderScale());
            bias.push_back(engine::Shader::GetGlobalFloat("_G_Texture_Bias"));
          }));

  struct Case {
    int level;
    float wide, large, bias;
  };
  // The scales match a target for the short side of 1080 at High, 900 at Mid and 600 at Low. Wide
  // (1080) gives 1080/1080 = 1, 900/1080 = 0.8333 and 600/1080 = 0.5556; Large (1440) gives 0.75,
  // 0.625 and 0.4167. The bias is 0 at High and 1.5 at the two lower levels.
  for (const Case& c : {Case{3, 1.0f, 0.75f, 0.0f}, Case{2, 0.8333333f, 0.625f, 1.5f},
                        Case{1, 0.5555556f, 0.4166667f, 1.5f}}) {
    SCOPED_TRACE(c.level);
    PerformanceSuggestion::OverridePerformanceLevel(c.level);
    // The scale stays on the asset between frames, so it is put back to 1 to keep a value from the
    // previous level out of this one.
    asset->SetRenderScale(1.0f);
    seen.clear();
    bias.clear();
    Step();
    // This stops the test if a camera is missing, since the lines after it index into the vectors.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "Wide");
    EXPECT_NEAR(seen[0].second, c.wide, 1e-4f);
    EXPECT_NEAR(seen[1].second, c.large, 1e-4f);
    EXPECT_FLOAT_EQ(seen[2].second, seen[1].second) << "the scene view leaves the scale alone";
    EXPECT_FLOAT_EQ(bias[0], c.bias);
  }
  // The two side lengths of the Wide camera, passed directly, give the same scales as its High and
  // Mid cases.
  EXPECT_FLOAT_EQ(PerformanceSuggestion::RenderScaleFor(Level::High, 1080, 2400), 1.0f);
  EXPECT_NEAR(PerformanceSuggestion::RenderScaleFor(Level::Mid, 1080, 2400), 0.8333f, 1e-4f);
}

TEST_F(PerformanceLevelRulesTest, OutsideTheForwardPipelineNothingIsWritten) {
  // Both places a pipeline asset can come from are emptied, the quality level and the graphics
  // default; with either one set, a pipeline would still be active.
  engine::QualitySettings::SetRenderPipelineAssetAt(engine::QualitySettings::GetQualityLevel(), nullptr);
  engine::GraphicsSettings::SetDefaultRenderPipeline(nullptr);
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Camera");
  node->AddComponent<engine::Camera>();
  // 7 is neither of the biases the rules write (0 and 1.5), so any write during the frame would
  // show. Level 1 would otherwise set 1.5.
  engine::Shader::SetGlobalFloat("_G_Texture_Bias", 7.0f);
  PerformanceSuggestion::OverridePerformanceLevel(1);
  PerformanceSuggestion::Initialize();
  Step();
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_G_Texture_Bias"), 7.0f);
}

}  // namespace
}  // namespace vg::device
