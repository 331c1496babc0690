/*
 * Prepares the data folder and brings up the asset packages one at a time. Run fixes the order:
 * the overlay check and version loading, then the asset manager and loaders, then InitPackage for
 * each name. Every step leaves its result in one static ProcedureState, and InitPackage reads
 * initSuccess after each await to decide whether to go on. The same state passes on the key
 * material: each decryptor gets a slot, and the first one to ask fills the others through
 * GetEncryptionKey. InstallPackageStarter lends the offline initialisation to the hot fix, which
 * therefore shares these results and keys.
 */
#include "startup/procedures/QexAssetProcedure.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "assets/loader/BundleDecryptionService.h"
#include "assets/loader/BundleDefine.h"
#include "assets/loaders/AssetLoaderMgr.h"
#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "core/util/PathUtility.h"
#include "core/util/VersionCompare.h"
#include "engine/net/WebRequest.h"
#include "engine/packages/AssetPackage.h"
#include "engine/packages/PackageSystem.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/FileUtil.h"
#include "engine/storage/StoredSettings.h"
#include "startup/patch/MultiPatchManager.h"
#include "startup/patch/PatchFolderCheck.h"
#include "startup/patch/PatchNames.h"
#include "startup/procedures/PkgGroupFile.h"
#include "startup/version/VersionFileWriter.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/version/VersionUtil.h"

namespace vg::startup {

namespace {

using core::GLog;
using core::Messenger;
namespace fs = std::filesystem;

// initSuccess and errorMsg are shared by all packages and overwritten by the next initialisation,
// so read them before another one starts.
struct ProcedureState {
  std::vector<std::string> initPackages;
  bool initSuccess = false;
  std::string errorMsg;
  // Empty means not delivered (or handed out already).
  std::string masterKey;
  std::string ivMasterKey;
  // One slot per package initialised: the keys are handed to every slot at once.
  std::vector<std::weak_ptr<std::pair<std::string, std::string>>> keySlots;
};

// Built on first use, so the key setters work even before the procedure has run.
ProcedureState& State() {
  static ProcedureState state;
  return state;
}

// Bus events of the procedure; the first argument names the analytics event.
void Announce(std::string_view eventType, const std::string& analyticsName) {
  Messenger::Broadcast<std::string>(eventType, analyticsName);
}

// The outcome travels as the text "success" or "error"; on success the error argument is blanked,
// whatever the caller passed.
void Announce4(std::string_view eventType, const std::string& analyticsName, const std::string& package,
               bool success, const std::string& error) {
  Messenger::Broadcast<std::string, std::string, std::string, std::string>(
      eventType, analyticsName, package, success ? "success" : "error", success ? std::string() : error);
}

// "Qex", "Log" and "cache" folders keep their content; each folder's own name is tested, so a data
// folder below a folder named "cache" still gets cleaned.
bool KeepsFolder(const fs::path& folder) {
  // A case-sensitive substring test: "QexOld" and "PatchLogs" are kept, while "Cache" with a
  // capital is not.
  const std::string name = folder.filename().string();
  return name.find("Qex") != std::string::npos || name.find("Log") != std::string::npos ||
         name.find("cache") != std::string::npos;
}

// A failure is logged and the cleaning goes on with the next path; a path that does not exist is
// no error for remove_all.
void RemoveLogged(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) GLog::Error("[PRODUCE][QexAssetProcedure] Delete " + path.string() + " error: " + ec.message());
}

// Text that cannot be parsed gives an empty PkgGroupFile, so the callers simply gain no groups
// from it.
PkgGroupFile ParseGroupsLogged(std::string_view text, const std::string& path) {
  std::string error;
  std::optional<PkgGroupFile> parsed = PkgGroupFile::Parse(text, error);
  if (!parsed) {
    // "null" (and an empty file) count as an empty object.
    if (error != "null") GLog::Error("[PRODUCE][QexAssetProcedure] Read " + path + " error: " + error);
    return {};
  }
  return std::move(*parsed);
}

}  // namespace

// Run is static and receives its own copy of the list, so the routine does not depend on this
// object while it is suspended.
engine::Routine QexAssetProcedure::Execute(core::GameManager& manager) {
  return Run(engine::Ref<core::GameManager>(&manager), m_Packages);
}

