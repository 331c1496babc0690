#pragma once
// The publisher channel's login: signs in through the publisher SDK (only through the event
// hub), picks the silent or the interactive SDK login from what was stored about the last login,
// turns the SDK's events into the facade's events, reports every outcome to analytics, and
// carries the SDK's account services (role sync, binding, language, customer messages).
//
// Main thread: the SDK's events arrive through the hub's per-frame pump.

#include <memory>
#include <optional>
#include <string>

#include "engine/base/Delegate.h"
#include "engine/base/WeakOwner.h"
#include "sdk/login/BaseLogin.h"
#include "sdk/login/LoginInterfaces.h"
#include "sdk/login/LoginModels.h"

namespace vg::sdk {

class TQLogin : public BaseLogin, public ILoginCallback, public ILogEvent, public ITQFeature {
 public:
  static constexpr const char* AppName = "android";
  static constexpr const char* FirstCallLoginIn = "first_call_loginIn";
  static constexpr int FIRST_CALL_LOGIN_FLAG = 1;
  static constexpr const char* SyncRoleCacheKey = "tq_sync_role_cache";
  static constexpr int default_requate_auth = 6;
  static constexpr const char* default_requate_auth_level_key = "default_requate_auth_level_key";
  static constexpr const char* pre_sdk_setting_language_key = "pre_sdk_setting_language_key";
  static constexpr int VantelLoginEventCodes[15] = {1051, 1052, 1055, 1053, 1054, 1103, 1102, 1101,
                                                    1104, 1105, 1113, 1117, 1118, 1127, 1128};
  // Back-off of the interactive login after a failed SDK login: doubles from the first to the
  // last value, and starts again from the first at every login start and success.
  static constexpr double kRetryFirstSeconds = 1.0;
  static constexpr double kRetryMaxSeconds = 60.0;

  struct SyncRoleCache {
    std::string roleId;
    std::string roleName;
    int roleLevel = 0;
    std::string roleVip;
    std::string roleServerId;
    std::string roleCastleLevel;
  };

  TQLogin() = default;
  ~TQLogin() override;

  // BaseLogin
  void LoginIn(const std::string& providerId, bool needLogOut) override;
  void OnStart() override;
  void InitCallbacks() override;
  void OnUpdate() override;
  std::string GetAreanID() const override { return arean_id; }
  std::string_view ClassName() const override { return "TQLogin"; }

  // ILoginCallback
  void OnLogInCancel() override;
  void OnLogInError(const std::exception& exception) override;

  // ILogEvent
  void LogFacebookEvent(const std::string&, const nlohmann::json&, const std::vector<std::string>&) override {}
  void LogEvent(const std::string& eventName, const nlohmann::json& parameters, const std::vector<std::string>& args) override;
  void LogTWSDK(const std::map<int, nlohmann::json>&) override {}

  // ITQFeature
  bool IsSdkLoggedIn() const override { return m_IsSdkLoggedIn; }
  void SyncRole(const std::string& roleId, const std::string& roleName, int roleLevel, const std::string& roleVip,
                const std::string& roleServerId, const std::string& roleCastleLevel) override;
  void OpenAccountManager() override;
  void Logout() override;
  void SetLanguage(const std::string& language) override;
  void GetCustomerMsg(const std::string& roleId, const std::string& serverId) override;
  void ShowReportCustomMsgView(const std::string& gameServerId, const std::string& reportRoleId,
                               const std::string& beReportRoleId, const std::string& scene,
                               const std::string& chatMsgWrapperJson) override;
  void Report(const std::string& roleId, const std::string& reportedRoleId, const std::string& roleServerId) override;
  void StartOnline(const std::string& roleId, int gameServerId) override;
  void ShowAccountBindView() override;
  void LoginWithChannel(int channel) override;
  std::optional<TQAccountBindState> LastAccountBindState() const override { return m_LastBindState; }
  void GetAccountBindState() override;
  bool isNeedRequestAuth() override;

  void HandleVantelEvent(int code, const std::string& msg);

  // A stored value in JSON string form (it begins with a double quote) decoded; other text as is.
  static std::string DecodeEasySaveJsonString(const std::string& raw);
  static std::optional<SyncRoleCache> TryLoadSyncRoleCache();
  static void ClearSyncRoleCache();

  // When the interactive login after a failed SDK login is due (real time since start-up);
  // nullopt when none is waiting.
  std::optional<double> PendingRetryAt() const { return m_RetryAt; }

 private:
  void HandleLoginSuccess(const std::string& json);
  void HandleLoginFail(const std::string& msg);
  void HandleForceReturn(int code, const std::string& msg);
  void HandleBindState(int code, const std::string& msg);
  void ResendStoredLanguage();
  void OnApplicationPause(bool paused);
  engine::Delegate<void(bool)> PauseHandler();
  void StartLoginTimers();
  void DebugLine(const std::string& line) const;

  std::string visitorId;
  bool m_HubSubscribed = false;
  bool m_IsSdkLoggedIn = false;
  bool m_WasPaused = false;
  std::optional<TQAccountBindState> m_LastBindState;
  std::optional<double> m_RetryAt;
  double m_RetryDelay = kRetryFirstSeconds;
  engine::WeakOwner m_WeakOwner;  // last: expires first
};

}  // namespace vg::sdk
