#pragma once
// The hot-fix step of the version procedure: active when the installed start-up patch is older
// than the reply's resource version. It drives the patch manager's start-up hot fix (download,
// check, unpack, manifest update, clean-up) and adds what the player sees around it: the update
// bar with percentage and sizes, a size warning off Wi-Fi, the login notices while it runs, one
// error dialog per failed step, and the bus messages "ON_HOTFIX_START" and "ON_HOTFIX_END".
//
//   bus "ON_HOTFIX_START" ()                          before the hot fix starts
//   bus "ON_UPDATE_FIRST_PKG" (kind, patch, message)  a failed download, check or unpack
//   bus "ON_HOTFIX_END" ("hotfix_end")                after the bar has finished
//
// Main thread; the patch manager calls the progress and error callbacks there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "startup/patch/PatchDownloadManager.h"
#include "startup/update/AppUpdater.h"
#include "startup/update/IUpdater.h"
#include "startup/version/VersionRecords.h"

namespace vg::startup {

class VersionProcedure;

class HotfixUpdater : public IUpdater {
 public:
  void Init(IUpdateHost& procedure) override { _versionMgr = &procedure; }
  bool IsActive() override;
  engine::Routine Update() override;

  // Progress of the hot fix, summed over its archives.
  void OnDownloadUpdate(DownloadProgressInfo progressInfo);
  // The hot fix's error function: one dialog for the failed step, ending on the player's retry.
  engine::Routine OnDownloadError(std::string patchName, KR::EPatchDownloadStep errorStep, int errorCode,
                                  std::string errorMsg);
  // Shows the two progress lines (percentage; downloaded and total MB) on the update bar.
  static void UpdateDownloadProgress(float progress, float total, bool directUpdate);
  // Adds, for each name of `groupPkgs` that `pkgZips` lists, the archive's size to `totalSize`
  // and the length of the archive already in persistent "loadTemp" to `existSize`.
  static void GetPackageHotfixSize(const std::vector<std::string>& groupPkgs, const ZipCatalogue& pkgZips,
                                   std::int64_t& existSize, std::int64_t& totalSize);
  // Bytes as MB with two decimals, halves to even.
  static float RoundedMB(std::int64_t bytes);

  static engine::Routine ShowWifiTipsDialog(double size, bool sendEvent);
  static engine::Routine ShowUpdateAppDialog(std::shared_ptr<AppUpdater::ForceUpdateAppParam> arg, double size,
                                             bool sendEvent);
  static engine::Routine ShowQuitDialog(std::shared_ptr<AppUpdater::ForceUpdateAppParam> arg);

  const std::vector<std::string>& HotfixList() const { return _hotfixList; }
  float HotfixSize() const { return _hotfixSize; }
  std::int64_t TotalDownloadSize() const { return _totalDownloadSize; }

 private:
  IUpdateHost* _versionMgr = nullptr;
  std::int64_t _localSize = 0;
  std::int64_t _remoteSize = 0;
  std::int64_t _downloadSize = 0;
  std::int64_t _totalDownloadSize = 0;
  float _hotfixSize = 0.0f;
  std::vector<std::string> _hotfixList;
  // The patch manager keeps the callbacks after the hot fix: they answer only while this lives.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace vg::startup