engine::Routine QexAssetProcedure::Run(engine::Ref<core::GameManager> manager,
                                       std::vector<std::string> packages) {
  // Has to finish first: it may delete old content of the data folder, and it loads the versions
  // that the package list and the manifest updates below read.
  engine::Routine overlay = DetermineOverlayPackage(manager);
  co_await std::move(overlay);
  // Before any package reads its files: a damaged patch is set aside and the shipped content used.
  PatchFolderCheck::RepairInstalled();

  Announce("ON_REGISTHANDLE_START", "register_handle_start");
  assets::AssetManager::Init(assets::AssetManagerLoaderType::QexAsset);
  assets::AssetLoaderMgr::Ins().Regist();
  Announce("ON_REGISTHANDLE_END", "register_handle_end");

  // The installed record names the packages; the procedure's own list serves an install whose
  // record names none.
  if (const ResVersionInfo* record = VersionInfoMgr::ResVersionInfo();
      record != nullptr && !record->PackageNames.empty()) {
    packages = record->PackageNames;
  }
  Announce("ON_INIT_PACKAGE_START", "init_package_start");
  // A failed package does not end the loop. Afterwards initSuccess tells only about the last
  // package that was attempted, because a skipped one leaves it untouched.
  for (const std::string& name : packages) {
    // Named before it is awaited (see the co_await note in docs/architecture.md).
    engine::Routine init = InitPackage(name);
    co_await std::move(init);
  }
  Announce("ON_INIT_PACKAGE_END", "init_package_end");
}

engine::Routine QexAssetProcedure::DetermineOverlayPackage(engine::Ref<core::GameManager> manager) {
  const std::string cached = engine::StoredSettings::GetString(kAppVersionKey, "");
  if (core::GameManager* root = manager.Get()) root->SetFirstLaunch(cached.empty());
  GLog::Info("[PRODUCE][QexAssetProcedure] Cached Version: " + cached);
  const std::string& installed = VersionInfoMgr::Version();
  // With 1.2.0 cached and 1.3.0 installed the comparison is above 0, which makes an overlay; the
  // same version again gives 0 and keeps the data folder as it is.
  const bool isOverlay = cached.empty() || core::VersionCompare::EqualWhenLengthsDiffer(installed, cached) > 0;
  GLog::InfoFormat("[PRODUCE][QexAssetProcedure] Local Version: {0}, isOverlay: {1}", installed,
                   std::string_view(isOverlay ? "True" : "False"));
  if (isOverlay) {
    std::vector<std::string> groups;
    // The groups are needed before the deletion: their folders lie inside the bundle folder, which
    // KeepsFolder spares as a whole, so DeleteOldCache has to be told their names.
    engine::Routine read = GetGroupPackages(groups);
    co_await std::move(read);
    DeleteOldCache(&groups);
  }
  // Runs on every start, and after the cleaning, so the versions are read from what is left on
  // disk.
  engine::Routine versions = VersionUtil::InitVersion();
  co_await std::move(versions);
}

engine::Routine QexAssetProcedure::GetGroupPackages(std::vector<std::string>& groups) {
  // The set removes duplicates and sorts: a persistent file with groups b and a and a built-in one
  // with b and c give a, b, c. The caller's vector is filled only at the end, so it must stay
  // alive until this routine has finished.
  std::set<std::string> names;
  const std::string persistentPath = core::PathUtility::GetPersistentDataPath(APP_PKG_FILE_NAME);
  {
    std::error_code ec;
    // A missing file is normal on a fresh install and is not logged; a file that exists but cannot
    // be read is.
    if (fs::exists(persistentPath, ec)) {
      engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(persistentPath, PkgGroupFile::kMaxBytes);
      if (read.status == engine::ReadFileStatus::Ok) {
        for (std::string& name : ParseGroupsLogged(read.content, persistentPath).GroupNames()) names.insert(name);
      } else {
        GLog::Error("[PRODUCE][QexAssetProcedure] Read " + persistentPath + " error: " +
                    (read.status == engine::ReadFileStatus::TooLarge ? std::string("too large") : read.error));
      }
    }
  }

  const std::string builtinPath = engine::DataFolders::StreamingAssetsPath() + "/" + APP_PKG_FILE_NAME;
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::GetLocalFile(builtinPath);
  request->SetMaxBodyBytes(PkgGroupFile::kMaxBytes);
  request->Send();
  co_await request;
  PkgGroupFile builtin;
  if (request->result() == engine::WebRequestResult::Success) {
    builtin = ParseGroupsLogged(request->downloadedText(), builtinPath);
  }
  request.reset();
  for (std::string& name : builtin.GroupNames()) names.insert(name);

  // Only the built-in groups are written back, not the union: groups known just to the old install
  // are needed for this one cleaning. A failed write is logged and the groups are still returned.
  try {
    // Through a temporary sibling and a rename: a crash leaves the old copy or the new one.
    VersionFileWriter::Write(persistentPath, builtin.Serialize());
  } catch (const std::exception& e) {
    GLog::Error("[PRODUCE][QexAssetProcedure] Write " + persistentPath + " error: " + e.what());
  }
  GLog::InfoFormat("[PRODUCE][QexAssetProcedure] Group number {0}", names.size());
  groups.assign(names.begin(), names.end());
}

