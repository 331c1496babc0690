#pragma once
// One package of bundles, addressed by location. Its files live in the content folder under
// packages/<name>/ (manifest.json and the bundle files) and, once downloaded, under Qex/<name>/
// in the persistent data folder; a persistent copy of a file wins over the built-in one.
//
//   auto package = PackageSystem::Get().CreatePackage("DefaultPackage");
//   package->InitializeAsync();                       // reads the manifest, done at once
//   auto op = package->LoadAssetAsync<TextAsset>("firstpkg/config/a");
//   op->OnCompleted([op] { Use(op->AssetAs<TextAsset>()); });
//   ...
//   op->Release();                                    // the bundle may now be unloaded
//   package->UnloadUnusedAssetsAsync(1);              // frees one unused bundle per loop
// Load calls return a started operation; on a package that is not initialised, or for an
// unknown location, the operation fails at once. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/object/TypeRegistry.h"
#include "engine/packages/BundleStream.h"
#include "engine/packages/LoadOperations.h"
#include "engine/packages/PackageManifest.h"

namespace vg::engine {

// A bundle that load operations use. Its payloads are read on the first completed load.
struct LoadedBundle {
  BundleRecord record;
  std::string filePath;
  bool read = false;
  nlohmann::json payloads;  // location -> payload (JSON bundles)
  std::string rawBytes;     // raw-file bundles
  int users = 0;            // operations not yet released
  std::string loggedFailure;  // the read failure logged last
  std::map<std::string, Ref<Object>, std::less<>> objects;
  std::map<std::string, std::vector<Ref<Object>>, std::less<>> subAssets;
};

// The answer of RequestPackageVersionAsync.
class PackageVersionOperation;

class AssetPackage : public std::enable_shared_from_this<AssetPackage> {
 public:
  static constexpr std::size_t kMaxBundleBytes = 64u << 20;
  static constexpr const char* kManifestFile = "manifest.json";

  explicit AssetPackage(std::string name);
  ~AssetPackage();
  AssetPackage(const AssetPackage&) = delete;
  AssetPackage& operator=(const AssetPackage&) = delete;

  const std::string& Name() const { return m_Name; }
  // The package's initialisation; later calls return the same operation.
  std::shared_ptr<AsyncOperation> InitializeAsync();
  OperationStatus InitializeStatus() const;
  // Initialised with a manifest.
  bool IsValid() const { return m_Manifest.has_value(); }
  const PackageManifest* Manifest() const { return m_Manifest ? &*m_Manifest : nullptr; }

  // Encrypted bundles are read through this service; without one their loads fail.
  void SetDecryptionService(std::shared_ptr<IBundleDecryptionService> service);

  bool CheckLocationValid(std::string_view location) const;
  // The patch group of the bundle that holds the location; "" for base content and unknown ones.
  std::string GetGroupName(std::string_view location) const;
  // Overrides the manifest's knob of one location.
  void SetLoadKnob(std::string location, LoadKnob knob);

  std::shared_ptr<AssetLoadOperation> LoadAssetAsync(std::string location, const TypeInfo* type,
                                                     int priority = 0);
  template <class T>
  std::shared_ptr<AssetLoadOperation> LoadAssetAsync(std::string location, int priority = 0) {
    return LoadAssetAsync(std::move(location), TypeRegistry::Instance().Find<T>(), priority);
  }
  std::shared_ptr<SubAssetsLoadOperation> LoadSubAssetsAsync(std::string location,
                                                             const TypeInfo* type = nullptr,
                                                             int priority = 0);
  std::shared_ptr<AllAssetsLoadOperation> LoadAllAssetsAsync(std::string location,
                                                             const TypeInfo* type,
                                                             int priority = 0);
  std::shared_ptr<RawFileLoadOperation> LoadRawFileAsync(std::string location, int priority = 0);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string location,
                                                     LoadSceneMode mode = LoadSceneMode::Single,
                                                     int priority = 100);
  // Unloads unused bundles, one per loop and one loop per frame (the first at once); ends after
  // `loopCount` loops or when no unused bundle is left.
  std::shared_ptr<AsyncOperation> UnloadUnusedAssetsAsync(int loopCount);
  // Test knob: while held, this package's unload-unused operations stay running and unload
  // nothing; released, they go on at their next update.
  void SetUnloadUnusedHeld(bool held) { m_UnloadUnusedHeld = held; }
  bool IsUnloadUnusedHeld() const { return m_UnloadUnusedHeld; }
  // Unloads every bundle, used or not, and destroys the objects read from them (teardown).
  // Operations that still hold a bundle keep their own reference to its record.
  std::shared_ptr<AsyncOperation> UnloadAllAssetsAsync();

