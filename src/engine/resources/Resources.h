#pragma once
// Settings assets in the built-in resources: JSON files below DataFolders::ResourcesPath(), each
// naming its type, e.g. resources/Settings/SystemSettings.json:
//   { "type": "SystemSettings", "m_TargetFrameRate": 30 }
// Paths are relative to the resources folder, without the ".json" extension, '/'-separated.
// A loaded asset is cached by path until it is unloaded. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"
#include "engine/object/TypeRegistry.h"

namespace vg::engine {

class Resources {
 public:
  // Assets above this size are refused.
  static constexpr std::size_t kMaxAssetBytes = 16u << 20;

  // The asset at `path` when it is of type `type` (or derived); null otherwise. A missing file
  // gives null quietly; a malformed one logs an error.
  static Ref<Object> Load(std::string_view path, const TypeInfo& type);
  template <class T>
  static Ref<T> Load(std::string_view path) {
    const TypeInfo* type = TypeRegistry::Instance().Find<T>();
    if (type == nullptr) return nullptr;
    return Load(path, *type).template As<T>();
  }

  // Every asset of type `type` (or derived) below `folder`, in path order.
  static std::vector<Ref<Object>> LoadAll(std::string_view folder, const TypeInfo& type);
  template <class T>
  static std::vector<Ref<T>> LoadAll(std::string_view folder) {
    std::vector<Ref<T>> result;
    const TypeInfo* type = TypeRegistry::Instance().Find<T>();
    if (type == nullptr) return result;
    for (const Ref<Object>& asset : LoadAll(folder, *type)) result.push_back(asset.As<T>());
    return result;
  }

  // Destroys the asset and forgets it; the next Load reads the file again.
  static void UnloadAsset(Object* asset);
};

}  // namespace vg::engine
