#pragma once
// The version procedure: the start-up procedure that asks the game API for the current versions
// and brings the content up to date before the scripts start. It runs the version request with
// host fail-over, applies the reply (performance override, patch catalogue), runs the first
// active update step (application update, then hot fix) and announces the end on the bus.
//
// The accepted reply and the game-API host it came from stay for the rest of the run in the
// statics below: the patch catalogue, the hot fix and the download centre read them (the hot fix
// also writes the archive URL it starts into `hotfix_url`). Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/startup/SystemStartup.h"
#include "engine/routine/Routine.h"
#include "startup/version/IUpdater.h"
#include "startup/version/VersionRecords.h"

namespace vg::startup {

class VersionProcedure : public core::ProcedureBase {
 public:
  VersionProcedure();
  ~VersionProcedure() override;

  // Settings of the asset.
  std::string _DownloadPath = "Download";  // folder under persistent data for the app package
  std::int32_t _RetryTimes = 3;            // 0..10: retries of the app package download
  std::int32_t _Timeout = 3;               // 3..60: seconds per version-request attempt

  const std::string& DownloadPath() const { return _DownloadPath; }
  std::int32_t RetryTimes() const { return _RetryTimes; }
  std::int32_t Timeout() const { return _Timeout; }

  // Run-time state the update steps and the scripts read and write.
  std::int32_t UpdateType = 0;  // 0 none, 1 application update, 2 hot fix
  bool WaitForAppAwake = false;

  engine::Routine Execute(core::GameManager& manager) override;

  // First call of a run (while the check runs) broadcasts "ON_VERSION_CHECK_END" with
  // (result, UpdateType, LatestVersionInfo); later calls do nothing.
  void InvokeUpdateEnd(bool result);
  bool VersionCheckStarted() const { return _VersionCheckStarted; }

  const std::vector<std::unique_ptr<IUpdater>>& Updaters() const { return _Updaters; }

  // Null until a reply was accepted.
  static VersionInfo* LatestVersionInfo() { return s_Latest ? &*s_Latest : nullptr; }
  static void SetLatestVersionInfo(std::optional<VersionInfo> info) { s_Latest = std::move(info); }
  // The game-API base URL of the latest version request ("" before one).
  static const std::string& CurRequestHost() { return s_Host; }
  static void SetCurRequestHost(std::string host) { s_Host = std::move(host); }

  static void ResetForTests() {
    s_Latest.reset();
    s_Host.clear();
  }

 protected:
  // Tests replace the update steps.
  std::vector<std::unique_ptr<IUpdater>> _Updaters;
  bool _VersionCheckStarted = false;

 private:
  static inline std::optional<VersionInfo> s_Latest;
  static inline std::string s_Host;
};

}  // namespace vg::startup
