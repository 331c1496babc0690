#pragma once
// The load operations of a package. Each one is started by an AssetPackage load call and ends
// by its location's knob: at once, after some frames, or failed with the knob's text. Its
// bundle stays loaded until the operation is released.

#include <memory>
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "engine/packages/AsyncOperation.h"
#include "engine/packages/PackageManifest.h"
#include "engine/scene/Scene.h"

namespace vg::engine {

class AssetPackage;
class TypeInfo;
struct LoadedBundle;

class PackageLoadOperation : public AsyncOperation {
 public:
  ~PackageLoadOperation() override;
  const std::string& Location() const { return m_Location; }

 protected:
  PackageLoadOperation(std::weak_ptr<AssetPackage> package, std::string location);

  // Fills the result from the read bundle; returns the failure text, "" on success.
  virtual std::string Resolve(AssetPackage& package, LoadedBundle& bundle,
                              const AssetRecord& record) = 0;

 private:
  void OnStart() override;
  void OnUpdate() override;
  void OnWaitForAsyncComplete() override;
  void OnRelease() override;
  void Complete();
  void DropBundle();

  std::weak_ptr<AssetPackage> m_Package;
  std::string m_Location;
  LoadKnob m_Knob;
  int m_FramesLeft = 0;
  std::shared_ptr<LoadedBundle> m_Bundle;
};

// One asset of the requested type (any type when none is given).
class AssetLoadOperation final : public PackageLoadOperation {
 public:
  AssetLoadOperation(std::weak_ptr<AssetPackage> package, std::string location,
                     const TypeInfo* type);
  Ref<Object> Asset() const { return m_Asset; }
  template <class T>
  Ref<T> AssetAs() const {
    return m_Asset.template As<T>();
  }

 private:
  std::string Resolve(AssetPackage& package, LoadedBundle& bundle,
                      const AssetRecord& record) override;
  const TypeInfo* m_Type;
  Ref<Object> m_Asset;
};

// The sub-assets of a location (the sprites of an atlas), or those of the requested type.
class SubAssetsLoadOperation final : public PackageLoadOperation {
 public:
  SubAssetsLoadOperation(std::weak_ptr<AssetPackage> package, std::string location,
                         const TypeInfo* type);
  const std::vector<Ref<Object>>& SubAssets() const { return m_SubAssets; }

 private:
  std::string Resolve(AssetPackage& package, LoadedBundle& bundle,
                      const AssetRecord& record) override;
  const TypeInfo* m_Type;
  std::vector<Ref<Object>> m_SubAssets;
};

// Every asset of the requested type in the bundle that holds the location, in manifest order.
class AllAssetsLoadOperation final : public PackageLoadOperation {
 public:
  AllAssetsLoadOperation(std::weak_ptr<AssetPackage> package, std::string location,
                         const TypeInfo* type);
  const std::vector<Ref<Object>>& AllAssets() const { return m_Assets; }

 private:
  std::string Resolve(AssetPackage& package, LoadedBundle& bundle,
                      const AssetRecord& record) override;
  const TypeInfo* m_Type;
  std::vector<Ref<Object>> m_Assets;
};

// A raw file: its path on disk, its bytes and its text.
class RawFileLoadOperation final : public PackageLoadOperation {
 public:
  RawFileLoadOperation(std::weak_ptr<AssetPackage> package, std::string location);
  const std::string& FilePath() const { return m_Path; }
  const std::string& FileText() const { return m_Bytes; }
  std::vector<std::uint8_t> FileData() const { return {m_Bytes.begin(), m_Bytes.end()}; }

 private:
  std::string Resolve(AssetPackage& package, LoadedBundle& bundle,
                      const AssetRecord& record) override;
  std::string m_Path;
  std::string m_Bytes;
};

// A scene built from its document, loaded single (replacing the open scenes) or additive.
class SceneLoadOperation final : public PackageLoadOperation {
 public:
  SceneLoadOperation(std::weak_ptr<AssetPackage> package, std::string location,
                     LoadSceneMode mode);
  const std::string& SceneName() const { return m_SceneName; }
  Scene GetScene() const { return m_Scene; }
  // The scene name is known from the start. Unloads the loaded scene; false when not loaded.
  bool UnloadScene();

 private:
  std::string Resolve(AssetPackage& package, LoadedBundle& bundle,
                      const AssetRecord& record) override;
  LoadSceneMode m_Mode;
  std::string m_SceneName;
  Scene m_Scene;
};

}  // namespace vg::engine
