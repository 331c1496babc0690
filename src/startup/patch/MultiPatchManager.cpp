/*
 * Keeps the catalogue of remote patches, answers which patches are installed, and downloads them
 * in two ways. On-demand downloads go through PatchDownloadAsync, with one shared context per
 * patch name that collects subscribers and is looked up again by each late callback. The start-up
 * hot fix runs in passes: it starts a task per patch, waits for results under a stall watchdog,
 * reports a failure and tries again until none is left. Both ways need Awake to have created the
 * download manager and InitPatchInfo or UpdatePatchInfo to have filled the catalogue, and both
 * share _remoteUrl. A patch counts as installed once UpdatePatchVersion has recorded it.
 */
#include "startup/patch/MultiPatchManager.h"

#include <algorithm>
#include <filesystem>

#include "assets/loader/BundleDefine.h"
#include "core/config/BuiltinConfig.h"
#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/messaging/MessengerType.h"
#include "core/util/PathUtility.h"
#include "core/util/PlatformUtility.h"
#include "core/util/VersionCompare.h"
#include "engine/packages/AssetPackage.h"
#include "engine/packages/PackageSystem.h"
#include "sdk/domains/DomainsMgr.h"
#include "startup/patch/PatchNames.h"
#include "startup/version/LatestVersion.h"
#include "startup/version/VersionInfoMgr.h"