void QexAssetProcedure::DeleteOldCache(const std::vector<std::string>* appGroups) {
  Announce("ON_OVERLAY_PACKAGE_START", "overlay_package_start");
  const fs::path root = core::PathUtility::GetPersistentDataPath();
  std::error_code ec;
  // Entries are collected before anything is deleted, because it is unspecified whether a
  // directory iterator notices changes made during its walk.
  std::vector<fs::path> folders;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    // A link to a folder is sorted with the files, so the later removal takes the link and leaves
    // its target alone.
    if (it->is_directory(typeEc) && !it->is_symlink(typeEc)) {
      folders.push_back(it->path());
    } else {
      files.push_back(it->path());
    }
  }
  for (const fs::path& folder : folders) {
    if (!KeepsFolder(folder)) RemoveLogged(folder);
  }
  // A null list skips the group folders. With a list holding "dlc1", the folder dlc1 inside the
  // bundle folder goes, while its neighbours stay.
  if (appGroups != nullptr) {
    const fs::path bundles = root / assets::BundleDefine::QEX_DIR;
    for (const std::string& group : *appGroups) {
      if (!IsSafePathComponent(group)) continue;  // PkgGroupFile refuses them already
      std::error_code existsEc;
      if (fs::exists(bundles / group, existsEc)) RemoveLogged(bundles / group);
    }
  }
  // Keep this ahead of the file loop: the loose files of the old install still exist here and are
  // gone afterwards, whereas the folders have been removed already.
  VersionUtil::TryRecordOldPathInfo(appGroups);
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    // The engine's stored settings stand for the platform's preferences store, which is no file
    // of the data folder on a phone: they survive, as they would there.
    if (name == APP_PKG_FILE_NAME || name == engine::StoredSettings::kFileName) continue;
    RemoveLogged(file);
  }
  Announce("ON_OVERLAY_PACKAGE_END", "overlay_package_end");
}

// Answers true in doubtful cases: the default package and a malformed name go on to InitPackage's
// later steps, where a failure gets logged instead of being passed over as "no files".
bool QexAssetProcedure::ShipsFilesFor(std::string_view packageName) {
  if (packageName == assets::BundleDefine::DEF_PKG_NAME) return true;
  // Only the folders are looked at; a bad name is refused by the package system later.
  if (!IsSafePathComponent(packageName)) return true;
  // A local object used just to ask for the two folder paths; the registered package is created
  // later by CreatePackage.
  engine::AssetPackage probe{std::string(packageName)};
  std::error_code ec;
  if (fs::is_directory(probe.BuiltinFolder(), ec) || fs::is_directory(probe.PersistentFolder(), ec)) return true;
  // Downloaded inside a patch folder: Qex/<patch>/<package>/.
  const fs::path bundles = engine::PackageSystem::BundleFolder();
  // A patch folder p1 that contains RawPackage makes RawPackage count as present. If the bundle
  // folder cannot be opened, `ec` is set, the loop does not run and the answer is false.
  for (fs::directory_iterator it(bundles, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code innerEc;
    if (fs::is_directory(it->path() / std::string(packageName), innerEc)) return true;
  }
  return false;
}

// The name is taken by value so that it lives in the routine's frame across the awaits.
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
  // Checked straight after the await, because the manifest step needs an initialised package and
  // overwrites this result with its own.
  if (!State().initSuccess) co_return;
  engine::Routine version = OfflineModeVersionInit(package);
  co_await std::move(version);
  if (!State().initSuccess) co_return;
  // Reached only once the manifest is in place, so a default package that failed is neither made
  // the default nor marked as initialised.
  if (packageName == assets::BundleDefine::DEF_PKG_NAME) {
    engine::PackageSystem::Get().SetDefaultPackage(packageName);
  }
  MarkPackageInited(packageName);
  GLog::Info("[PRODUCE][QexAssetProcedure] Init QexAsset complete!");
}

