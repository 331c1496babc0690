#pragma once
// The asset-package start-up procedure: the first procedure that touches assets (every procedure
// that loads one comes after it). Its routine
//   1. sets GameManager::FirstLaunch when no earlier run stored an application version, and
//      loads the installed versions (VersionUtil::InitVersion: the built-in "res_version.txt"
//      is copied on a fresh install);
//   2. initialises the asset manager with the package loader and registers the loader managers;
//   3. initialises each package of its list in offline mode, from the files shipped with the
//      application, each behind its own bundle decryptor whose key builder is GetEncryptionKey.
// A package that fails is logged and left out; nothing here stops the start-up.
//
// The overlay-install clean-up and the manifest update to the installed resource version come
// with the version procedure.
//
// The key material comes with the version reply: the version request stores it through
// SetMasterKey / SetIVMasterKey, and GetEncryptionKey hands it to the first decryptor that asks.
// All state is static and lives for the process. Main thread only.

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

class QexAssetProcedure : public core::ProcedureBase {
 public:
  // The stored setting that holds the application version of the previous run.
  static constexpr const char* kAppVersionKey = "app_app_version_key";

  // The packages to initialise, in order. A package other than the default one is skipped when
  // the application ships no files for it (and none were downloaded).
  std::vector<std::string> m_Packages{"DefaultPackage", "RawPackage"};

  engine::Routine Execute(core::GameManager& manager) override;

  // Initialises one package in offline mode behind a fresh bundle decryptor and waits for it;
  // sets InitSuccess and, on failure, ErrorMsg.
  static engine::Routine InitOfflinePlayMode(std::shared_ptr<engine::AssetPackage> package);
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
  static void DetermineFirstLaunch(core::GameManager& manager);
  static bool ShipsFilesFor(std::string_view packageName);
};

}  // namespace vg::startup