namespace vg::startup::KR {

namespace fs = std::filesystem;
using core::GLog;
using core::Messenger;

namespace {

constexpr const char* kPrefix = "[PATCH] [MultiPatchManager] ";

// The patch and its archive are used as folder and file names.
bool HasSafeNames(const std::string& patchName, const ZipInfo* info, std::string& problem) {
  // PatchFolder appends this name to the bundle folder, so a name with path parts in it would lead
  // the unpacking elsewhere. The rejected text is logged through LoggableName, not raw.
  if (!IsSafePathComponent(patchName)) {
    problem = "Invalid patch name: " + LoggableName(patchName);
    return false;
  }
  // info may be null, which checks the patch name alone; PatchDownloadAsync_Inner does that before
  // it has looked up the catalogue entry and calls again with the entry afterwards. patchName has
  // passed the test above by now, so it goes into the message unchanged.
  if (info != nullptr && !IsSafePathComponent(info->name)) {
    problem = "Invalid archive name of patch " + patchName + ": " + LoggableName(info->name);
    return false;
  }
  return true;
}

// Percent-encodes every byte outside letters, digits and - _ . ~, so a slash in the name cannot
// add a path level. "a b/c" becomes "a%20b%2Fc": the space is 0x20, giving digits 2 and 0, and the
// slash is 0x2F, giving 2 and F.
std::string EscapeUrlPathSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned char because c >> 4 is used as an index: byte 0xE4 must give 14, where a
  // signed char would give a negative number.
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

// Callbacks of one kind; an entry with a key is replaced by a later one with the same key.
struct MultiPatchManager::Subscribers {
  template <class F>
  struct List {
    std::vector<std::pair<const void*, F>> entries;
    void Add(F f, const void* key) {
      // Empty functions are not stored, so the loops over entries can call each one without
      // testing it.
      if (!f) return;
      if (key != nullptr) {
        // The old entry is erased and the new one appended, so re-adding moves a subscriber to the
        // end: keys A, B followed by A again are called as B, A. Entries with a null key are never
        // replaced and simply add up.
        std::erase_if(entries, [key](const auto& e) { return e.first == key; });
      }
      entries.emplace_back(key, std::move(f));
    }
  };
};

// State of one on-demand download attempt. Its identity is the pointer: a restart creates a new
// context under the same patch name, and IsStored tells the two apart.
struct MultiPatchManager::PatchDownloadContext {
  Subscribers::List<PatchProgressCallback> OnDownloadProgress;
  Subscribers::List<PatchSuccessCallback> SuccessCallback;
  Subscribers::List<PatchDownloadErrorAction> ErrorCallback;
  // A cancelled context stays in _patchDownloadContext with this flag set. GetPatchStatus then
  // reports the patch as Paused, and the next PatchDownloadAsync replaces the context.
  bool IsCancled = false;
  // Last reported fraction of the download; GetPatchStatus hands it out only for a cancelled
  // context.
  float Progress = 0.0f;
  engine::RoutineHandle DownloadCoroutine;
  bool IsSuccess = false;
};

void MultiPatchManager::Awake() {
  BriselSingleton::Awake();
  // The base call comes first, then a component that did not become the instance leaves, so only
  // the instance adds a download manager.
  if (Instance() != this) return;
  _patchDownloadMgr = node()->AddComponent<PatchDownloadManager>();
}

MultiPatchManager::PackageStarter& MultiPatchManager::Starter() {
  // Created on first use, so SetPackageStarter does not depend on the initialization order of
  // other statics. Until it is called the functions in it are empty, which UpdateManifest tests
  // through isStarted.
  static PackageStarter starter;
  return starter;
}

void MultiPatchManager::SetPackageStarter(PackageStarter starter) { Starter() = std::move(starter); }

std::string MultiPatchManager::PatchFolder(std::string_view patchName) {
  return engine::PackageSystem::BundleFolder() + "/" + std::string(patchName);
}

std::string MultiPatchManager::LatestResVersion() { return LatestVersion::ResVersion(); }

std::string MultiPatchManager::LatestAppVersion() { return LatestVersion::AppVersion(); }

engine::Routine MultiPatchManager::InitPatchInfo(std::optional<std::vector<std::string>> urls,
                                                 std::optional<ZipCatalogue> zipInfo) {
  // The catalogue is replaced as a whole: without zipInfo it ends up empty. Missing urls, by
  // contrast, leave the business URLs as they are.
  _remotePatchInfoDict.clear();
  if (zipInfo) {
    for (auto& [name, info] : *zipInfo) _remotePatchInfoDict.insert_or_assign(name, info);
  }
  if (urls) sdk::DomainsMgr::Instance().SetBusinessUrls(sdk::DomainService::ClientCdn, *urls);
  co_await engine::NextFrame{};
}

void MultiPatchManager::UpdatePatchInfo(const std::optional<std::vector<std::string>>& urls,
                                        const std::optional<ZipCatalogue>& zipInfo) {
  if (urls) sdk::DomainsMgr::Instance().SetBusinessUrls(sdk::DomainService::ClientCdn, *urls);
  if (!zipInfo) return;
  // try_emplace keeps entries that are already known: if a patch is listed with size 100 and
  // arrives here with size 200, it stays at 100. Only InitPatchInfo replaces an entry.
  for (const auto& [name, info] : *zipInfo) _remotePatchInfoDict.try_emplace(name, info);
}

bool MultiPatchManager::NeedRequestRemoteInfo(std::string_view patchName) const {
  return !_remotePatchInfoDict.contains(patchName);
}

bool MultiPatchManager::TryGetRemotePatchInfo(std::string_view patchName, ZipInfo& zipInfo) const {
  auto found = _remotePatchInfoDict.find(patchName);
  if (found == _remotePatchInfoDict.end()) {
    // On a miss the output is reset, so a caller that reuses one ZipInfo does not go on with the
    // values of the previous patch.
    zipInfo = ZipInfo{};
    return false;
  }
  zipInfo = found->second;
  return true;
}

// Returns a copy, so a caller can loop over it while UpdatePatchVersion or ClearPatch changes the
// record.
MultiPatchManager::VersionMap MultiPatchManager::GetLocalPkgVersionMapSafe() {
  VersionMap map;
  if (const ResVersionInfo* record = VersionInfoMgr::ResVersionInfo()) {
    for (const auto& [name, version] : record->PkgVersionMap) map.emplace(name, version);
    return map;
  }
  // The installed versions are loaded once, by the asset-package procedure; until then nothing
  // counts as installed. The file is not read here: this runs on every gated asset load.
  GLog::Error(std::string(kPrefix) + "Local pkg version not loaded yet, treat as empty.");
  return map;
}

bool MultiPatchManager::IsPatchVersionPrepared(std::int64_t remoteSize, std::string_view localVersion,
                                               std::string_view latestVersion) {
  // A size of 0 or less means there is nothing to fetch, and the versions are then not compared at
  // all.
  return remoteSize <= 0 || core::VersionCompare::EqualWhenLengthsDiffer(localVersion, latestVersion) >= 0;
}

// The order of the tests decides the answer. The first patch counts as prepared at all times, and
// so does every patch until _updateFinished is set. After that a patch missing from the installed
// versions is not prepared, even if its catalogue size is 0; only an installed one goes on to the
// size and version tests.
bool MultiPatchManager::IsPatchPrepared(std::string_view patchName) const {
  if (patchName == FIRST_PATCH_NAME) return true;
  if (!_updateFinished) return true;
  const VersionMap local = GetLocalPkgVersionMapSafe();
  auto installed = local.find(patchName);
  if (installed == local.end()) return false;
  const std::string latest = LatestResVersion();
  auto remote = _remotePatchInfoDict.find(patchName);
  if (remote == _remotePatchInfoDict.end() || remote->second.size <= 0) {
    // Two cases meet here. A catalogue entry with size 0 or less has nothing to download, so the
    // patch is prepared whatever its version; a patch without an entry is judged by its installed
    // version alone.
    return remote != _remotePatchInfoDict.end() || core::VersionCompare::EqualWhenLengthsDiffer(installed->second, latest) >= 0;
  }
  return core::VersionCompare::EqualWhenLengthsDiffer(installed->second, latest) >= 0;
}

bool MultiPatchManager::IsPatchDownloading(std::string_view patchName) const {
  return _patchDownloadContext.contains(patchName);
}

MultiPatchManager::PatchStatusInfo MultiPatchManager::GetPatchStatus(std::string_view patchName) const {
  const std::string name(patchName);
  // A context outranks whatever is installed or on disk, since it describes a download that is
  // running or was cancelled in this session.
  if (auto context = _patchDownloadContext.find(patchName); context != _patchDownloadContext.end()) {
    const PatchDownloadContext& c = *context->second;
    const EPatchStatus status = c.IsSuccess ? EPatchStatus::Downloaded
                                : c.IsCancled ? EPatchStatus::Paused
                                              : EPatchStatus::Downloading;
    return {name, status, c.IsCancled ? c.Progress : 0.0f, 0};
  }
  const VersionMap local = GetLocalPkgVersionMapSafe();
  auto remote = _remotePatchInfoDict.find(patchName);
  auto installed = local.find(patchName);
  if (installed == local.end()) {
    // The last field is the size still to fetch, so it is filled for a patch that is not installed
    // and stays 0 if the catalogue does not know it.
    return {name, EPatchStatus::NotDownloaded, 0.0f, remote == _remotePatchInfoDict.end() ? 0 : remote->second.size};
  }
  const std::string latest = LatestResVersion();
  // An empty latest version proves nothing, so the patch is not called Downloaded on its strength;
  // the catalogue entry below decides instead.
  if (!latest.empty() && core::VersionCompare::EqualWhenLengthsDiffer(installed->second, latest) >= 0) {
    return {name, EPatchStatus::Downloaded, 0.0f, 0};
  }
  if (remote != _remotePatchInfoDict.end()) {
    const ZipInfo& info = remote->second;
    const EPatchStatus candidate = info.size > 0 && core::VersionCompare::EqualWhenLengthsDiffer(installed->second, latest) < 0
                                       ? EPatchStatus::NotDownloaded
                                       : EPatchStatus::Downloaded;
    // The name is checked before it is joined into a path, and the size test also keeps the
    // division below from dividing by zero.
    if (info.size > 0 && IsSafePathComponent(info.name)) {
      const fs::path archive = core::PathUtility::GetPersistentDataPath(kLoadTempFolder, info.name);
      std::error_code ec;
      // An archive left in the temporary folder counts as a paused download, although no context
      // exists for it.
      if (fs::is_regular_file(archive, ec)) {
        const auto length = fs::file_size(archive, ec);
        // The fraction on disk, for example 25 of 100 bytes gives 0.25. Without the cast to double
        // this would be an integer division and give 0. If the size cannot be read, the progress
        // is 0.
        const float progress = ec ? 0.0f : static_cast<float>(static_cast<double>(length) / info.size);
        return {name, EPatchStatus::Paused, progress, 0};
      }
    }
    return {name, candidate, 0.0f, info.size};
  }
  return {name, EPatchStatus::Unknown, 0.0f, 0};
}

std::vector<std::string> MultiPatchManager::GetHotfixPatchList() const {
  std::vector<std::string> list;
  const std::string latest = LatestResVersion();
  for (const auto& [name, version] : GetLocalPkgVersionMapSafe()) {
    // Only the start-up patch can pass, so the list holds one name at most, and none if that patch
    // is not recorded as installed.
    if (name != FIRST_PATCH_NAME) continue;
    auto remote = _remotePatchInfoDict.find(name);
    // Size 0 is let through on purpose of the caller's loop: HotfixPatchDownloadInternal then only
    // records the new version, without a download.
    if (remote == _remotePatchInfoDict.end() || remote->second.size < 0) continue;
    if (core::VersionCompare::EqualWhenLengthsDiffer(latest, version) != 1) continue;
    list.push_back(name);
  }
  return list;
}

// A failure to save is logged and goes no further, so the success callbacks of an on-demand
// download and the rest of the hot fix still run after it.
void MultiPatchManager::UpdatePatchVersion(const std::string& patchName) {
  const std::string latest = LatestResVersion();
  try {
    VersionInfoMgr::UpdateVersion(LatestAppVersion(), patchName, latest);
  } catch (const std::exception& e) {
    GLog::Error(std::string(kPrefix) + "Save patch version of " + patchName + " failed: " + e.what());
  }
  GLog::Debug(std::string(kPrefix) + "Updated patch version for patch " + patchName + " to res_ver " + latest);
}

// Joins channel, lower-case platform, app version, resource version and archive under the base
// URL. With channel 3, platform "Android", versions 1.2.0 and 45 and archive "a b.zip" the part
// after the base is "/uploads/diff/3/android/1.2.0/45/a%20b.zip".
std::string MultiPatchManager::BuildPatchUrl(std::string_view baseUrl, std::string_view archiveName) const {
  std::string platform = core::PlatformUtility::GetPlatformName();
  std::transform(platform.begin(), platform.end(), platform.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The archive name comes from outside: escaped as one path segment.
  return std::string(baseUrl) + "/uploads/diff/" + std::to_string(core::BuiltinConfig::Instance().Channel()) + "/" +
         platform + "/" + LatestAppVersion() + "/" + LatestResVersion() + "/" + EscapeUrlPathSegment(archiveName);
}

PatchDownloadConfig MultiPatchManager::BuildPatchDownloadConfig(const std::string& patchName,
                                                                const std::string& remoteMD5,
                                                                std::int64_t remoteSize) {
  PatchDownloadConfig config;
  // The on-demand callbacks get this tag back and use it as the key of _patchDownloadContext, so
  // it has to be the plain patch name. The limits below apply to on-demand and hot fix downloads
  // alike.
  config.Tag = patchName;
  config.RequestTimeout = 15;
  config.ReadTimeout = 15;
  config.SilenceRetryCount = 3;
  config.SilenceRetryInterval = 0;
  config.ReadBufferSize = 0;
  config.RemoteFileSize = remoteSize;
  config.RemoteFileMD5 = remoteMD5;
  return config;
}

// ---- On-demand downloads -------------------------------------------------------------------

bool MultiPatchManager::IsStored(const std::string& patchName, const ContextPtr& context) const {
  // Compares the pointer, not just the name. After a cancel and a restart the name leads to the
  // new context, so late callbacks of the old attempt find they are no longer stored.
  auto found = _patchDownloadContext.find(patchName);
  return found != _patchDownloadContext.end() && found->second == context;
}

void MultiPatchManager::RemoveContext(const std::string& patchName, const ContextPtr& context) {
  // An old attempt that ends late must not erase the context of the attempt that replaced it.
  // Callers remove the context before they run callbacks, so a callback can start the patch again
  // and gets a fresh context.
  if (IsStored(patchName, context)) _patchDownloadContext.erase(patchName);
}

void MultiPatchManager::CallError(const ContextPtr& context, const std::string& patchName, EPatchDownloadStep step,
                                  int code, const std::string& message) {
  // Copied: a callback may start a new download of the patch.
  const auto callbacks = context->ErrorCallback.entries;
  for (const auto& [key, callback] : callbacks) callback(patchName, step, code, message);
}

void MultiPatchManager::PatchDownloadAsync(const std::string& patchName, PatchProgressCallback progressCallback,
                                           PatchSuccessCallback successCallback,
                                           PatchDownloadErrorAction errorCallback, const void* subscriber) {
  auto found = _patchDownloadContext.find(patchName);
  // Starts a download if none is known or the known one was cancelled; otherwise the callbacks
  // join the running one further down and no second download begins.
  if (found == _patchDownloadContext.end() || found->second->IsCancled) {
    auto context = std::make_shared<PatchDownloadContext>();
    context->OnDownloadProgress.Add(std::move(progressCallback), subscriber);
    context->SuccessCallback.Add(std::move(successCallback), subscriber);
    context->ErrorCallback.Add(std::move(errorCallback), subscriber);
    // Stored before the routine starts, because PatchDownloadAsync_Inner gives up at once if its
    // context is not the stored one.
    _patchDownloadContext.insert_or_assign(patchName, context);
    context->DownloadCoroutine = StartRoutine(PatchDownloadAsync_Inner(patchName, context));
    return;
  }
  GLog::Warning(std::string(kPrefix) + "PatchDownload already downloading patch:" + patchName);
  PatchDownloadContext& context = *found->second;
  context.OnDownloadProgress.Add(std::move(progressCallback), subscriber);
  context.SuccessCallback.Add(std::move(successCallback), subscriber);
  context.ErrorCallback.Add(std::move(errorCallback), subscriber);
}

// Takes its arguments by value: the coroutine keeps its own copies and does not depend on the
// caller's strings or pointer.
engine::Routine MultiPatchManager::PatchDownloadAsync_Inner(std::string patchName, ContextPtr context) {
  if (context->IsCancled || !IsStored(patchName, context)) co_return;
  std::string problem;
  if (!HasSafeNames(patchName, nullptr, problem)) {
    GLog::Error(std::string(kPrefix) + problem);
    RemoveContext(patchName, context);
    CallError(context, patchName, EPatchDownloadStep::Download, -1, problem);
    co_return;
  }
  if (IsPatchPrepared(patchName)) {
    GLog::Debug(std::string(kPrefix) + "Patch " + patchName + " is already prepared, no need to download. ");
    // Success is reported without any transfer. As on the other exits, the context is removed
    // before the callbacks run.
    context->IsSuccess = true;
    RemoveContext(patchName, context);
    const auto callbacks = context->SuccessCallback.entries;
    for (const auto& [key, callback] : callbacks) callback(patchName);
    co_return;
  }
  auto remote = _remotePatchInfoDict.find(patchName);
  if (remote == _remotePatchInfoDict.end()) {
    GLog::ErrorFormat(std::string(kPrefix) +
                          "Patch package {0} don't exist in remote server, please check configuration! Known "
                          "remote patches: {1}",
                      patchName, _remotePatchInfoDict.size());
    RemoveContext(patchName, context);
    CallError(context, patchName, EPatchDownloadStep::Download, -1, "Patch package don't exist in remote server.");
    co_return;
  }
  // Second check, now with the archive name, which becomes part of the save path.
  if (!HasSafeNames(patchName, &remote->second, problem)) {
    GLog::Error(std::string(kPrefix) + problem);
    RemoveContext(patchName, context);
    CallError(context, patchName, EPatchDownloadStep::Download, -1, problem);
    co_return;
  }
  GLog::Debug(std::string(kPrefix) + "Start download patch " + patchName + " ...");
  // The chosen URL is kept for later downloads and asked for again only after a failed download
  // has reset it or if it came back empty.
  if (!_remoteUrl || _remoteUrl->empty()) _remoteUrl = sdk::DomainsMgr::Instance().GetUrl(sdk::DomainService::ClientCdn);
  PatchDownload(BuildPatchUrl(_remoteUrl.value_or(""), remote->second.name), patchName, context);
}

void MultiPatchManager::PatchDownload(const std::string& url, const std::string& patchName,
                                      const ContextPtr& context) {
  if (!IsStored(patchName, context) || context->IsCancled) return;
  // Copied, because InitPatchInfo may clear the catalogue while the download is running. The entry
  // is expected to exist: PatchDownloadAsync_Inner has just found it.
  const ZipInfo info = _remotePatchInfoDict.at(patchName);
  const std::string savePath = core::PathUtility::GetPersistentDataPath(kLoadTempFolder, info.name);
  const std::string unpackDir = PatchFolder(patchName);
  engine::Ref<MultiPatchManager> self(this);
  // Gate for the callbacks below. It yields the manager only if that still exists, this context is
  // still the stored one and it was not cancelled; otherwise null, and a late report is dropped.
  auto live = [self, patchName, context]() -> MultiPatchManager* {
    MultiPatchManager* manager = self.Get();
    return manager != nullptr && manager->IsStored(patchName, context) && !context->IsCancled ? manager : nullptr;
  };

  PatchDownloadCallback callbacks;
  callbacks.OnDownloadProgress = [live, context](const std::string& tag, DownloadProgressInfo progress) {
    if (live() == nullptr) return;
    const auto subscribers = context->OnDownloadProgress.entries;
    for (const auto& [key, callback] : subscribers) callback(tag, progress);
    // The guard covers a total that is not known yet. With 30 of 120 bytes the value is 0.25,
    // which GetPatchStatus shows if the download is cancelled afterwards.
    context->Progress = progress.TotalBytes > 0
                            ? static_cast<float>(static_cast<double>(progress.DownloadedBytes) / progress.TotalBytes)
                            : 0.0f;
  };
  callbacks.OnDownloadFinished = [live, context](const std::string& tag, std::shared_ptr<DownloadResult2> result) {
    MultiPatchManager* manager = live();
    // A successful transfer ends nothing here: the context stays stored until verification fails
    // or the unzip callback comes.
    if (manager == nullptr || (result && result->Success())) return;
    manager->RemoveContext(tag, context);
    CallError(context, tag, EPatchDownloadStep::Download, result ? result->ErrorCode : -1,
              result ? result->ErrorMsg() : std::string("download failed"));
    // The domain is marked as failed and the cached URL dropped, so a later download asks
    // DomainsMgr for one again.
    if (manager->_remoteUrl) sdk::DomainsMgr::Instance().MarkFail(sdk::DomainService::ClientCdn, *manager->_remoteUrl);
    manager->_remoteUrl.reset();
  };
  callbacks.VerifyCallback = [live, context](const std::string& tag, EVerifyResult result) {
    MultiPatchManager* manager = live();
    // Success waits for the unzip step. A mismatch ends the attempt, but unlike a failed transfer
    // it leaves _remoteUrl alone and does not mark the domain.
    if (manager == nullptr || result == EVerifyResult::Success) return;
    manager->RemoveContext(tag, context);
    CallError(context, tag, EPatchDownloadStep::Verify, 0, EVerifyResultName(result));
  };
  callbacks.UnzipCallback = [live, context](const std::string& tag, bool success) {
    MultiPatchManager* manager = live();
    if (manager == nullptr) return;
    context->IsSuccess = success;
    manager->RemoveContext(tag, context);
    if (success) {
      // The version is recorded before the subscribers hear of the success, so a callback that
      // asks IsPatchPrepared already meets the new version.
      manager->UpdatePatchVersion(tag);
      const auto subscribers = context->SuccessCallback.entries;
      for (const auto& [key, callback] : subscribers) callback(tag);
    } else {
      CallError(context, tag, EPatchDownloadStep::Unpack, 0, "Unzip failed.");
    }
  };
  context->DownloadCoroutine = StartRoutine(_patchDownloadMgr->DownloadPatch(
      patchName, url, savePath, unpackDir, BuildPatchDownloadConfig(patchName, info.hash, info.size),
      std::move(callbacks), false));
}

void MultiPatchManager::CancelPatchDownload_Inner(const std::string& patchName) {
  auto found = _patchDownloadContext.find(patchName);
  // A second cancel does nothing, so the error callbacks hear of it once.
  if (found == _patchDownloadContext.end() || found->second->IsCancled) return;
  ContextPtr context = found->second;
  context->OnDownloadProgress.entries.clear();
  // Moved out before the lists are emptied: the error subscribers are the ones told about the
  // cancel, while progress and success subscribers just hear nothing more.
  const auto errorCallbacks = std::move(context->ErrorCallback.entries);
  // Set before CancelDownloadPatch, so that reports triggered by the stop fail the live() test and
  // do not reach anyone a second time.
  context->IsCancled = true;
  context->SuccessCallback.entries.clear();
  context->ErrorCallback.entries.clear();
  if (_patchDownloadMgr != nullptr) _patchDownloadMgr->CancelDownloadPatch(patchName);
  for (const auto& [key, callback] : errorCallbacks) {
    // Caught per callback, so one that throws does not keep the others from being told.
    try {
      callback(patchName, EPatchDownloadStep::Download, PATCH_DOWNLOAD_CANCELED_ERROR_CODE, "Canceled");
    } catch (const std::exception& e) {
      GLog::ErrorFormat(std::string(kPrefix) + "Patch {0} canceled callback exception: {1}", patchName,
                        std::string_view(e.what()));
    }
  }
}

// Silences the subscribers without stopping the download. It may be called from within a callback,
// because the notifying loops walk copies of the lists. Later calls of PatchDownloadAsync can
// subscribe to the same download again.
void MultiPatchManager::ClearPatchDownloadCallback(const std::string& patchName) {
  auto found = _patchDownloadContext.find(patchName);
  if (found == _patchDownloadContext.end()) return;
  found->second->OnDownloadProgress.entries.clear();
  found->second->SuccessCallback.entries.clear();
  found->second->ErrorCallback.entries.clear();
}

void MultiPatchManager::ClearPatch(const std::string& patchName) {
  if (patchName == FIRST_PATCH_NAME) return;
  // Has to stand before PatchFolder and remove_all: the name is about to choose a folder that is
  // deleted with everything in it.
  if (!IsSafePathComponent(patchName)) {
    GLog::Error(std::string(kPrefix) + "Invalid patch name, skip delete: " + LoggableName(patchName));
    return;
  }
  if (!GetLocalPkgVersionMapSafe().contains(patchName)) return;
  const fs::path folder = PatchFolder(patchName);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    GLog::Error(std::string(kPrefix) + "Patch package " + patchName + " directory don't exist, skip delete!");
    return;
  }
  fs::remove_all(folder, ec);
  if (ec) {
    GLog::Error(std::string(kPrefix) + "Delete patch package " + patchName + " failed: " + ec.message());
    // Leaves the version record in place, so the patch still passes the installed test above and
    // the deletion can be tried again.
    return;
  }
  VersionInfoMgr::ClearPkgVersion(patchName);
}

// ---- The start-up hot fix --------------------------------------------------------------------

engine::Routine MultiPatchManager::HotfixDownload(std::function<void(DownloadProgressInfo)> progressCallback,
                                                  PatchDownloadErrorFunc errorFuncCallback) {
  engine::Routine inner = HotfixPatchDownloadInternal(std::move(progressCallback), std::move(errorFuncCallback));
  co_await std::move(inner);
}

// Awaits the routine the caller's error function returns, so the retry that follows starts only
// once that routine has ended. name and message are references held across a suspension: the
// awaiting coroutine must keep them alive until this one is done.
engine::Routine MultiPatchManager::RunErrorFunc(const std::string& name, EPatchDownloadStep step, int code,
                                                const std::string& message) {
  if (!_hotfixErrorFuncCallback) co_return;
  engine::Routine routine = _hotfixErrorFuncCallback(name, step, code, message);
  co_await std::move(routine);
}

std::vector<std::string> MultiPatchManager::MissingHotfixPatches(const std::vector<std::string>& patchList) const {
  std::vector<std::string> missing;
  for (const std::string& name : patchList) {
    auto remote = _remotePatchInfoDict.find(name);
    // Patches of size 0 are left out since they get no task and therefore never a result.
    if (remote != _remotePatchInfoDict.end() && remote->second.size > 0 && !_hotfixResultDict.contains(name)) {
      missing.push_back(name);
    }
  }
  return missing;
}

namespace {
// Comma only between names: "a" and "b" give "a,b", and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ",") + name;
  return out;
}
}  // namespace

engine::Routine MultiPatchManager::HotfixPatchDownloadInternal(std::function<void(DownloadProgressInfo)> progressCallback,
                                                               PatchDownloadErrorFunc errorFuncCallback) {
  _hotfixProgressCallback = std::move(progressCallback);
  _hotfixErrorFuncCallback = std::move(errorFuncCallback);
  // Taken once for all passes, so a retry works on the same patches.
  const std::vector<std::string> patchList = GetHotfixPatchList();
  for (;;) {
    _isInHoftfixDownloading = true;
    // Each pass has its own number. A task remembers the number it started with and may store its
    // result only while that is still current.
    ++_hotfixPass;
    std::size_t patchCount = 0;
    _remoteUrl = sdk::DomainsMgr::Instance().GetUrl(sdk::DomainService::ClientCdn);
    for (const std::string& name : patchList) {
      auto remote = _remotePatchInfoDict.find(name);
      if (remote == _remotePatchInfoDict.end()) {
        GLog::Info(std::string(kPrefix) + "Patch " + name + " don't exist in remote!");
        continue;
      }
      if (remote->second.size == 0) {
        UpdatePatchVersion(name);
        continue;
      }
      // Counted before the test for an earlier success, because that result is still in
      // _hotfixResultDict and the wait below compares the dictionary's size with this count.
      ++patchCount;
      if (auto done = _hotfixResultDict.find(name); done != _hotfixResultDict.end() && done->second->Success) {
        GLog::Info(std::string(kPrefix) + "Patch " + name + " already download finished.");
        continue;
      }
      const std::string url = BuildPatchUrl(_remoteUrl.value_or(""), remote->second.name);
      if (VersionInfo* latest = LatestVersion::Info()) latest->hotfix_url = url;
      Messenger::Broadcast<std::string, std::string>(core::MessengerType::ON_DOWNLOAD_ZIP, "download_zip_start", name);
      StartRoutine(HotfixPatchDownloadInternal(url, name));
    }

    int stallSeconds = 0;
    int elapsedSeconds = 0;
    std::int64_t lastDownloadedBytes = GetHotfixDownloadedBytes();
    // With nothing to download both sides are 0 and the wait is skipped.
    while (_hotfixResultDict.size() != patchCount) {
      co_await engine::WaitForSeconds{1.0f};
      ++stallSeconds;
      ++elapsedSeconds;
      const std::int64_t bytes = GetHotfixDownloadedBytes();
      // Any change in the byte count resets the stall counter, while elapsedSeconds keeps running
      // and only times the log line. The limit is therefore on silence, not on the length of the
      // whole download.
      if (bytes != lastDownloadedBytes) {
        lastDownloadedBytes = bytes;
        stallSeconds = 0;
      } else if (stallSeconds >= kStallWatchdogSeconds) {
        const std::vector<std::string> missing = MissingHotfixPatches(patchList);
        GLog::ErrorFormat(std::string(kPrefix) + "Hotfix download watchdog stall timeout after {0}s no progress, " +
                              "finished {1}/{2}, missing: {3}",
                          kStallWatchdogSeconds, _hotfixResultDict.size(), patchCount, Joined(missing));
        for (const std::string& name : missing) {
          _patchDownloadMgr->CancelDownloadPatch(name);
          // The watchdog files a failure for each patch without a result. The pass then ends like
          // one with a failed download: it is reported, the domain is marked and the patch is
          // tried again.
          auto result = std::make_shared<PatchDownloadResult>();
          result->PatchName = name;
          result->ErrorStep = EPatchDownloadStep::Download;
          result->ErrorCode = -2;
          result->ErrorMsg = "hotfix download watchdog stall timeout";
          _hotfixResultDict[name] = std::move(result);
        }
        break;
      }
      if (elapsedSeconds % 10 == 0) {
        GLog::InfoFormat(std::string(kPrefix) + "Hotfix download waiting, finished {0}/{1}, " +
                             "downloaded: {2}, stall: {3}s, missing: {4}",
                         _hotfixResultDict.size(), patchCount, bytes, stallSeconds,
                         Joined(MissingHotfixPatches(patchList)));
      }
    }

    _isInHoftfixDownloading = false;
    // Results that come in from now on (tasks the watchdog stopped) belong to no pass.
    ++_hotfixPass;
    std::shared_ptr<PatchDownloadResult> failedResult;
    std::vector<std::string> markRemoveList;
    for (const auto& [name, result] : _hotfixResultDict) {
      if (result->Success) continue;
      markRemoveList.push_back(name);
      // The last failure found is the one reported, so a pass makes one report however many
      // patches failed; all failed names are collected for the retry.
      failedResult = result;
    }
    // The only way out of the retry loop: no result of this pass is a failure.
    if (!failedResult) break;
    engine::Routine report = RunErrorFunc(failedResult->PatchName, failedResult->ErrorStep, failedResult->ErrorCode,
                                          failedResult->ErrorMsg);
    co_await std::move(report);
    // Failed entries have to go, or the next pass would count them as finished and wait for
    // nothing. Successful ones stay, and their patches are skipped.
    for (const std::string& name : markRemoveList) _hotfixResultDict.erase(name);
    if (failedResult->ErrorStep == EPatchDownloadStep::Download && _remoteUrl) {
      sdk::DomainsMgr::Instance().MarkFail(sdk::DomainService::ClientCdn, *_remoteUrl);
    }
    // Keeps an error function that returns at once from driving pass after pass within one frame.
    co_await engine::NextFrame{};
  }

  // Every patch is in: bring the packages of the start-up patch up to date, record the versions.
  std::vector<std::string> finished;
  // The names are copied so that no map iterator is held across the co_await below.
  for (const auto& [name, result] : _hotfixResultDict) finished.push_back(name);
  for (const std::string& name : finished) {
    if (name == FIRST_PATCH_NAME) {
      engine::Routine update = UpdateFirstPackage(name);
      co_await std::move(update);
    }
    // Recorded only after the packages are up to date. If the program ends before this, the old
    // version is still on record and the next start picks the patch again.
    UpdatePatchVersion(name);
    Messenger::Broadcast<std::string, std::string>(core::MessengerType::ON_DOWNLOAD_ZIP, "download_zip_end", name);
  }
  if (_remoteUrl) sdk::DomainsMgr::Instance().MarkSuccess(sdk::DomainService::ClientCdn, *_remoteUrl);
}

engine::Routine MultiPatchManager::HotfixPatchDownloadInternal(std::string url, std::string patchName) {
  // Remembered before the download suspends; by the time it resumes the watchdog may have ended
  // the pass.
  const int pass = _hotfixPass;
  std::shared_ptr<PatchDownloadResult> result;
  auto remote = _remotePatchInfoDict.find(patchName);
  std::string problem;
  if (remote == _remotePatchInfoDict.end() || !HasSafeNames(patchName, &remote->second, problem)) {
    GLog::Error(std::string(kPrefix) + (problem.empty() ? "Patch " + patchName + " left the catalogue" : problem));
    result = std::make_shared<PatchDownloadResult>();
    result->PatchName = patchName;
    result->ErrorCode = -1;
    result->ErrorMsg = problem.empty() ? "Patch package don't exist in remote server." : problem;
  } else {
    // A copy, because the iterator may not survive a catalogue change during the download.
    const ZipInfo info = remote->second;
    const std::string savePath = core::PathUtility::GetPersistentDataPath(kLoadTempFolder, info.name);
    const std::string unpackDir = PatchFolder(patchName);
    engine::Ref<MultiPatchManager> self(this);
    PatchDownloadCallback callbacks;
    callbacks.OnDownloadProgress = [self](const std::string& tag, DownloadProgressInfo progress) {
      if (MultiPatchManager* manager = self.Get()) manager->OnHotfixDownloadProgress(tag, progress);
    };
    engine::Routine task = _patchDownloadMgr->DownloadPatch(patchName, url, savePath, unpackDir,
                                                            BuildPatchDownloadConfig(patchName, info.hash, info.size),
                                                            std::move(callbacks), true);
    co_await std::move(task);
    // The outcome is fetched here by patch name after the task has ended; only progress comes
    // through a callback.
    result = _patchDownloadMgr->GetResult(patchName);
    if (!result) {
      GLog::Error(std::string(kPrefix) + "HotfixDownloadInternal get null result for patch:" + patchName +
                  ", register failure result.");
      // A missing result is turned into a failure. Without an entry the waiting loop would sit
      // there until the watchdog's limit.
      result = std::make_shared<PatchDownloadResult>();
      result->PatchName = patchName;
      result->ErrorCode = -1;
      result->ErrorMsg = "download finished but result missing";
    }
  }
  // A task of an earlier pass (stopped by the watchdog) reports to nobody.
  if (pass != _hotfixPass || !_hotfixResultDict.try_emplace(patchName, result).second) {
    GLog::Error(std::string(kPrefix) + "HotfixDownloadInternal add result failure for patch:" + patchName);
  }
}

engine::Routine MultiPatchManager::UpdateFirstPackage(std::string patchName) {
  // The subfolders of the patch folder name the packages. They are collected first, so no
  // directory iterator stays open across the awaits; a folder that cannot be read ends the listing
  // without throwing.
  std::vector<std::string> packages;
  std::error_code ec;
  const fs::path folder = PatchFolder(patchName);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (it->is_directory(typeEc)) packages.push_back(it->path().filename().string());
  }
  for (const std::string& pkg : packages) {
    // UpdateManifest returns only after it has succeeded, so unused files are cleared with the new
    // manifest in place.
    engine::Routine manifest = UpdateManifest(pkg);
    co_await std::move(manifest);
    engine::Routine clear = ClearCacheBundle(pkg);
    co_await std::move(clear);
  }
}

