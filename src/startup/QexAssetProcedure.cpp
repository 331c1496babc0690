/*
 * Brings up the asset system as a coroutine: it records whether this is a first launch, loads the
 * installed versions, registers the asset loaders and then initialises the packages one after
 * another. Messages go out on the bus around the stages. Success flag, error text, list of ready
 * packages and both keys live in one process-wide state, so the flag tells about the package tried
 * last. The keys must be set before a package's decryption service asks for them.
 */
#include "startup/QexAssetProcedure.h"

#include <algorithm>
#include <filesystem>

#include "assets/loader/BundleDecryptionService.h"
#include "assets/loader/BundleDefine.h"
#include "assets/loaders/AssetLoaderMgr.h"
#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "engine/packages/AssetPackage.h"
#include "engine/packages/PackageSystem.h"
#include "engine/storage/StoredSettings.h"
#include "startup/version/VersionUtil.h"

namespace vg::startup {

namespace {

using core::GLog;
using core::Messenger;

struct ProcedureState {
  std::vector<std::string> initPackages;
  bool initSuccess = false;
  std::string errorMsg;
  // Empty means not delivered (or handed out already).
  std::string masterKey;
  std::string ivMasterKey;
};

// A function-local static is built on the first call, so the setters work even if other static
// objects call them during start-up.
ProcedureState& State() {
  static ProcedureState state;
  return state;
}

// Bus events of the procedure; the first argument names the analytics event.
void Announce(std::string_view eventType, const std::string& analyticsName) {
  Messenger::Broadcast<std::string>(eventType, analyticsName);
}

}  // namespace

engine::Routine QexAssetProcedure::Execute(core::GameManager& manager) {
  return Run(engine::Ref<core::GameManager>(&manager), m_Packages);
}

// The parameters are taken by value because a coroutine copies them into its frame; references
// could dangle once it has been suspended.
engine::Routine QexAssetProcedure::Run(engine::Ref<core::GameManager> manager,
                                       std::vector<std::string> packages) {
  // A missing manager skips only the first-launch step; the versions and packages are still
  // handled.
  if (core::GameManager* root = manager.Get()) DetermineFirstLaunch(*root);
  // The installed versions: the built-in "res_version.txt" on a fresh install, then the record.
  engine::Routine versions = VersionUtil::InitVersion();
  co_await std::move(versions);

  Announce("ON_REGISTHANDLE_START", "register_handle_start");
  assets::AssetManager::Init(assets::AssetManagerLoaderType::QexAsset);
  assets::AssetLoaderMgr::Ins().Regist();
  Announce("ON_REGISTHANDLE_END", "register_handle_end");

  Announce("ON_INIT_PACKAGE_START", "init_package_start");
  // Each package finishes before the next begins. InitPackage reads the shared success flag after
  // its await, and packages running side by side would overwrite it. A failed package does not end
  // the loop.
  for (const std::string& name : packages) {
    // Named before it is awaited (see the co_await note in docs/architecture.md).
    engine::Routine init = InitPackage(name);
    co_await std::move(init);
  }
  Announce("ON_INIT_PACKAGE_END", "init_package_end");
}

void QexAssetProcedure::DetermineFirstLaunch(core::GameManager& manager) {
  // Only reads the stored version. Until other code stores one, each start counts as a first
  // launch.
  const std::string cached = engine::StoredSettings::GetString(kAppVersionKey, "");
  manager.SetFirstLaunch(cached.empty());
  GLog::Info("[PRODUCE][QexAssetProcedure] Cached Version: " + cached);
}

bool QexAssetProcedure::ShipsFilesFor(std::string_view packageName) {
  // The default package is never skipped: if its files are missing, it goes on to initialisation
  // and does not silently drop out.
  if (packageName == assets::BundleDefine::DEF_PKG_NAME) return true;
  // Only the folders are looked at; a bad name is refused by the package system later.
  engine::AssetPackage probe{std::string(packageName)};
  // With an error_code the checks do not throw; a folder that is missing or cannot be examined
  // counts as absent.
  std::error_code ec;
  return std::filesystem::is_directory(probe.BuiltinFolder(), ec) ||
         std::filesystem::is_directory(probe.PersistentFolder(), ec);
}

engine::Routine QexAssetProcedure::InitPackage(std::string packageName) {
  if (!ShipsFilesFor(packageName)) {
    GLog::Info("[PRODUCE][QexAssetProcedure] No files for package " + packageName + ", skipped");
    co_return;
  }
  std::shared_ptr<engine::AssetPackage> package =
      engine::PackageSystem::Get().CreatePackage(packageName);
  if (!package) {
    // The package system has logged the bad name.
    State().initSuccess = false;
    co_return;
  }
  engine::Routine init = InitOfflinePlayMode(package);
  co_await std::move(init);
  // Only a package that succeeded gets into the list of ready ones.
  if (!State().initSuccess) co_return;
  // The engine's default package is the one named "DefaultPackage"; nothing to switch.
  MarkPackageInited(packageName);
  GLog::Info("[PRODUCE][QexAssetProcedure] Init QexAsset complete!");
}

engine::Routine QexAssetProcedure::InitOfflinePlayMode(std::shared_ptr<engine::AssetPackage> package) {
  if (!package) co_return;
  const std::string name = package->Name();
  // One decryptor per package. The engine's packages have no built-in catalogue file, so there is
  // nothing to switch off.
  package->SetDecryptionService(std::make_shared<assets::BundleDecryptionService>(&GetEncryptionKey));
  std::shared_ptr<engine::AsyncOperation> operation = package->InitializeAsync();
  co_await operation;

  ProcedureState& state = State();
  state.initSuccess = operation->Status() == engine::OperationStatus::Succeeded;
  // Stays empty on success, so the last argument of the broadcast holds text only after a failure.
  const std::string error = state.initSuccess ? std::string() : operation->Error();
  if (!state.initSuccess) {
    GLog::Error("[PRODUCE][QexAssetProcedure] Init QexAsset OfflinePlayMode failure, error: " + error);
    state.errorMsg = error;
  }
  // The template arguments are spelled out so that the literals are passed as std::string. Sent
  // for both outcomes, with "success" or "error" as the third argument.
  Messenger::Broadcast<std::string, std::string, std::string, std::string>(
      "ON_INIT_OFFLINEPLAYMODE", "init_offline_playmode", name,
      state.initSuccess ? "success" : "error", error);
}

void QexAssetProcedure::MarkPackageInited(const std::string& packageName) {
  auto& names = State().initPackages;
  // A package initialised twice is listed once, at its first position.
  if (std::find(names.begin(), names.end(), packageName) == names.end()) {
    names.push_back(packageName);
  }
}

std::pair<std::string, std::string> QexAssetProcedure::GetEncryptionKey() {
  ProcedureState& state = State();
  // Both keys are needed. If only one has been set, it stays in place, and a later call succeeds
  // once the other has arrived.
  if (state.masterKey.empty() || state.ivMasterKey.empty()) {
    GLog::Warning("[PRODUCE][QexAssetProcedure] Key is empty!");
    return {};
  }
  std::pair<std::string, std::string> keys{std::move(state.masterKey), std::move(state.ivMasterKey)};
  // A moved-from string has unspecified content, so clear() is what makes the next call find the
  // keys empty.
  state.masterKey.clear();
  state.ivMasterKey.clear();
  return keys;
}

void QexAssetProcedure::SetMasterKey(std::string key) { State().masterKey = std::move(key); }
void QexAssetProcedure::SetIVMasterKey(std::string key) { State().ivMasterKey = std::move(key); }

// Returns a reference to the live list, which grows as further packages are initialised; copy it
// to keep a fixed view.
const std::vector<std::string>& QexAssetProcedure::InitPackages() { return State().initPackages; }
bool QexAssetProcedure::InitSuccess() { return State().initSuccess; }
void QexAssetProcedure::SetInitSuccess(bool value) { State().initSuccess = value; }
const std::string& QexAssetProcedure::ErrorMsg() { return State().errorMsg; }
void QexAssetProcedure::SetErrorMsg(std::string message) { State().errorMsg = std::move(message); }

void QexAssetProcedure::ResetStaticsForTests() { State() = ProcedureState{}; }

}  // namespace vg::startup
