/*
 * Works through the preload tags strictly one after another and gathers the bytes of their text
 * assets. ProcessPreloadAsync picks the tag's map from m_preloadObjs and awaits LoadTag, which
 * fills that map and passes its address to the callback. The maps belong to the process-wide
 * instance, so they outlast the routine until Release drops them.
 */
#include "startup/procedures/PreloadProcessor.h"

#include <stdexcept>

#include "assets/loader/BundleDefine.h"
#include "assets/loader/QexLoadHandles.h"
#include "assets/manager/AssetManager.h"
#include "engine/base/Failure.h"
#include "engine/log/Logger.h"
#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"
#include "scripting/preload/PreloadConfigs.h"

namespace vg::startup::KR {

namespace {


}  // namespace

PreloadProcessor& PreloadProcessor::Instance() {
  static PreloadProcessor processor;
  return processor;
}

PreloadProcessor::ObjectMap& PreloadProcessor::GetObjectMap(const std::string& tag) { return m_preloadObjs[tag]; }

// Erasing destroys the map itself, so a pointer handed to a callback earlier must not be used
// after this.
bool PreloadProcessor::Release(const std::string& tag) {
  auto found = m_preloadObjs.find(tag);
  if (found == m_preloadObjs.end()) return false;
  m_preloadObjs.erase(found);
  return true;
}

engine::Routine PreloadProcessor::ProcessPreloadAsync(
    std::vector<std::string> tags, std::function<void(const std::string&, ObjectMap*)> callback,
    std::function<void(const std::string&, std::exception_ptr)> onError) {
  // The store answers `require` from now on, whatever the tags deliver.
  scripting::PreloadConfigs::Instance();
  for (const std::string& tag : tags) {
    // std::map nodes do not move, so this reference holds across the await below; the tag must not
    // be released until its load has ended.
    ObjectMap& objMap = GetObjectMap(tag);
    if (tag == LuaTag) {
      if (callback) callback(tag, nullptr);
      continue;
    }
    engine::Routine load = LoadTag(tag, objMap, callback, onError);
    co_await std::move(load);
  }
}

engine::Routine PreloadProcessor::LoadTag(std::string tag, ObjectMap& objMap,
                                          std::function<void(const std::string&, ObjectMap*)> callback,
                                          std::function<void(const std::string&, std::exception_ptr)> onError) {
  std::shared_ptr<assets::IAssetHandle> handle;
  std::exception_ptr failure;
  try {
    std::vector<std::string> tagged;
    if (auto* system = engine::PackageSystem::TryGet()) {
      if (auto package = system->GetPackage(system->DefaultPackageName())) tagged = package->LocationsByTag(tag);
    }
    if (tagged.empty()) throw std::logic_error("no asset found by preload tag: " + tag);
    handle = assets::AssetManager::LoadAllAssetsAsyncByTag<engine::TextAsset>(tagged.front());
    // The cast gives null for a null handle as well as for another handle type; the static cast
    // further down relies on this check.
    if (!std::dynamic_pointer_cast<assets::QexTagLoadHandle>(handle)) {
      throw std::bad_cast();
    }
  } catch (const std::bad_cast&) {
    failure = std::make_exception_ptr(std::runtime_error("LoadAllAssetsAsyncByTag handle is null, tag: " + tag));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    auto tagHandle = std::static_pointer_cast<assets::QexTagLoadHandle>(handle);
    if (!tagHandle->IsDone()) {
      engine::WaitUntil done{[tagHandle] { return tagHandle->IsDone(); }};
      co_await done;
    }
    try {
      if (tagHandle->Status() != assets::AssetLoadStatus::Succeeded) {
        throw std::runtime_error("preload tag " + tag + " failed to load");
      }
      // Objects that are no text assets are passed over. Of two assets with the same name the
      // later one stays, and a repeated load overwrites the earlier bytes.
      for (const engine::Ref<engine::Object>& object : tagHandle->AllAssetObjects()) {
        if (auto text = object.As<engine::TextAsset>()) objMap.insert_or_assign(text->GetName(), text->text());
      }
      if (callback) callback(tag, &objMap);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) {
    engine::Debug::LogError("[PreloadProcessor] " + engine::ExceptionMessage(failure));
    if (onError) onError(tag, failure);
    if (callback) callback(tag, nullptr);
  }
  // Runs on the failure path too; the map holds its own strings by now.
  if (handle) handle->Release();
}

}  // namespace vg::startup::KR