// Repeats until the manifest update succeeds; there is no limit on attempts. How long a failed
// attempt pauses is up to the error function, which RunErrorFunc awaits.
engine::Routine MultiPatchManager::UpdateManifest(std::string bundlePkgName) {
  for (;;) {
    const PackageStarter& starter = Starter();
    if (starter.isStarted && !starter.isStarted(bundlePkgName)) {
      GLog::Info(std::string(kPrefix) + "Init " + bundlePkgName + " package");
      // Shared with the start routine, which puts its error text here; if it is still empty
      // afterwards, the start went well.
      auto failure = std::make_shared<std::optional<std::string>>();
      engine::Routine init = starter.start(bundlePkgName, failure);
      co_await std::move(init);
      if (*failure) {
        engine::Routine report = RunErrorFunc(bundlePkgName, EPatchDownloadStep::InitPackage, 0, **failure);
        co_await std::move(report);
      }
      starter.markStarted(bundlePkgName);
      VersionInfoMgr::UpdatePackage(bundlePkgName);
    }
    GLog::Info(std::string(kPrefix) + "Update " + bundlePkgName + " package manifest");
    std::shared_ptr<engine::AssetPackage> package = engine::PackageSystem::Get().GetPackage(bundlePkgName);
    // Stands as the error if GetPackage finds nothing; a failed operation overwrites it with its
    // own text.
    std::string error = "package " + LoggableName(bundlePkgName) + " does not exist";
    if (package) {
      std::shared_ptr<engine::AsyncOperation> operation = package->UpdatePackageManifestAsync(LatestResVersion(), 60);
      co_await operation;
      if (operation->Status() == engine::OperationStatus::Succeeded) {
        Messenger::Broadcast<std::string, std::string, std::string, std::string>(
            "ON_UPDATE_FIRST_PKG", "update_mainfest_for_download", bundlePkgName, "success", "");
        GLog::Info(std::string(kPrefix) + "Update " + bundlePkgName + " package manifest succeed!");
        co_return;
      }
      error = operation->Error();
    }
    Messenger::Broadcast<std::string, std::string, std::string, std::string>(
        "ON_UPDATE_FIRST_PKG", "update_mainfest_for_download", bundlePkgName, "error", error);
    GLog::Error(std::string(kPrefix) + "Update " + bundlePkgName + " package manifest failure, " + error);
    engine::Routine report = RunErrorFunc(bundlePkgName, EPatchDownloadStep::UpdateManifest, 0, error);
    co_await std::move(report);
    // A retry waits for the next frame, however quickly the caller answered.
    co_await engine::NextFrame{};
  }
}

