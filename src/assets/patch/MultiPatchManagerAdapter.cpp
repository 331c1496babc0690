/*
 * Turns a load that failed for a missing patch into a download request. An installed download
 * centre takes the whole request; otherwise the patch goes to the head of a local queue and the
 * scripts' callback is called. The callback, the queue and the set of failed patches live in one
 * process-wide state object, built on first use.
 */
#include "assets/patch/MultiPatchManagerAdapter.h"

#include <algorithm>

#include "core/log/GLog.h"

namespace vg::assets {
namespace {

struct AdapterState {
  std::function<void()> openDownloadCenter;
  std::set<std::string, std::less<>> failedAutoDownloads;
  std::deque<std::string> queue;
};

// Kept apart from AdapterState, so Reset leaves an installed centre in place.
std::function<void(std::string_view)>& Centre() {
  static std::function<void(std::string_view)> centre;
  return centre;
}

AdapterState& State() {
  static AdapterState state;
  return state;
}

}  // namespace

const std::function<void()>& MultiPatchManagerAdapter::OpenDownloadCenterCallback() {
  return State().openDownloadCenter;
}

void MultiPatchManagerAdapter::SetOpenDownloadCenterCallback(std::function<void()> callback) {
  State().openDownloadCenter = std::move(callback);
}

void MultiPatchManagerAdapter::TryOpenDownloadCenterForAssetLoadFailure(
    std::string_view patchName) {
  if (Centre()) {
    // Called through a copy, since the centre may install or remove a centre while it runs, which
    // would destroy the function being executed.
    std::function<void(std::string_view)> centre = Centre();
    centre(patchName);
    return;
  }
  // Only this path respects the failed mark; a direct OpenDownloadCenter or StartDownloadPatch
  // clears it instead. With a centre installed, this filter is not reached and even an empty name
  // is passed on.
  if (patchName.empty() || State().failedAutoDownloads.contains(patchName)) return;
  OpenDownloadCenter(patchName);
}

void MultiPatchManagerAdapter::OpenDownloadCenter(std::string_view patchName) {
  StartDownloadPatch(patchName);
  // Copied: the callback may replace itself.
  std::function<void()> callback = State().openDownloadCenter;
  if (!callback) return;
  // The patch is already queued here, so a throwing callback costs only the screen and does not
  // reach the asset load that asked.
  try {
    callback();
  } catch (const std::exception& e) {
    core::GLog::ErrorFormat(
        "[PATCH] [MultiPatchManagerAdapter] [OpenDownloadCenter] 打开下载中心时发生异常: {0}",
        std::string_view(e.what()));
  } catch (...) {
    core::GLog::ErrorFormat(
        "[PATCH] [MultiPatchManagerAdapter] [OpenDownloadCenter] 打开下载中心时发生异常: {0}",
        std::string_view("unknown exception"));
  }
}

bool MultiPatchManagerAdapter::StartDownloadPatch(std::string_view patchName) {
  if (patchName.empty()) return false;
  AdapterState& state = State();
  // The player asked for it: it may download automatically again.
  if (auto failed = state.failedAutoDownloads.find(patchName);
      failed != state.failedAutoDownloads.end()) {
    state.failedAutoDownloads.erase(failed);
  }
  // Removing the name first keeps each patch in the queue once and moves a repeated request to the
  // front: with a, b, c queued, starting c gives c, a, b.
  std::erase(state.queue, patchName);
  state.queue.emplace_front(patchName);
  return false;
}

void MultiPatchManagerAdapter::MarkAutoDownloadFailed(std::string patchName) {
  State().failedAutoDownloads.insert(std::move(patchName));
}

const std::deque<std::string>& MultiPatchManagerAdapter::DownloadQueue() { return State().queue; }

void MultiPatchManagerAdapter::SetDownloadCentre(std::function<void(std::string_view)> centre) {
  Centre() = std::move(centre);
}

void MultiPatchManagerAdapter::Reset() { State() = AdapterState(); }

}  // namespace vg::assets
