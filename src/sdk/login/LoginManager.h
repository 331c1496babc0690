#pragma once
// The scripts' one door to signing in, whatever the channel. The build's channel picks one login
// implementation (created once per facade); the login system starts it and drives it every
// frame, and every outcome reaches the scripts through the static events below. The publisher
// SDK's features are reached here too and do nothing on other channels.
//
// Main thread, except subscribing to the events, which is safe anywhere.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/singleton/Singleton.h"
#include "engine/base/Delegate.h"
#include "sdk/login/BaseLogin.h"
#include "sdk/login/ChannelType.h"
#include "sdk/login/LoginInterfaces.h"
#include "sdk/login/LoginModels.h"

namespace vg::sdk {

class LoginManager : public core::Singleton<LoginManager> {
 public:
  // Static events (process-wide; they keep their listeners).
  static engine::Event<LoginModelPtr, std::string>& OnLogInCallback();
  static engine::Event<>& OnLoginOutSuccess();
  static engine::Event<std::string>& OnLoginOutFail();
  static engine::Event<int>& OnForceReturnLogin();
  static engine::Event<int>& OnCustomerMsgCount();
  static engine::Event<std::string>& OnAccountBindState();

  void Initialize() override;
  void Clear() override;

  ChannelType GetChannelType() const { return channelType; }
  int Channel_ID() const { return static_cast<int>(channelType); }
  std::string GetAreanID() const;

  void OnStart();
  void OnUpdate();
  void OnLateUpdate();

  void LoginIn(const std::string& providerId, bool needLogOut);
  void LoginOut();
  void LoginExit() {}

  static void LogInCallback(LoginModelPtr model, const std::string& msg);
  static void NotifyForceReturnLogin(int code);
  static void NotifyLoginOutFail(const std::string& msg);
  static void NotifyCustomerMsgCount(int count);
  static void NotifyAccountBindState(const std::string& json);

  std::string NewAnonymousGuid() const;
  void ResetAnonymousUser();
  bool UpdateAnonymousUser(const std::string& uid);
  bool HasAnonymousUser() const;
  std::string GetAnonymousUser() const;

  void LogFacebookEvent(const std::string& eventName, const nlohmann::json& parameters, const std::vector<std::string>& args);
  void LogEvent(const std::string& eventName, const nlohmann::json& parameters, const std::vector<std::string>& args);
  void LogTWSDK(const std::map<int, nlohmann::json>& parameters);

  bool IsTqSdkLoggedIn() const;
  std::optional<TQAccountBindState> LastTqAccountBindState() const;
  bool isNeedRequestAuth() const;
  void OpenAccountManager();
  void SyncRole(const std::string& roleId, const std::string& roleName, int roleLevel, const std::string& roleVip,
                const std::string& roleServerId, const std::string& roleCastleLevel);
  void SetLanguage(const std::string& language);
  void GetCustomerMsg(const std::string& roleId, const std::string& serverId);
  void ShowReportCustomMsgView(const std::string& gameServerId, const std::string& reportRoleId,
                               const std::string& beReportRoleId, const std::string& scene,
                               const std::string& chatMsgWrapperJson);
  void Report(const std::string& roleId, const std::string& reportedRoleId, const std::string& roleServerId);
  void StartOnline(const std::string& roleId, int gameServerId);
  void ShowAccountBindView();
  void LoginWithChannel(int channel);
  void GetAccountBindState();

  // The implementation in use (none without a channel entry); the scripts may replace it.
  BaseLogin* login() const { return m_Login.get(); }
  const std::shared_ptr<BaseLogin>& loginHandle() const { return m_Login; }
  void SetLogin(std::shared_ptr<BaseLogin> login);
  ITQFeature* tqFeature() const { return m_TqFeature; }

  // Forgets the events' listeners (tests).
  static void ResetEventsForTests();

 private:
  friend class core::Singleton<LoginManager>;
  LoginManager();

  using Factory = std::function<std::shared_ptr<BaseLogin>()>;
  std::map<ChannelType, Factory> type_configs;
  std::shared_ptr<BaseLogin> m_Login;
  ILogEvent* logEvent = nullptr;
  ITQFeature* m_TqFeature = nullptr;
  ChannelType channelType = ChannelType::TestGoogle;
};

}  // namespace vg::sdk