// Same pattern as UpdateManifest: it leaves only on success, and each failure is broadcast,
// logged, handed to the error function and followed by a wait for the next frame.
engine::Routine MultiPatchManager::ClearCacheBundle(std::string bundlePkgName) {
  for (;;) {
    std::shared_ptr<engine::AssetPackage> package = engine::PackageSystem::Get().GetPackage(bundlePkgName);
    std::string error = "package " + LoggableName(bundlePkgName) + " does not exist";
    if (package) {
      std::shared_ptr<engine::AsyncOperation> operation = package->ClearUnusedCacheFilesAsync();
      co_await operation;
      if (operation->Status() == engine::OperationStatus::Succeeded) {
        Messenger::Broadcast<std::string, std::string, std::string, std::string>(
            "ON_UPDATE_FIRST_PKG", "clear_unused_bundle", bundlePkgName, "success", "");
        GLog::Info(std::string(kPrefix) + "Clear " + bundlePkgName + " package unused bundle succeed!");
        co_return;
      }
      error = operation->Error();
    }
    Messenger::Broadcast<std::string, std::string, std::string, std::string>(
        "ON_UPDATE_FIRST_PKG", "clear_unused_bundle", bundlePkgName, "error", error);
    GLog::Error(std::string(kPrefix) + "Clear " + bundlePkgName + " package unused bundle failure, " + error);
    engine::Routine report = RunErrorFunc(bundlePkgName, EPatchDownloadStep::ClearBundle, 0, error);
    co_await std::move(report);
    co_await engine::NextFrame{};
  }
}

