#pragma once
// The version procedure: the start-up procedure that asks the game API for the current versions
// and brings the content up to date before the scripts start. It runs the version request with
// host fail-over, applies the reply (performance override, patch catalogue), runs the first
// active update step (application update, then hot fix) and announces the end on the bus.
//
//   Execute:  login screen lit -> "ON_VERSION_CHECK_START" -> steps' Init -> RequestLatestVersion
//             (ends only with an accepted reply) -> performance override -> patch catalogue ->
//             first active step, run as a stack of nested routines -> MarkUpdateFinish ->
//             (after a hot fix) localisation reset -> "ON_VERSION_CHECK_END" ->
//             "ON_TQ_VERSION_CHECK_END"
//
// Every failure of the request or of a step shows a dialog and is retried once the player
// chooses retry; nothing loops without waiting for a click or a frame.
//
// The accepted reply and the game-API host it came from stay for the rest of the run in
// LatestVersion, where the patch catalogue, the hot fix and the download centre read them; the
// scripts connect to `Server`.
// The reply's bundle keys go to the asset-package procedure's key slots and nowhere else: the
// kept reply holds no "context", and no log line, bus record or error text carries it.
// Main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/messaging/BusRecords.h"
#include "core/startup/SystemStartup.h"
#include "engine/routine/Routine.h"
#include "net/ping/IPingServer.h"
#include "startup/update/IUpdater.h"
#include "startup/version/LatestVersion.h"
#include "startup/version/VersionRecords.h"

namespace vg::startup {

class VersionWebRequest;

class VersionProcedure : public core::ProcedureBase, public net::IPingServer, public IUpdateHost {
 public:
  static constexpr const char* kRequestPath = "/api/update_v2/index";

  VersionProcedure();
  ~VersionProcedure() override;

  // Settings of the asset. The getters keep them inside their ranges.
  std::string _DownloadPath = "Download";  // folder under persistent data for the app package
  std::int32_t _RetryTimes = 3;            // 0..10: retries of the app package download
  std::int32_t _Timeout = 3;               // 3..60: seconds per version-request attempt

  const std::string& DownloadPath() const override { return _DownloadPath; }
  std::int32_t RetryTimes() const override;
  std::int32_t Timeout() const override;

  // Run-time state the update steps and the scripts read and write.
  std::int32_t UpdateType = 0;  // 0 none, 1 application update, 2 hot fix
  bool WaitForAppAwake = false;
  // URLs built since the version request started.
  std::int32_t RequestTime = 0;
  // The login notices of the accepted reply ({0, none} while a request runs).
  startup::LoginSysDialogInfo LoginSysDialogInfo;

  engine::Routine Execute(core::GameManager& manager) override;

  // The version request: ends only with an accepted reply; every failure shows its dialog and
  // asks again after the player's retry. The scripts may start it too.
  engine::Routine RequestLatestVersion();
  // The URL of the next attempt: the next game-API host (also CurRequestHost) + the request path
  // + the query; counts RequestTime.
  std::string GetRequestUrlByRecursion();
  // Attempts one request makes: the game API's candidate hosts, at least 1.
  int RequestUrlCount() const;
  const std::string& CurRequestUrl() const { return _curRequestUrl; }

  // A query value: its invariant text (none: ""), form-encoded.
  static std::string EncodeUrlQueryValue(std::string_view value);
  static std::string EncodeUrlQueryValue(const char* value) {
    return EncodeUrlQueryValue(value ? std::string_view(value) : std::string_view());
  }
  static std::string EncodeUrlQueryValue(const std::string& value) { return EncodeUrlQueryValue(std::string_view(value)); }
  static std::string EncodeUrlQueryValue(std::int64_t value);
  static std::string EncodeUrlQueryValue(int value) { return EncodeUrlQueryValue(static_cast<std::int64_t>(value)); }
  static std::string EncodeUrlQueryValue(double value);
  static std::string EncodeUrlQueryValue(bool value);
  static std::string EncodeUrlQueryValue(std::nullptr_t) { return {}; }
  template <class T>
  static std::string EncodeUrlQueryValue(const std::optional<T>& value) {
    return value ? EncodeUrlQueryValue(*value) : std::string();
  }
  // {"firstpkg": installed version} when the installed versions have it, else empty.
  static std::map<std::string, std::string> GetFirstPkgVersion();

  // First call of a run (while the check runs) broadcasts "ON_VERSION_CHECK_END" with
  // (result, UpdateType, LatestVersionInfo); later calls do nothing.
  void InvokeUpdateEnd(bool result) override;
  void SetUpdateType(std::int32_t type) override { UpdateType = type; }
  bool VersionCheckStarted() const { return _VersionCheckStarted; }

  // Switches both the concurrent-transfer limit and the global speed limit of patch downloads.
  static void SetPatchDownloadLimitEnabled(bool enabled);

  const std::vector<std::unique_ptr<IUpdater>>& Updaters() const { return _Updaters; }

  // Latency probes (nothing of this procedure fills them).
  const std::vector<net::PingResult>& Results() const override { return m_Results; }
  void SetResults(std::vector<net::PingResult> results) override { m_Results = std::move(results); }
  bool IsDone() const override { return m_IsDone; }
  void SetIsDone(bool done) override { m_IsDone = done; }

  // The accepted reply and its game-API host, kept in LatestVersion (the lower start-up steps
  // read them there); these are the names the scripts know.
  static VersionInfo* LatestVersionInfo() { return LatestVersion::Info(); }
  static void SetLatestVersionInfo(std::optional<VersionInfo> info) { LatestVersion::SetInfo(std::move(info)); }
  static const std::shared_ptr<VersionInfo>& LatestVersionInfoHandle() { return LatestVersion::Handle(); }
  static const std::string& CurRequestHost() { return LatestVersion::RequestHost(); }
  static void SetCurRequestHost(std::string host) { LatestVersion::SetRequestHost(std::move(host)); }
  // The game server of the accepted reply (GameServer::Default() before one). The scripts read
  // and write the same record.
  static GameServer& Server() { return *ServerHandle(); }
  static const std::shared_ptr<GameServer>& ServerHandle();
  static void SetServer(GameServer server) { *ServerHandle() = std::move(server); }
  // `ip` of the accepted reply.
  static inline std::string IPAddress;
  // The consent region; only the scripts set it.
  static inline bool IsEEA = false;

  static void ResetForTests();

 protected:
  // Tests replace the update steps.
  std::vector<std::unique_ptr<IUpdater>> _Updaters;
  bool _VersionCheckStarted = false;

  // The pause handler: a resume clears WaitForAppAwake.
  void OnAppPause(bool paused);
  // Whether the step is the hot fix (the localisation is reloaded after it).
  virtual bool IsHotfixStep(const IUpdater& updater) const;

 private:
  engine::Routine RunUpdaters(bool& ranHotfix);
  // The accepted reply, in two halves around its "ON_VERSION_REQUEST_END": the kept records
  // (reply, keys, server), then the services that follow it (notices, logs, consent, hosts).
  void ApplyAcceptedReply(const VersionRequestInfo& reply);
  void ApplyAcceptedReplyServices();
  void SubscribePause(bool subscribe);

  std::string _curRequestUrl;
  std::vector<net::PingResult> m_Results;
  bool m_IsDone = false;
  bool m_PauseSubscribed = false;

  static inline std::shared_ptr<GameServer> s_Server;
};

}  // namespace vg::startup
