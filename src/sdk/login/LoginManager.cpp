/*
 * Creates the login implementation that matches the build's channel and forwards calls to it.
 * Initialize picks a factory and SetLogin stores the object together with two views of it, one for
 * event logging and one for the publisher features. Start, update and sign-in need an
 * implementation and throw without one, whereas the optional features are skipped when their view
 * is null. Results travel the other way, through static functions that raise process-wide events.
 * Initialize or SetLogin must therefore come before OnStart, OnUpdate or a LoginIn with a provider
 * id.
 */
#include "sdk/login/LoginManager.h"

#include "core/log/GLog.h"
#include "sdk/login/AnonymousUidStore.h"
#include "sdk/login/StoreLogins.h"
#include "sdk/login/TQLogin.h"

namespace vg::sdk {

using core::GLog;

// Each event accessor owns a function-local static, built on its first call, so a listener can
// subscribe before the facade exists and stays subscribed if the implementation is replaced.
engine::Event<LoginModelPtr, std::string>& LoginManager::OnLogInCallback() {
  static engine::Event<LoginModelPtr, std::string> e;
  return e;
}
engine::Event<>& LoginManager::OnLoginOutSuccess() {
  static engine::Event<> e;
  return e;
}
engine::Event<std::string>& LoginManager::OnLoginOutFail() {
  static engine::Event<std::string> e;
  return e;
}
engine::Event<int>& LoginManager::OnForceReturnLogin() {
  static engine::Event<int> e;
  return e;
}
engine::Event<int>& LoginManager::OnCustomerMsgCount() {
  static engine::Event<int> e;
  return e;
}
engine::Event<std::string>& LoginManager::OnAccountBindState() {
  static engine::Event<std::string> e;
  return e;
}

void LoginManager::ResetEventsForTests() {
  OnLogInCallback().Clear();
  OnLoginOutSuccess().Clear();
  OnLoginOutFail().Clear();
  OnForceReturnLogin().Clear();
  OnCustomerMsgCount().Clear();
  OnAccountBindState().Clear();
}

// Fills the table with factories only; no login object is made until Initialize calls one. All six
// ChannelType values have an entry, and TQ_Ios shares the iPhone login rather than using TQLogin.
// A new channel needs an entry here, or Initialize logs an error and sets no login.
LoginManager::LoginManager() {
  auto google = [] { return std::make_shared<GoogleFacebookLogin>(); };
  auto iphone = [] { return std::make_shared<NormalIphoneLogin>(); };
  type_configs[ChannelType::Google] = google;
  type_configs[ChannelType::IPhone] = iphone;
  type_configs[ChannelType::TQ_Android] = [] { return std::make_shared<TQLogin>(); };
  type_configs[ChannelType::TQ_Ios] = iphone;
  type_configs[ChannelType::TestIPhone] = iphone;
  type_configs[ChannelType::TestGoogle] = google;
}

void LoginManager::Initialize() {
  Singleton::Initialize();
  // Kept even if the lookup fails, so GetChannelType and the log lines still report the build's
  // channel.
  channelType = LoginSysUtility::ConvertChannelId2ChannelType();
  auto it = type_configs.find(channelType);
  if (it == type_configs.end()) {
    m_TqFeature = nullptr;
    GLog::ErrorFormat("[LoginManager] not define type: {0}", ToString(channelType));
    return;
  }
  SetLogin(it->second());
  GLog::Debug("[LoginManager] channel:" + std::string(ToString(channelType)) + " login:" +
              std::string(m_Login ? m_Login->ClassName() : "none"));
}

// Replaces the implementation and both views in one step. logEvent and m_TqFeature are raw
// pointers into the object that m_Login owns, so they must be recomputed at every change or they
// would dangle. A null login, or one lacking an interface, gives null views.
void LoginManager::SetLogin(std::shared_ptr<BaseLogin> login) {
  m_Login = std::move(login);
  logEvent = dynamic_cast<ILogEvent*>(m_Login.get());
  m_TqFeature = dynamic_cast<ITQFeature*>(m_Login.get());
}

// Turns off the publisher features only: their calls then do nothing, LoginOut logs a warning and
// isNeedRequestAuth answers true. m_Login and logEvent stay set, so updates and event logging go
// on.
void LoginManager::Clear() { m_TqFeature = nullptr; }

std::string LoginManager::GetAreanID() const { return m_Login ? m_Login->GetAreanID() : "default"; }

namespace {
// Turns a missing implementation into a logic_error with a clear message instead of a null
// dereference. GetAreanID does not use it and falls back to "default".
BaseLogin& Required(const std::shared_ptr<BaseLogin>& login) {
  if (!login) throw std::logic_error("[LoginManager] no login implementation for this channel");
  return *login;
}
}  // namespace

void LoginManager::OnStart() { Required(m_Login).OnStart(); }
// The base OnUpdate runs the actions queued with RunOnMainThread, so results posted from Java
// threads wait until this is called.
void LoginManager::OnUpdate() { Required(m_Login).OnUpdate(); }
void LoginManager::OnLateUpdate() { Required(m_Login).OnLateUpdate(); }

void LoginManager::LoginIn(const std::string& providerId, bool needLogOut) {
  // Checked before the implementation is required: an empty id is logged and ignored even when no
  // login is set, while a non-empty one would then throw.
  if (providerId.empty()) {
    GLog::Error("[LoginManager] login param providerId is empty");
    return;
  }
  Required(m_Login).LoginIn(providerId, needLogOut);
}

void LoginManager::LoginOut() {
  // Signing out exists only as a publisher feature. On other channels this logs a warning and
  // raises neither the success nor the failure event.
  if (m_TqFeature != nullptr) {
    GLog::Info("[TQLogoutDiag][Varn] LoginManager.LoginOut");
    m_TqFeature->Logout();
  } else {
    GLog::WarningFormat("[TQLogoutDiag][Varn] LoginOut aborted: unsupported channel {0}", ToString(channelType));
  }
}

void LoginManager::LogInCallback(LoginModelPtr model, const std::string& msg) {
  // A result that arrives with no listener is dropped, not kept for a later subscriber.
  if (OnLogInCallback().Empty()) return;
  OnLogInCallback().Invoke(std::move(model), msg);
}

void LoginManager::NotifyForceReturnLogin(int code) {
  // Counted before the call so that the log shows how many listeners were there at the start; with
  // zero, the code is lost and only the warning remains.
  const std::size_t count = OnForceReturnLogin().Count();
  GLog::InfoFormat("[TQLogoutDiag][Varn] NotifyForceReturnLogin code:{0} subscriberCount={1}", code, count);
  if (count > 0) {
    OnForceReturnLogin().Invoke(code);
    GLog::Info("[TQLogoutDiag][Varn] NotifyForceReturnLogin Invoke 完成");
  } else {
    GLog::Warning("[TQLogoutDiag][Varn] OnForceReturnLogin 无订阅者，Lua 强制回登录不会执行");
  }
}

void LoginManager::NotifyLoginOutFail(const std::string& msg) {
  // Follows the same pattern as NotifyForceReturnLogin, with the failure text in place of a code.
  const std::size_t count = OnLoginOutFail().Count();
  GLog::InfoFormat("[TQLogoutDiag][Varn] NotifyLoginOutFail subscriberCount={0} msg:{1}", count, msg);
  if (count > 0) {
    OnLoginOutFail().Invoke(msg);
    GLog::Info("[TQLogoutDiag][Varn] NotifyLoginOutFail Invoke 完成");
  } else {
    GLog::Warning("[TQLogoutDiag][Varn] OnLoginOutFail 无订阅者，Lua loginOutFail 不会执行");
  }
}

void LoginManager::NotifyCustomerMsgCount(int count) {
  if (!OnCustomerMsgCount().Empty()) OnCustomerMsgCount().Invoke(count);
}

void LoginManager::NotifyAccountBindState(const std::string& json) {
  if (!OnAccountBindState().Empty()) OnAccountBindState().Invoke(json);
}

std::string LoginManager::NewAnonymousGuid() const { return AnonymousUidStore::NewGuid(); }
void LoginManager::ResetAnonymousUser() { AnonymousUidStore::Clear(); }
bool LoginManager::UpdateAnonymousUser(const std::string& uid) { return AnonymousUidStore::Set(uid); }
bool LoginManager::HasAnonymousUser() const { return AnonymousUidStore::HasAnonymousUser(); }
std::string LoginManager::GetAnonymousUser() const {
  std::string uid;
  // The result of TryGet is ignored; uid starts empty, so the caller gets empty text unless the
  // store writes one. HasAnonymousUser is the explicit test.
  AnonymousUidStore::TryGet(uid);
  return uid;
}

void LoginManager::LogFacebookEvent(const std::string& eventName, const nlohmann::json& parameters,
                                    const std::vector<std::string>& args) {
  // Logging is optional: when the login does not implement ILogEvent, the event is dropped without
  // a message, here and in the two methods below.
  if (logEvent != nullptr) logEvent->LogFacebookEvent(eventName, parameters, args);
}
void LoginManager::LogEvent(const std::string& eventName, const nlohmann::json& parameters,
                            const std::vector<std::string>& args) {
  if (logEvent != nullptr) logEvent->LogEvent(eventName, parameters, args);
}
void LoginManager::LogTWSDK(const std::map<int, nlohmann::json>& parameters) {
  if (logEvent != nullptr) logEvent->LogTWSDK(parameters);
}

bool LoginManager::IsTqSdkLoggedIn() const { return m_TqFeature != nullptr && m_TqFeature->IsSdkLoggedIn(); }

std::optional<TQAccountBindState> LoginManager::LastTqAccountBindState() const {
  return m_TqFeature != nullptr ? m_TqFeature->LastAccountBindState() : std::nullopt;
}

// The default is true, unlike IsTqSdkLoggedIn, which gives false without the feature: only a
// publisher login can say that the auth request is not needed.
bool LoginManager::isNeedRequestAuth() const { return m_TqFeature == nullptr || m_TqFeature->isNeedRequestAuth(); }

void LoginManager::OpenAccountManager() {
  if (m_TqFeature == nullptr) {
    GLog::Warning("[TQLogoutDiag][Varn] OpenAccountManager aborted: tqFeature null");
    return;
  }
  GLog::Info("[TQLogoutDiag][Varn] LoginManager.OpenAccountManager");
  m_TqFeature->OpenAccountManager();
}

void LoginManager::SyncRole(const std::string& roleId, const std::string& roleName, int roleLevel,
                            const std::string& roleVip, const std::string& roleServerId,
                            const std::string& roleCastleLevel) {
  // This call and the feature calls after it are silent without the feature, whereas
  // OpenAccountManager leaves a warning.
  if (m_TqFeature) m_TqFeature->SyncRole(roleId, roleName, roleLevel, roleVip, roleServerId, roleCastleLevel);
}
void LoginManager::SetLanguage(const std::string& language) {
  if (m_TqFeature) m_TqFeature->SetLanguage(language);
}
void LoginManager::GetCustomerMsg(const std::string& roleId, const std::string& serverId) {
  if (m_TqFeature) m_TqFeature->GetCustomerMsg(roleId, serverId);
}
void LoginManager::ShowReportCustomMsgView(const std::string& gameServerId, const std::string& reportRoleId,
                                           const std::string& beReportRoleId, const std::string& scene,
                                           const std::string& chatMsgWrapperJson) {
  if (m_TqFeature) m_TqFeature->ShowReportCustomMsgView(gameServerId, reportRoleId, beReportRoleId, scene, chatMsgWrapperJson);
}
void LoginManager::Report(const std::string& roleId, const std::string& reportedRoleId, const std::string& roleServerId) {
  if (m_TqFeature) m_TqFeature->Report(roleId, reportedRoleId, roleServerId);
}
void LoginManager::StartOnline(const std::string& roleId, int gameServerId) {
  if (m_TqFeature) m_TqFeature->StartOnline(roleId, gameServerId);
}
void LoginManager::ShowAccountBindView() {
  if (m_TqFeature) m_TqFeature->ShowAccountBindView();
}
void LoginManager::LoginWithChannel(int channel) {
  if (m_TqFeature) m_TqFeature->LoginWithChannel(channel);
}
void LoginManager::GetAccountBindState() {
  if (m_TqFeature) m_TqFeature->GetAccountBindState();
}

}  // namespace vg::sdk
