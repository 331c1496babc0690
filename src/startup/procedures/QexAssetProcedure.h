#pragma once
// The asset-package start-up procedure: the first procedure that touches assets (every procedure
// that loads one comes after it). Its routine
//   1. sets GameManager::FirstLaunch when no earlier run stored an application version; on the
//      first run after an install or an install over an older version (overlay) it clears the
//      data folder of what the old version left (DeleteOldCache) and rewrites "pkg_group.txt";
//      then it loads the installed versions (VersionUtil::InitVersion), removes stale staging
//      folders and sets aside installed patches that fail their check (PatchFolderCheck);
//   2. initialises the asset manager with the package loader and registers the loader managers;
//   3. initialises each package of the installed record's package list (the procedure's own list
//      when the record names none) in offline mode, from the files shipped with the application,
//      each behind its own bundle decryptor, and updates its manifest to the installed resource
//      version. "DefaultPackage" becomes the default package.
// A package that fails is logged and left out; nothing here stops the start-up.
//
// The key material comes with the version reply: the version request stores it through
// SetMasterKey / SetIVMasterKey. The first decryptor that asks takes it for every package
// initialised so far (each keeps its own copy); then the stored keys are forgotten.
// All state is static and lives for the process. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/startup/SystemStartup.h"
#include "engine/routine/Routine.h"

namespace vg::engine {
class AssetPackage;
}

namespace vg::startup {

using BundleKeyBuilder = std::function<std::pair<std::string, std::string>()>;

class QexAssetProcedure : public core::ProcedureBase {
 public:
  // The stored setting that holds the application version of the previous run.
  static constexpr const char* kAppVersionKey = "app_app_version_key";

  // The packages to initialise, in order. A package other than the default one is skipped when
  // the application ships no files for it (and none were downloaded).
  std::vector<std::string> m_Packages{"DefaultPackage", "RawPackage"};

  static constexpr const char* APP_PKG_FILE_NAME = "pkg_group.txt";

  engine::Routine Execute(core::GameManager& manager) override;

  // Copies the built-in bundle files of each group (but "firstpkg") from the streaming assets
  // into Qex/<group>/DefaultPackage/. Groups and files whose names are not one path component
  // are skipped. No start-up step calls it.
  engine::Routine AppPackagesCopy(std::vector<std::pair<std::string, std::vector<std::string>>> groupDict);

  // Initialises one package in offline mode behind a fresh bundle decryptor and waits for it;
  // sets InitSuccess and, on failure, ErrorMsg.
  static engine::Routine InitOfflinePlayMode(std::shared_ptr<engine::AssetPackage> package);
  // The hot fix's way to initialise a package it delivered (MultiPatchManager::PackageStarter):
  // offline mode behind a fresh decryptor, a failure text for a name that makes no package.
  static void InstallPackageStarter();
  // Appends the name to InitPackages unless it is there already.
  static void MarkPackageInited(const std::string& packageName);

  // (bundle key text, IV master text), both Base64. Hands the stored keys out once and forgets
  // them; while either is missing it warns and returns two empty strings.
  static std::pair<std::string, std::string> GetEncryptionKey();
  static void SetMasterKey(std::string key);
  static void SetIVMasterKey(std::string key);

  // Names of the packages initialised so far, in the order they finished.
  static const std::vector<std::string>& InitPackages();
  // The result of the last package initialisation, and the error text of the last failure (not
  // cleared by a success).
  static bool InitSuccess();
  static void SetInitSuccess(bool value);
  static const std::string& ErrorMsg();
  static void SetErrorMsg(std::string message);

  // For tests: forgets the keys, the initialised packages and the last result.
  static void ResetStaticsForTests();

 private:
  static engine::Routine Run(engine::Ref<core::GameManager> manager,
                             std::vector<std::string> packages);
  static engine::Routine InitPackage(std::string packageName);
  static engine::Routine DetermineOverlayPackage(engine::Ref<core::GameManager> manager);
  // The union of the groups of the persistent and the built-in "pkg_group.txt"; the built-in
  // copy replaces the persistent one.
  static engine::Routine GetGroupPackages(std::vector<std::string>& groups);
  static void DeleteOldCache(const std::vector<std::string>* appGroups);
  static engine::Routine OfflineModeVersionInit(std::shared_ptr<engine::AssetPackage> package);
  static bool ShipsFilesFor(std::string_view packageName);
  static BundleKeyBuilder KeyBuilderForPackage();
};

}  // namespace vg::startup
