#pragma once
// The download centre of optional patches, as the scripts' download-centre screen drives it: a
// queue of patches not yet downloaded, downloaded automatically one at a time; a patch the player
// picks goes to the head of the queue (or starts at once when nothing runs); progress, completion
// and failure reach per-patch script callbacks; "PATCH_DOWNLOAD_AUTO_START" and
// "PATCH_DOWNLOAD_FINISH" tell the scripts when an automatic download starts and when any patch
// download ends. Before a patch downloads, the game API is asked for its current archive
// ("/pkgs") unless the catalogue knows it already. Transfers, checks and unpacking belong to
// MultiPatchManager.
//
// The "/pkgs" reply is read whole up to 4 MiB; its patch and archive names are used as folder and
// file names only after the catalogue's name checks. All state is process-wide; main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "startup/patch/MultiPatchManager.h"
#include "startup/version/VersionRecords.h"

namespace vg::startup::KR {

// The "/pkgs" reply: {"code": 1, "msg": "", "time": 0, "data": {"zip_url": [...], "zips": {...}}}.
struct RemotePatchInfo {
  static constexpr std::size_t kMaxReplyBytes = 4u << 20;
  std::int32_t code = 0;
  std::string msg;
  std::int64_t time = 0;
  std::optional<std::vector<std::string>> zip_url;
  std::optional<ZipCatalogue> zips;

  // Throws VersionReplyError for text that is not such a reply (or is larger than the cap).
  static RemotePatchInfo Parse(std::string_view body);
};

class MultiPatchManagerAdapter {
 public:
  static constexpr int REMOTE_PATCH_REQUEST_TIMEOUT = 10;
  static constexpr int kRequestAttempts = 3;

  struct DownloadCallbacks {
    DownloadProgressInfo Progress;
    PatchProgressCallback ProgressCallback;
    PatchSuccessCallback FinishCallback;
    PatchDownloadErrorAction ErrorCallback;
  };

  // Set by the scripts.
  static std::function<std::vector<std::string>()>& GetAllPatchesCallback();
  static std::function<void()>& OpenDownloadCenterCallback();
  static std::function<std::vector<std::string>()>& GetAllPatchNamesCallback();

  static void RegisterCallbacks(const std::string& patchName, PatchProgressCallback progressCallback,
                                PatchSuccessCallback finishCallback, PatchDownloadErrorAction errorCallback);
  static void UnregisterCallbacks(const std::string& patchName);
  static void SetPatchDownloadLimitEnabled(bool enabled);
  static void TryAutoDownload(const std::string& failedName);
  static bool StartDownloadPatch(const std::string& patchName);
  static void OpenDownloadCenter(const std::string& patchName);
  static void TryOpenDownloadCenterForAssetLoadFailure(const std::string& patchName);
  static void StopDownloadPatch(const std::string& patchName);

  // What the scripts and tests may look at.
  static const std::optional<std::vector<std::string>>& Queue();
  static const std::set<std::string, std::less<>>& FailedAutoDownloadPatchNames();
  static const std::string& AutoDownloadPatchName();
  static const std::string& CurDownloadPatchName();

  // Helpers of the "/pkgs" request, exposed for tests.
  static std::string BuildRemotePatchUrl(const std::vector<std::string>& names);
  static std::string EncodeUrlQueryValue(std::string_view value);
  static std::string ToLogSafeUrl(std::string_view url);
  static std::string StripUrlDomains(std::string_view text);

  static void Reset();

  MultiPatchManagerAdapter() = delete;

 private:
  static engine::Routine RequestRemotePatches(std::vector<std::string> names, bool single,
                                              std::function<void(bool)> onFinished);
  static void OnProgressUpdate(const std::string& name, DownloadProgressInfo info);
  static void OnDownloadFinish(const std::string& name);
  static void OnDownloadError(const std::string& name, EPatchDownloadStep step, int code, const std::string& text);
  static bool IsPatchNoRemoteDiff(const std::string& name);
  static void BeginPatchDownload(const std::string& name);
  static void CallError(const std::string& name, EPatchDownloadStep step, int code, const std::string& text);
};

}  // namespace vg::startup::KR
