#pragma once
// The patch catalogue and the patch downloads. A resource patch is a named group of packages that
// ships as one zip on the content CDN and is unpacked into Qex/<patch name>/, one sub-folder per
// package. "firstpkg" is the start-up patch; the others are optional and fetched on demand.
//
//   auto* patches = KR::MultiPatchManager::Instance();
//   co_await patches->InitPatchInfo(reply.zip_url, catalogue);        // after the version reply
//   co_await patches->HotfixDownload(onProgress, onError);           // the start-up hot fix
//   patches->MarkUpdateFinish();                                      // the start-up update is over
//   patches->PatchDownloadAsync("patch_ui", onProgress, onDone, onFailed);   // later, on demand
//
// The catalogue answers the asset loader's patch gate (CataloguePatchGate, installed when the
// start-up registers). Patch names and archive names come from outside: each must be one path
// component, or the patch fails with (Download, -1, "Invalid patch name: ...") and nothing is
// written or deleted for it. Errors travel as (patch, step, code, message).
//
// Main thread only: transfers, checks and unpacking run inside the PatchDownloadManager on its
// own node, whose callbacks arrive on the main thread. Only the hot fix's progress tables are
// locked, so progress may be reported from any thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "core/singleton/BriselSingleton.h"
#include "engine/routine/Routine.h"
#include "startup/patch/PatchDownloadManager.h"
#include "startup/version/VersionRecords.h"

namespace vg::startup::KR {

// Routine-returning error callback: the caller shows a dialog and ends the routine when the
// player has answered; the hot fix goes on after it.
using PatchDownloadErrorFunc =
    std::function<engine::Routine(const std::string& patchName, EPatchDownloadStep step, int errorCode,
                                  const std::string& errorMsg)>;
using PatchDownloadErrorAction =
    std::function<void(const std::string& patchName, EPatchDownloadStep step, int errorCode,
                       const std::string& errorMsg)>;
using PatchProgressCallback = std::function<void(const std::string& patchName, DownloadProgressInfo info)>;
using PatchSuccessCallback = std::function<void(const std::string& patchName)>;

class MultiPatchManager final : public core::BriselSingleton<MultiPatchManager> {
 public:
  // How the hot fix brings up a package of the start-up patch that the start-up has not
  // initialised yet; the asset-package procedure installs it when the start-up registers.
  // Without one, every package counts as initialised.
  struct PackageStarter {
    std::function<bool(const std::string& packageName)> isStarted;
    // Initialises the package; on failure `failure` holds the error text.
    std::function<engine::Routine(std::string packageName, std::shared_ptr<std::optional<std::string>> failure)>
        start;
    std::function<void(const std::string& packageName)> markStarted;
  };
  static void SetPackageStarter(PackageStarter starter);

  static constexpr const char* FIRST_PATCH_NAME = "firstpkg";
  static constexpr int PATCH_DOWNLOAD_CANCELED_ERROR_CODE = -2;
  static constexpr int kStallWatchdogSeconds = 300;
  static constexpr const char* kLoadTempFolder = "loadTemp";

  enum class EPatchStatus : std::int32_t { NotDownloaded = 0, Downloading = 1, Paused = 2, Downloaded = 3, Unknown = 4 };

  struct PatchStatusInfo {
    std::string PatchName;
    EPatchStatus Status = EPatchStatus::Unknown;
    float Progress = 0.0f;
    std::int64_t Size = 0;
    PatchStatusInfo() = default;
    PatchStatusInfo(std::string name, EPatchStatus status, float progress, std::int64_t size)
        : PatchName(std::move(name)), Status(status), Progress(progress), Size(size) {}
  };

  using RemoteTable = std::map<std::string, ZipInfo, std::less<>>;
  using VersionMap = std::map<std::string, std::string, std::less<>>;

  void Awake() override;
  void LateUpdate() override;

  // Replaces the catalogue (a null one: empty) and hands the CDN bases to the domain service;
  // then waits one frame.
  engine::Routine InitPatchInfo(std::optional<std::vector<std::string>> urls, std::optional<ZipCatalogue> zipInfo);
  // Adds the entries the catalogue lacks; present ones stay.
  void UpdatePatchInfo(const std::optional<std::vector<std::string>>& urls, const std::optional<ZipCatalogue>& zipInfo);
  bool NeedRequestRemoteInfo(std::string_view patchName) const;
  bool TryGetRemotePatchInfo(std::string_view patchName, ZipInfo& zipInfo) const;
  const RemoteTable& RemotePatchInfo() const { return _remotePatchInfoDict; }