// The returned builder owns the slot and the state holds only a weak reference, so a slot
// disappears together with its last builder. Example with packages A and B: A asks first,
// GetEncryptionKey fills both slots, A returns the keys and empties its own slot; when B asks
// later, it finds its slot full and takes the keys from there, although the stored ones are gone.
BundleKeyBuilder QexAssetProcedure::KeyBuilderForPackage() {
  auto slot = std::make_shared<std::pair<std::string, std::string>>();
  State().keySlots.push_back(slot);
  return [slot] {
    if (!slot->first.empty() && !slot->second.empty()) {
      // Handed out once: the decryptor keeps what it got.
      return std::exchange(*slot, {});
    }
    // Also reached when a decryptor asks a second time: its slot is empty by then, so it gets two
    // empty strings unless new keys have been stored meanwhile.
    std::pair<std::string, std::string> keys = GetEncryptionKey();
    *slot = {};  // this decryptor has them now
    return keys;
  };
}

engine::Routine QexAssetProcedure::InitOfflinePlayMode(std::shared_ptr<engine::AssetPackage> package) {
  // Leaves initSuccess as the previous package set it, so a caller that may pass null has to
  // record the failure itself, as the package starter does.
  if (!package) co_return;
  const std::string name = package->Name();
  // One decryptor per package; the application's built-in catalogue file is not used.
  package->SetDecryptionService(std::make_shared<assets::BundleDecryptionService>(KeyBuilderForPackage()));
  package->SetBuiltinCatalogueDisabled(true);
  std::shared_ptr<engine::AsyncOperation> operation = package->InitializeAsync();
  co_await operation;

  ProcedureState& state = State();
  state.initSuccess = operation->Status() == engine::OperationStatus::Succeeded;
  const std::string error = state.initSuccess ? std::string() : operation->Error();
  // errorMsg is written only on failure and can still hold an older text after a success; read it
  // only while initSuccess is false.
  if (!state.initSuccess) {
    GLog::Error("[PRODUCE][QexAssetProcedure] Init QexAsset OfflinePlayMode failure, error: " + error);
    state.errorMsg = error;
  }
  Announce4("ON_INIT_OFFLINEPLAYMODE", "init_offline_playmode", name, state.initSuccess, error);
}

engine::Routine QexAssetProcedure::OfflineModeVersionInit(std::shared_ptr<engine::AssetPackage> package) {
  const std::string name = package->Name();
  // Sent before the request starts, so its "success" says nothing about the outcome;
  // ON_INIT_PACKAGEVERSION reports that.
  Announce4("ON_REQUEST_PACKAGEVERSION", "request_packageversion", name, true, "");
  // Asks for the installed resource version, so VersionUtil::InitVersion must have run before.
  std::shared_ptr<engine::AsyncOperation> operation =
      package->UpdatePackageManifestAsync(VersionInfoMgr::ResVersion(), 60);
  co_await operation;
  ProcedureState& state = State();
  state.initSuccess = operation->Status() == engine::OperationStatus::Succeeded;
  const std::string error = state.initSuccess ? std::string() : operation->Error();
  if (!state.initSuccess) {
    GLog::Error("[PRODUCE][QexAssetProcedure] Init QexAsset UpdatePackageManifest failure, error: " + error);
    state.errorMsg = error;
  }
  Announce4("ON_INIT_PACKAGEVERSION", "init_packageversion", name, state.initSuccess, error);
}

// The groups are taken by value because the loops hold references into them across the awaits.
// Files are copied one at a time, and a failed one is logged without stopping the rest.
engine::Routine QexAssetProcedure::AppPackagesCopy(
    std::vector<std::pair<std::string, std::vector<std::string>>> groupDict) {
  for (const auto& [group, files] : groupDict) {
    if (group == assets::BundleDefine::FIRST_PKG_NAME) continue;
    if (!IsSafePathComponent(group)) {
      GLog::Error("[PRODUCE][QexAssetProcedure] AppPackagesCopy error: bad group name " + LoggableName(group));
      continue;
    }
    const std::string folder = core::PathUtility::GetPersistentDataPath(
        assets::BundleDefine::QEX_DIR, group, assets::BundleDefine::DEF_PKG_NAME);
    for (const std::string& file : files) {
      if (!IsSafePathComponent(file)) continue;
      auto request = engine::WebRequest::GetLocalFile(engine::DataFolders::StreamingAssetsPath() + "/qex/" +
                                                      assets::BundleDefine::DEF_PKG_NAME + "/" + file);
      request->SetMaxBodyBytes(engine::AssetPackage::kMaxBundleBytes);
      request->Send();
      co_await request;
      engine::DataFolders::EnsureExists(folder);
      if (request->result() == engine::WebRequestResult::Success) {
        try {
          VersionFileWriter::Write(folder + "/" + file, request->downloadedText());
        } catch (const std::exception& e) {
          GLog::Error(std::string("[PRODUCE][QexAssetProcedure] AppPackagesCopy error: ") + e.what());
        }
      } else {
        GLog::Error("[PRODUCE][QexAssetProcedure] AppPackagesCopy error: " + request->error());
      }
    }
    // Logged after the last file whatever the single results were; failures have their own error
    // lines above.
    GLog::Info("[PRODUCE][QexAssetProcedure] Copy " + group + " to persistent data finish!");
  }
}

