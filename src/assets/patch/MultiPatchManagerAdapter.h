#pragma once
// The service through which the scripts' download centre drives optional patch downloads, as
// far as asset loading needs it: a load that failed for a missing patch asks it to start that
// patch and open the download centre. All state is process-wide. Main thread only.
//
// Without the start-up's download centre, starting a patch only puts it at the head of the
// download queue.

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace vg::assets {

class MultiPatchManagerAdapter {
 public:
  // Set by the scripts; opens the download-centre screen.
  static const std::function<void()>& OpenDownloadCenterCallback();
  static void SetOpenDownloadCenterCallback(std::function<void()> callback);

  // Nothing for an empty name or a patch whose automatic download failed; otherwise
  // OpenDownloadCenter. With a download centre installed (SetDownloadCentre) the call goes there.
  static void TryOpenDownloadCenterForAssetLoadFailure(std::string_view patchName);
  // The start-up's download centre (startup::KR::MultiPatchManagerAdapter) installs itself here;
  // an empty function removes it.
  static void SetDownloadCentre(std::function<void(std::string_view patchName)> centre);
  // Starts the patch, then calls the callback when set (an exception from it is logged).
  static void OpenDownloadCenter(std::string_view patchName);
  // True when the patch is downloading now; false when it was queued or the name is empty.
  static bool StartDownloadPatch(std::string_view patchName);

  // Patches excluded from automatic download after their download failed.
  static void MarkAutoDownloadFailed(std::string patchName);
  static const std::deque<std::string>& DownloadQueue();
  // Forgets every patch and the callback.
  static void Reset();

  MultiPatchManagerAdapter() = delete;
};

}  // namespace vg::assets
