/*
 * Makes SpriteAtlas and RawObject known to the engine's type registry and connects the asset
 * manager to the quality settings through a reader that turns an address into text with a blocking
 * load. RegisterAssetTypes sets up the engine types before its own, then the memory types and the
 * device loads. It also hands the process reset a function that empties the installed hooks, the
 * text reader among them, so after a reset the settings have no reader until registration runs
 * again.
 */
#include "assets/AssetTypes.h"

#include <stdexcept>

#include "assets/loaders/AssetLoaderMgr.h"
#include "assets/manager/AssetManager.h"
#include "assets/manager/DeviceAssetLoadsAdapter.h"
#include "assets/manager/RawObject.h"
#include "assets/manager/SpriteAtlas.h"
#include "assets/memory/MemoryStartUp.h"
#include "assets/memory/RuntimeMemorySystemMono.h"
#include "assets/patch/PatchGate.h"
#include "device/DeviceAssetLoads.h"
#include "device/settings/QualitySetting.h"
#include "engine/EngineTypes.h"
#include "engine/log/ProcessReset.h"
#include "engine/object/TypeRegistry.h"
#include "engine/packages/PackageAssets.h"

namespace vg::assets {

namespace {
// The hooks the higher areas install when they register: back to none, so a hook a test put in
// place never reaches the next one; each area's registration installs its own again.
void ClearInstalledHooks() {
  AssetManager::SetCanvasTypeProbe({});
  AssetManager::SetWaterSettingsBinding({});
  for (auto slot : {AssetLoaderMgr::LoaderSlot::QuadMeshSprite, AssetLoaderMgr::LoaderSlot::LowSpriteAdvancedRenderer,
                    AssetLoaderMgr::LoaderSlot::LineAdvanceRenderer, AssetLoaderMgr::LoaderSlot::SpriteAnimationClip}) {
    AssetLoaderMgr::SetLoaderHook(slot, nullptr);
  }
  RuntimeMemorySystemMono::SetShrinkImagePoolHook(nullptr);
  device::QualitySetting::SetContentTextReader({});
  PatchGate::Install(nullptr);
  device::DeviceAssetLoads::Install({});
}
}  // namespace

void RegisterAssetTypes() {
  engine::RegisterProcessReset("AssetHooks", &ClearInstalledHooks);
  engine::RegisterEngineTypes();
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<SpriteAtlas, engine::DataObject>("SpriteAtlas").Field("m_Tag", &SpriteAtlas::m_Tag);
  types.Register<RawObject, engine::DataObject>("RawObject");
  RegisterMemoryTypes();
  InstallDeviceAssetLoads();
  // The quality settings read their device tables through the asset manager, waiting for them.
  device::QualitySetting::SetContentTextReader([](const std::string& address) {
    std::shared_ptr<IAssetHandle> handle = AssetManager::LoadAssetAsyncByUnmanaged<engine::TextAsset>(address);
    if (!handle) throw std::runtime_error("cannot load " + address);
    handle->WaitForCompletion();
    // Text stays null when the load failed or when the loaded object is not a TextAsset; both end
    // in the same exception below.
    engine::Ref<engine::TextAsset> text = handle->IsDone() && handle->Status() == AssetLoadStatus::Succeeded
                                              ? engine::Ref<engine::TextAsset>(dynamic_cast<engine::TextAsset*>(handle->GetAssetObject().Get()))
                                              : nullptr;
    std::string content = text ? text->text() : std::string();
    // Kept apart from content, because an empty text asset is a valid result while a failed load
    // leaves content empty too.
    const bool loaded = static_cast<bool>(text);
    // Released before the throw, so a failed load gives its handle back as well.
    handle->Release();
    if (!loaded) throw std::runtime_error("cannot load " + address);
    return content;
  });
}

}  // namespace vg::assets