void QexAssetProcedure::InstallPackageStarter() {
  KR::MultiPatchManager::PackageStarter starter;
  starter.isStarted = [](const std::string& packageName) {
    const auto& inited = InitPackages();
    return std::find(inited.begin(), inited.end(), packageName) != inited.end();
  };
  // This lambda captures nothing on purpose: captures of a coroutine lambda live in the lambda
  // object, not in the routine's frame, so the data comes in as parameters held by value.
  // `failure` stays unset on success.
  starter.start = [](std::string packageName,
                     std::shared_ptr<std::optional<std::string>> failure) -> engine::Routine {
    std::shared_ptr<engine::AssetPackage> created = engine::PackageSystem::Get().CreatePackage(packageName);
    // Only the offline initialisation runs here. Unlike InitPackage it updates no manifest and
    // marks nothing; marking is offered separately as markStarted.
    engine::Routine init = InitOfflinePlayMode(created);
    co_await std::move(init);
    // For a null package the routine above returned early, and initSuccess may still be true from
    // an earlier package, so the failure is set here before it is read.
    if (!created) {
      SetInitSuccess(false);
      SetErrorMsg("Invalid package name: " + LoggableName(packageName));
    }
    if (!InitSuccess()) *failure = ErrorMsg();
  };
  starter.markStarted = &MarkPackageInited;
  KR::MultiPatchManager::SetPackageStarter(std::move(starter));
}

void QexAssetProcedure::MarkPackageInited(const std::string& packageName) {
  auto& names = State().initPackages;
  if (std::find(names.begin(), names.end(), packageName) == names.end()) {
    names.push_back(packageName);
  }
}

// Hands the keys to every live slot, the asking one included, which its builder then empties. A
// package initialised after this call gets no keys until new ones are stored.
std::pair<std::string, std::string> QexAssetProcedure::GetEncryptionKey() {
  ProcedureState& state = State();
  // A half that has already arrived stays stored, so a later call succeeds once the other half is
  // there.
  if (state.masterKey.empty() || state.ivMasterKey.empty()) {
    GLog::Warning("[PRODUCE][QexAssetProcedure] Key is empty!");
    return {};
  }
  std::pair<std::string, std::string> keys{std::move(state.masterKey), std::move(state.ivMasterKey)};
  // A moved-from string has an unspecified value; clearing both makes the emptiness test above
  // reliable on the next call.
  state.masterKey.clear();
  state.ivMasterKey.clear();
  // Every package initialised so far gets its copy; the asking one takes it right away.
  for (auto& weak : state.keySlots) {
    if (auto slot = weak.lock()) *slot = keys;
  }
  // Drops only the slots whose builders are gone. Live ones stay listed, so a later delivery of
  // keys reaches them as well.
  std::erase_if(state.keySlots, [](const auto& weak) { return weak.expired(); });
  return keys;
}

// Only stores the text; the slots receive it when a decryptor next asks through GetEncryptionKey.
void QexAssetProcedure::SetMasterKey(std::string key) { State().masterKey = std::move(key); }
void QexAssetProcedure::SetIVMasterKey(std::string key) { State().ivMasterKey = std::move(key); }

// Refers to the live list, which can reallocate when a package is marked, so do not keep iterators
// into it across an initialisation.
const std::vector<std::string>& QexAssetProcedure::InitPackages() { return State().initPackages; }
bool QexAssetProcedure::InitSuccess() { return State().initSuccess; }
void QexAssetProcedure::SetInitSuccess(bool value) { State().initSuccess = value; }
const std::string& QexAssetProcedure::ErrorMsg() { return State().errorMsg; }
void QexAssetProcedure::SetErrorMsg(std::string message) { State().errorMsg = std::move(message); }

// Builders made earlier keep their slots but are no longer listed, so they get keys only by asking
// themselves.
void QexAssetProcedure::ResetStaticsForTests() { State() = ProcedureState{}; }

}  // namespace vg::startup
