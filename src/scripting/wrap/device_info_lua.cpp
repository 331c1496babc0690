// Script-facing members of the device adapters: shader warm-up, device information, texture
// formats and the clipboard.
#include "scripting/wrap/Wraps.h"

#include "device/info/ClipboardHelper.h"
#include "device/info/DeviceInfo.h"
#include "device/info/TextureFormatDetector.h"
#include "device/settings/ShaderPrecompileManager.h"
#include "engine/scene/Behaviour.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/SharedHandle.h"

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
// A nil list is an empty one (refused with the manager's warning).
void AddSvcList(ShaderPrecompileManager* self, Opt<std::vector<std::string>> paths) {
  self->AddSvcListToQueue(paths.get());
}
bool IsCompiled(ShaderPrecompileManager* self, const std::string& path) {
  return self->compiledSvcList.count(path) != 0;
}
// The set travels as a table {[address] = true}; reading gives a copy, writing replaces the set.
std::set<std::string> GetCompiledList(ShaderPrecompileManager* self) { return self->compiledSvcList; }
void SetCompiledList(ShaderPrecompileManager* self, std::set<std::string> list) {
  self->compiledSvcList = std::move(list);
}

// The ten getters are static members of DeviceInfo that live for the process: their handles
// share no ownership.
using device::DeviceInfo;
using device::DeviceInfoGetter;
template <DeviceInfoGetter* Getter>
std::shared_ptr<DeviceInfoGetter> StaticGetter() {
  return std::shared_ptr<DeviceInfoGetter>(std::shared_ptr<void>(), Getter);
}
std::string GetterValue(DeviceInfoGetter* self) { return self->Value(); }
std::string GetterName(DeviceInfoGetter* self) { return self->name; }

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
      .Method<&AddSvcList>("AddSvcListToQueue")
      .Method<&IsCompiled>("IsCompiled")
      .Property<&GetCompiledList, &SetCompiledList>("compiledSvcList")
      .Property<&GetPreCompiled, &SetPreCompiled>("isPreCompiled")
      .Property<&GetStepFrame, &SetStepFrame>("isStepFrame");
  BindSharedHandle<DeviceInfoGetter>("DeviceInfoGetter")
      .Property<&GetterName>("name")
      .Property<&GetterValue>("Value");
  BindClass<DeviceInfo>("DeviceInfo")
      .Static<&DeviceInfo::SetAdjustId>("SetAdjustId")
      .Static<&DeviceInfo::InitContext>("InitContext")
      .Static<&DeviceInfo::InitOAID>("InitOAID")
      .StaticProperty<&StaticGetter<&DeviceInfo::game_id>>("game_id")
      .StaticProperty<&StaticGetter<&DeviceInfo::adjust_id>>("adjust_id")
      .StaticProperty<&StaticGetter<&DeviceInfo::pc_fingerprint>>("pc_fingerprint")
      .StaticProperty<&StaticGetter<&DeviceInfo::android_id>>("android_id")
      .StaticProperty<&StaticGetter<&DeviceInfo::idfa>>("idfa")
      .StaticProperty<&StaticGetter<&DeviceInfo::idfv>>("idfv")
      .StaticProperty<&StaticGetter<&DeviceInfo::oaid>>("oaid")
      .StaticProperty<&StaticGetter<&DeviceInfo::cpu_frequency>>("cpu_frequency")
      .StaticProperty<&StaticGetter<&DeviceInfo::mac_addr>>("mac_addr")
      .StaticProperty<&StaticGetter<&DeviceInfo::ipv6>>("ipv6");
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
