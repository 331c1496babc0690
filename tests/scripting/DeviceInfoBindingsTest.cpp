// The device adapters' members the scripts reach: shader warm-up switches and queue, the
// clipboard, texture formats and the device-information entry points.
#include "ScriptingTest.h"

#include "device/settings/ShaderPrecompileManager.h"
#include "engine/device/Clipboard.h"

namespace vg::test {
namespace {

using DeviceInfoBindingsTest = LuaStateTest;

TEST_F(DeviceInfoBindingsTest, ScriptsSwitchWarmUpAndUseTheClipboard) {
  state->DoString(R"(
    local svc = ShaderPrecompileManager.Instance
    svc.isStepFrame = false
    svc.isPreCompiled = false
    svc:AddSvcToQueue("shaders/a")
    ClipboardHelper.Copy("邀请码")
    copied = ClipboardHelper.GetText()
    ClipboardHelper.Copy(nil)
  )", "device");
  auto* manager = device::ShaderPrecompileManager::Instance();
  EXPECT_FALSE(manager->isStepFrame);
  EXPECT_FALSE(manager->isPreCompiled);
  EXPECT_EQ(manager->GetQueueCount(), 0);
  EXPECT_EQ(Run("ShaderPrecompileManager.Instance:IsProcessing()"), "false");
  EXPECT_EQ(Run("copied"), "邀请码");
  EXPECT_EQ(engine::Clipboard::text(), "");
  EXPECT_EQ(Run("TextureFormatDetector.IsETC2Supported()"), "false");
  EXPECT_EQ(Run("select(2, pcall(DeviceInfo.InitContext)) ~= nil"), "true");  // no activity: an error
}

}  // namespace
}  // namespace vg::test