  bool IsPatchPrepared(std::string_view patchName) const;
  // Qex/<patch name>: where the patch's packages are unpacked.
  static std::string PatchFolder(std::string_view patchName);
  static bool IsPatchVersionPrepared(std::int64_t remoteSize, std::string_view localVersion,
                                     std::string_view latestVersion);
  bool IsPatchDownloading(std::string_view patchName) const;
  PatchStatusInfo GetPatchStatus(std::string_view patchName) const;
  std::vector<std::string> GetHotfixPatchList() const;
  void MarkUpdateFinish() { _updateFinished = true; }
  bool IsUpdateFinished() const { return _updateFinished; }

  // Starts or joins the on-demand download of a patch. A joining call adds its callbacks; a
  // callback given again under the same `subscriber` key replaces the earlier one, so it is
  // still called once (a null key always adds).
  void PatchDownloadAsync(const std::string& patchName, PatchProgressCallback progressCallback,
                          PatchSuccessCallback successCallback, PatchDownloadErrorAction errorCallback,
                          const void* subscriber = nullptr);
  void CancelPatchDownload(const std::string& patchName) { CancelPatchDownload_Inner(patchName); }
  void CancelPatchDownload_Inner(const std::string& patchName);
  void ClearPatchDownloadCallback(const std::string& patchName);
  void ClearPatch(const std::string& patchName);
  void UpdatePatchVersion(const std::string& patchName);
  std::string BuildPatchUrl(std::string_view baseUrl, std::string_view archiveName) const;
  static PatchDownloadConfig BuildPatchDownloadConfig(const std::string& patchName, const std::string& remoteMD5,
                                                      std::int64_t remoteSize);
  // The installed version of each patch, from the loaded record; empty before it is loaded.
  static VersionMap GetLocalPkgVersionMapSafe();

  // The start-up hot fix: downloads every patch of the hot-fix list, retrying with the next CDN
  // base after each reported failure, until all are installed. `errorFuncCallback` must be set.
  engine::Routine HotfixDownload(std::function<void(DownloadProgressInfo)> progressCallback,
                                 PatchDownloadErrorFunc errorFuncCallback);
  void OnHotfixDownloadProgress(const std::string& patchName, DownloadProgressInfo progressInfo);
  static void SummarizeProgress(std::map<std::string, DownloadProgressInfo>& lastProgressDict,
                                std::map<std::string, std::queue<DownloadProgressInfo>>& frameProgressDict,
                                std::mutex& lock, const std::function<void(DownloadProgressInfo)>& progressCallback);
  std::int64_t GetHotfixDownloadedBytes();
  bool IsInHotfixDownloading() const { return _isInHoftfixDownloading; }

  PatchDownloadManager* Runner() const { return _patchDownloadMgr; }

 private:
  struct Subscribers;
  struct PatchDownloadContext;
  using ContextPtr = std::shared_ptr<PatchDownloadContext>;

  engine::Routine PatchDownloadAsync_Inner(std::string patchName, ContextPtr context);
  void PatchDownload(const std::string& url, const std::string& patchName, const ContextPtr& context);
  bool IsStored(const std::string& patchName, const ContextPtr& context) const;
  void RemoveContext(const std::string& patchName, const ContextPtr& context);
  static void CallError(const ContextPtr& context, const std::string& patchName, EPatchDownloadStep step, int code,
                        const std::string& message);

  engine::Routine HotfixPatchDownloadInternal(std::function<void(DownloadProgressInfo)> progressCallback,
                                              PatchDownloadErrorFunc errorFuncCallback);
  engine::Routine HotfixPatchDownloadInternal(std::string url, std::string patchName);
  engine::Routine UpdateFirstPackage(std::string patchName);
  engine::Routine UpdateManifest(std::string bundlePkgName);
  engine::Routine ClearCacheBundle(std::string bundlePkgName);
  engine::Routine RunErrorFunc(const std::string& name, EPatchDownloadStep step, int code, const std::string& message);
  std::vector<std::string> MissingHotfixPatches(const std::vector<std::string>& patchList) const;

  static PackageStarter& Starter();
  static std::string LatestResVersion();
  static std::string LatestAppVersion();

  PatchDownloadManager* _patchDownloadMgr = nullptr;
  RemoteTable _remotePatchInfoDict;
  std::optional<std::string> _remoteUrl;
  bool _updateFinished = false;

  std::function<void(DownloadProgressInfo)> _hotfixProgressCallback;
  PatchDownloadErrorFunc _hotfixErrorFuncCallback;
  std::map<std::string, std::shared_ptr<PatchDownloadResult>> _hotfixResultDict;
  std::mutex _progressLock;  // guards the two progress tables
  std::map<std::string, std::queue<DownloadProgressInfo>> _frameProgressDict;
  std::map<std::string, DownloadProgressInfo> _lastProgressDict;
  bool _isInHoftfixDownloading = false;
  int _hotfixPass = 0;

  std::map<std::string, ContextPtr, std::less<>> _patchDownloadContext;
};

}  // namespace vg::startup::KR
