/*
 * Checks three pieces of state through which game code meets the device: a camera's
 * post-processing switch, the screen resolution and the clipboard. The first test installs a
 * pipeline asset whose renderer feature notes the switch on each frame, then steps frames with it
 * absent, on and off. The other two call static functions and read the state back without stepping
 * a frame. They also cover refused resolution requests and a second Runtime that takes over the
 * clipboard.
 */
#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/device/Clipboard.h"
#include "engine/render/AdditionalCameraData.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderPipeline.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

class DeviceFacingStateTest : public vg::test::EngineTest {};

// Uses the request for passes to read the camera data and enqueues nothing, so each rendered
// camera adds one value to `seen`.
class PostProcessProbe final : public ScriptableRendererFeature {
 public:
  void AddRenderPasses(ScriptableRenderer&, RenderingData& data) override {
    seen.push_back(data.cameraData.postProcessEnabled);
  }
  std::vector<bool> seen;
};

TEST_F(DeviceFacingStateTest, TheCamerasPostProcessingSwitchReachesThePipeline) {
  Ref<RenderPipelineAsset> asset = Object::Create<RenderPipelineAsset>();
  auto renderer = std::make_shared<ScriptableRenderer>();
  auto probe = std::make_shared<PostProcessProbe>();
  renderer->AddFeature(probe);
  asset->renderers().push_back(renderer);
  QualitySettings::SetRenderPipelineAssetAt(QualitySettings::GetQualityLevel(), asset);

  Ref<Scenode> node = Scenode::Create("Camera");
  node->AddComponent<Camera>();
  Step();  // no pipeline data on the camera: off
  auto* data = node->AddComponent<AdditionalCameraData>();
  data->SetRenderPostProcessing(true);
  Step();
  data->SetRenderPostProcessing(false);
  Step();
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true, false}));
}

TEST_F(DeviceFacingStateTest, ResolutionRequestsAreCountedAndInvalidOnesRefused) {
  Screen::SetResolution(1920, 1598, FullScreenMode::FullScreenWindow);
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1598);
  EXPECT_EQ(Screen::currentResolution().width, 1920);
  // A zero or negative side is refused with a warning: the size stays as it was and the request is
  // not counted.
  Screen::SetResolution(0, 1080, true);
  Screen::SetResolution(1280, -1, false);
  EXPECT_EQ(Screen::resolutionRequestCount(), 1);
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(logs->Messages(LogType::Warning).size(), 2u);
  Screen::SetResolution(1280, 720, false);
  // The bool form maps false to Windowed.
  EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::Windowed);
  EXPECT_EQ(Screen::resolutionRequestCount(), 2);
}

TEST_F(DeviceFacingStateTest, TheClipboardBelongsToTheRuntime) {
  Clipboard::SetText("copied");
  EXPECT_EQ(Clipboard::text(), "copied");
  // Constructed while the fixture's runtime is still alive; the new one starts with an empty
  // clipboard, so the copied text can no longer be read.
  Runtime next;
  EXPECT_EQ(Clipboard::text(), "");
}

}  // namespace
}  // namespace vg::engine