  int LoadedBundleCount() const { return static_cast<int>(m_Bundles.size()); }
  bool IsBundleLoaded(std::string_view bundle) const { return m_Bundles.count(std::string(bundle)) > 0; }

  // Folders of the package's files.
  std::string BuiltinFolder() const;
  std::string PersistentFolder() const;
  // Where downloaded files of the package are looked for, first wins: Qex/<name>/, then
  // Qex/<patch>/<name>/ of every patch folder that has one (patch folders in name order; staging and
  // set-aside folders, PatchFolderNames, are not patch folders). Read
  // when the manifest is (initialisation, manifest update).
  const std::vector<std::string>& PersistentFolders() const { return m_PersistentFolders; }

  // The application's built-in catalogue file: the engine's packages never read one; the flag is
  // kept for the callers that switch it off.
  void SetBuiltinCatalogueDisabled(bool disabled) { m_BuiltinCatalogueDisabled = disabled; }
  bool IsBuiltinCatalogueDisabled() const { return m_BuiltinCatalogueDisabled; }

  // The version of the package's newest manifest (a downloaded one wins over the built-in one).
  // Ends failed after `timeoutSeconds` of real time.
  std::shared_ptr<PackageVersionOperation> RequestPackageVersionAsync(bool appendTimeStamp = false,
                                                                      int timeoutSeconds = 60);
  // Reads the manifest again from the package's folders and makes it current at `version`.
  // Fails on a package that is not initialised, a manifest that cannot be read, or after
  // `timeoutSeconds` of real time.
  std::shared_ptr<AsyncOperation> UpdatePackageManifestAsync(std::string version, int timeoutSeconds = 60);
  // The version the manifest was last updated to ("" before the first update).
  const std::string& ActiveVersion() const { return m_ActiveVersion; }
  // Deletes the files of the package's download folders that the current manifest does not
  // list (its bundles and the manifest itself stay).
  std::shared_ptr<AsyncOperation> ClearUnusedCacheFilesAsync();
  // The locations of the assets whose bundle carries `tag`, in manifest order.
  std::vector<std::string> LocationsByTag(std::string_view tag) const;

 private:
  friend class PackageLoadOperation;
  friend class AssetLoadOperation;
  friend class SubAssetsLoadOperation;
  friend class AllAssetsLoadOperation;
  friend class InitializeOperation;
  friend class UnloadUnusedOperation;
  friend class UnloadAllOperation;
  friend class UpdateManifestOperation;
  friend class ClearUnusedCacheOperation;
  friend class PackageVersionOperation;

  template <class Op>
  std::shared_ptr<Op> Begin(std::shared_ptr<Op> operation, int priority);
  bool ReadManifest(std::string& error);
  std::string FilePath(std::string_view file) const;
  LoadKnob KnobOf(const AssetRecord& record) const;
  std::shared_ptr<LoadedBundle> AcquireBundle(const std::string& name);
  std::string ReadBundleFrom(LoadedBundle& bundle, const std::string& path);
  // Logs an Error naming the file when the bundle cannot be used.
  std::string ReadBundle(LoadedBundle& bundle);
  std::string ReadBundleOrBuiltin(LoadedBundle& bundle);
  std::string ReadBundleBytes(LoadedBundle& bundle, std::string& bytes);
  // The object of a location in its read bundle, created on first use.
  Ref<Object> ObjectOf(LoadedBundle& bundle, const AssetRecord& record, std::string& error);
  std::string SubAssetsOf(LoadedBundle& bundle, const AssetRecord& record,
                          std::vector<Ref<Object>>*& out);
  bool UnloadOneUnusedBundle();
  static void DestroyObjectsOf(LoadedBundle& bundle);

  std::string m_Name;
  std::optional<PackageManifest> m_Manifest;
  bool m_ManifestFromPersistent = false;
  std::shared_ptr<AsyncOperation> m_Initialize;
  std::shared_ptr<IBundleDecryptionService> m_Decryption;
  std::map<std::string, LoadKnob, std::less<>> m_Knobs;
  std::map<std::string, std::shared_ptr<LoadedBundle>> m_Bundles;  // in name order
  bool m_UnloadUnusedHeld = false;
  bool m_BuiltinCatalogueDisabled = false;
  std::string m_ActiveVersion;
  std::vector<std::string> m_PersistentFolders;
  void FindPersistentFolders();
};

class PackageVersionOperation final : public AsyncOperation {
 public:
  PackageVersionOperation(std::weak_ptr<AssetPackage> package, int timeoutSeconds);
  const std::string& PackageVersion() const { return m_Version; }

 private:
  void OnStart() override;
  void OnUpdate() override;
  std::weak_ptr<AssetPackage> m_Package;
  double m_Deadline = 0.0;
  int m_Timeout;
  std::string m_Version;
};

}  // namespace vg::engine
