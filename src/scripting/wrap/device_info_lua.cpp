// Script-facing members of the device adapters: shader warm-up, device information, texture
// formats and the clipboard.
#include "scripting/wrap/Wraps.h"

#include "device/info/ClipboardHelper.h"
#include "device/info/DeviceInfo.h"
#include "device/info/TextureFormatDetector.h"
#include "device/settings/ShaderPrecompileManager.h"
#include "engine/scene/Behaviour.h"
#include "scripting/binding/Lua.h"

namespace vg::scripting {

namespace {
using device::ShaderPrecompileManager;

ShaderPrecompileManager* WarmUpInstance() { return ShaderPrecompileManager::Instance(); }
void AddSvc(ShaderPrecompileManager* self, Opt<std::string> path) {
  self->AddSvcToQueue(path.value ? *path.value : std::string());
}
bool GetPreCompiled(ShaderPrecompileManager* self) { return self->isPreCompiled; }
void SetPreCompiled(ShaderPrecompileManager* self, bool value) { self->isPreCompiled = value; }
bool GetStepFrame(ShaderPrecompileManager* self) { return self->isStepFrame; }
void SetStepFrame(ShaderPrecompileManager* self, bool value) { self->isStepFrame = value; }
bool IsCompiled(ShaderPrecompileManager* self, const std::string& path) {
  return self->compiledSvcList.count(path) != 0;
}

// A nil text empties the clipboard.
void Copy(Opt<std::string> text) { device::ClipboardHelper::Copy(text.value ? *text.value : std::string()); }
}  // namespace

void BindDeviceInfoTypes() {
  BindClass<ShaderPrecompileManager, engine::Behaviour>("ShaderPrecompileManager")
      .StaticProperty<&WarmUpInstance>("Instance")
      .Method<&AddSvc>("AddSvcToQueue")
      .Method<&ShaderPrecompileManager::IsProcessing>("IsProcessing")
      .Method<&ShaderPrecompileManager::GetQueueCount>("GetQueueCount")
      .Method<&ShaderPrecompileManager::ClearQueue>("ClearQueue")
      .Method<&ShaderPrecompileManager::StopAndClear>("StopAndClear")
      .Method<&IsCompiled>("IsCompiled")
      .Property<&GetPreCompiled, &SetPreCompiled>("isPreCompiled")
      .Property<&GetStepFrame, &SetStepFrame>("isStepFrame");
  BindClass<device::DeviceInfo>("DeviceInfo")
      .Static<&device::DeviceInfo::SetAdjustId>("SetAdjustId")
      .Static<&device::DeviceInfo::InitContext>("InitContext")
      .Static<&device::DeviceInfo::InitOAID>("InitOAID");
  BindClass<device::TextureFormatDetector>("TextureFormatDetector")
      .Static<&device::TextureFormatDetector::IsASTCSupported>("IsASTCSupported")
      .Static<&device::TextureFormatDetector::IsETC1Supported>("IsETC1Supported")
      .Static<&device::TextureFormatDetector::IsETC2Supported>("IsETC2Supported")
      .Static<&device::TextureFormatDetector::IsPVRTCSupported>("IsPVRTCSupported");
  BindClass<device::ClipboardHelper>("ClipboardHelper")
      .Static<&Copy>("Copy")
      .Static<&device::ClipboardHelper::GetText>("GetText");
}

}  // namespace vg::scripting