// ---- Progress --------------------------------------------------------------------------------

void MultiPatchManager::OnHotfixDownloadProgress(const std::string& patchName, DownloadProgressInfo progressInfo) {
  // Only queues the report. The caller's progress function runs later from LateUpdate, at most
  // once per call there, however many reports came in.
  std::lock_guard lock(_progressLock);
  _frameProgressDict[patchName].push(progressInfo);
}

void MultiPatchManager::SummarizeProgress(std::map<std::string, DownloadProgressInfo>& lastProgressDict,
                                          std::map<std::string, std::queue<DownloadProgressInfo>>& frameProgressDict,
                                          std::mutex& lock,
                                          const std::function<void(DownloadProgressInfo)>& progressCallback) {
  // Takes the newest report of each patch and adds up all patches. If A queued 10, 20 and 30 and B
  // nothing since its last 50, A counts as 30, B still as 50, and the sum is 80.
  bool changed = false;
  DownloadProgressInfo sum;
  {
    std::lock_guard guard(lock);
    for (auto& [name, queue] : frameProgressDict) {
      if (queue.empty()) continue;
      while (queue.size() > 1) queue.pop();
      lastProgressDict[name] = queue.front();
      queue.pop();
      changed = true;
    }
    // Without a new report the progress function is not called, so it does not get the same sum
    // again each frame.
    if (!changed) return;
    for (const auto& [name, info] : lastProgressDict) sum = sum + info;
  }
  // Called after the lock is released: a progress function that leads back to
  // OnHotfixDownloadProgress or GetHotfixDownloadedBytes would otherwise block on the same mutex.
  if (progressCallback) progressCallback(sum);
}

std::int64_t MultiPatchManager::GetHotfixDownloadedBytes() {
  std::lock_guard lock(_progressLock);
  std::int64_t total = 0;
  // Reads the totals that SummarizeProgress last stored, not the queued reports. The stall
  // watchdog therefore sees progress only as long as LateUpdate keeps running.
  for (const auto& [name, info] : _lastProgressDict) total += info.DownloadedBytes;
  return total;
}

void MultiPatchManager::LateUpdate() {
  if (_isInHoftfixDownloading) {
    SummarizeProgress(_lastProgressDict, _frameProgressDict, _progressLock, _hotfixProgressCallback);
  }
}

}  // namespace vg::startup::KR
