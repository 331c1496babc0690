#include "sdk/login/TQLogin.h"

#include <algorithm>
#include <charconv>

#include "core/log/GLog.h"
#include "core/save/GamePlayerData.h"
#include "core/startup/GameManager.h"
#include "engine/loop/Time.h"
#include "engine/storage/StoredSettings.h"
#include "platform/sdk/FirebaseSdk.h"
#include "platform/sdk/SdkHelper.h"
#include "sdk/hub/DataTrackMgr.h"
#include "sdk/hub/SdkJson.h"
#include "sdk/hub/VantelEventHub.h"
#include "sdk/hub/VantelMethods.h"
#include "sdk/login/AnonymousUidStore.h"
#include "sdk/login/LoginManager.h"
#include "sdk/login/TQLanguageMapper.h"

namespace vg::sdk {

using core::GLog;
using engine::StoredSettings;

namespace {

constexpr const char* kLoginSaveFile = "login";
constexpr const char* kLoginSaveSection = "playerGameToken";
constexpr const char* kParseFailedText = "TQ login success but parse user json failed";

std::string ReadSaved(const char* key) {
  core::GamePlayerData* store = core::GamePlayerData::Instance();
  if (store == nullptr) return {};
  return store->GetData(kLoginSaveFile, kLoginSaveSection, key, "");
}

// A decimal integer, or 0 when the text is empty or not a number.
int ParseIntOrZero(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

engine::Delegate<void(int, const std::string&)> HubHandler(std::weak_ptr<TQLogin> login) {
  return engine::Delegate<void(int, const std::string&)>::Bind(std::move(login), &TQLogin::HandleVantelEvent);
}

}  // namespace

// The application-pause handler holds the login weakly: the root object's pause event is a
// process-wide static that may already be gone when the facade's singleton is destroyed at exit,
// so the handler is never removed from a destructor and simply does nothing once the login died.
engine::Delegate<void(bool)> TQLogin::PauseHandler() {
  return engine::Delegate<void(bool)>::Bind(m_WeakOwner.Weak(this), &TQLogin::OnApplicationPause);
}

TQLogin::~TQLogin() {
  if (m_HubSubscribed) {
    for (int code : VantelLoginEventCodes) VantelEventHub::Unsubscribe(code, HubHandler(m_WeakOwner.Weak(this)));
  }
}

void TQLogin::DebugLine(const std::string& line) const { GLog::Debug("[TQLogin]: " + line); }

std::string TQLogin::DecodeEasySaveJsonString(const std::string& raw) {
  if (raw.empty() || raw.front() != '"') return raw;
  std::string error;
  std::optional<nlohmann::json> value = SdkJson::Parse(raw, &error);
  if (!value) {
    GLog::Warning("[TQLogin] DecodeEasySaveJsonString failed raw:" + raw + " err:" + error);
    return raw;
  }
  if (value->is_string()) return value->get<std::string>();
  return raw;
}

void TQLogin::StartLoginTimers() {
  DataTrackMgr::BeginTA_TQ(TQTAEventNames::LoginSuccess);
  DataTrackMgr::BeginTA_TQ(TQTAEventNames::LoginFail);
}

void TQLogin::LoginIn(const std::string&, bool) {
  DataTrackMgr::TrackTA_TQ(TQTAEventNames::StartTQLogin);
  StartLoginTimers();
  m_IsSdkLoggedIn = false;
  m_RetryAt.reset();
  m_RetryDelay = kRetryFirstSeconds;

  const std::string channel = DecodeEasySaveJsonString(ReadSaved("loginChannel"));
  const std::string openId = DecodeEasySaveJsonString(ReadSaved("openId"));
  const bool isNewUser = channel.empty();
  GLog::Info("[TQLogin] preLoginChannel: " + channel + " openId: " + openId +
             " isNewUser: " + (isNewUser ? "True" : "False"));

  if (isNewUser) {
    if (StoredSettings::GetInt(FirstCallLoginIn, 0) == FIRST_CALL_LOGIN_FLAG) {
      VantelEventHub::CallStatic(VantelMethods::Login);
    } else {
      VantelEventHub::CallStatic(VantelMethods::LoginSilent);
      StoredSettings::SetInt(FirstCallLoginIn, FIRST_CALL_LOGIN_FLAG);
      StoredSettings::Save();
    }
  } else if (channel == "tq") {
    GLog::Info("[TQLogin] preLoginChannel: TQ");
    VantelEventHub::CallStatic(VantelMethods::Login);
  } else if (channel == "facebook" || channel == "google") {
    GLog::Info("[TQLogin] preLoginChannel: facebook");
    VantelEventHub::CallStatic(VantelMethods::Login);
  } else if (channel == "visitor") {
    GLog::Info("[TQLogin] preLoginChannel: youke");
    AnonymousUidStore::TryGet(visitorId);
    VantelEventHub::CallStatic(VantelMethods::LoginSilent);
  } else {
    GLog::Error("[TQLogin] unknown preLoginChannel:" + channel + " openId:" + openId);
    // The attempt ends here; the scripts get its end instead of waiting for ever.
    LoginManager::LogInCallback(nullptr, "unknown preLoginChannel:" + channel);
  }
}

void TQLogin::OnStart() {
  InitCallbacks();
  TQNativeTrack::OnThirdEvent("LaunchApp");
  auto handler = PauseHandler();
  core::GameManager::onApplicationPause().Remove(handler);
  core::GameManager::onApplicationPause().Add(handler);
}

void TQLogin::InitCallbacks() {
  if (!VantelEventHub::IsNativeAvailable()) {
    DebugLine("InitCallbacks skip: Vantel not available");
    return;
  }
  if (m_HubSubscribed) return;
  VantelEventHub::SubscribeMany(VantelLoginEventCodes, HubHandler(m_WeakOwner.Weak(this)));
  m_HubSubscribed = true;
  DebugLine("VantelEventHub subscribed (login codes)");
}

void TQLogin::OnUpdate() {
  BaseLogin::OnUpdate();
  if (m_RetryAt && engine::Time::realtimeSinceStartupAsDouble() >= *m_RetryAt) {
    m_RetryAt.reset();
    GLog::Info("[TQLogin] interactive login after failed login");
    VantelEventHub::CallStatic(VantelMethods::Login);
  }
}

void TQLogin::OnLogInCancel() { LoginManager::LogInCallback(nullptr, "fail"); }

void TQLogin::OnLogInError(const std::exception& exception) {
  GLog::Error(std::string("[TQLogin] OnLogInError ") + exception.what());
  LoginManager::LogInCallback(nullptr, exception.what());
}

void TQLogin::LogEvent(const std::string& eventName, const nlohmann::json&, const std::vector<std::string>&) {
  if (!platform::SdkHelper::isAvailable() || eventName.empty()) return;
  platform::FirebaseSdk::Current().LogEvent(eventName);
}

void TQLogin::Logout() {
  GLog::Info("[TQLogoutDiag][Varn] TQLogin.Logout -> Vantel.Logout");
  VantelEventHub::CallStatic(VantelMethods::Logout);
}

void TQLogin::HandleVantelEvent(int code, const std::string& msg) {
  if (code == TQAPICode::kLoginSuccess) {
    GLog::InfoFormat("[TQLogoutDiag][Varn] HandleVantelEvent code:{0}", code);
  } else {
    GLog::InfoFormat("[TQLogoutDiag][Varn] HandleVantelEvent code:{0} msg:{1}", code, msg);
  }
  switch (code) {
    case TQAPICode::kLoginSuccess:
      GLog::Info("[TQLogoutDiag][Varn] Vantel kLoginSuccess(1051) -> HandleLoginSuccess");
      HandleLoginSuccess(msg);
      ResendStoredLanguage();
      break;
    case TQAPICode::kLoginFail:
      GLog::Info("[TQLogoutDiag][Varn] Vantel kLoginFail(1052)");
      HandleLoginFail(msg);
      break;
    case TQAPICode::kLoginOutSuccess:
      m_IsSdkLoggedIn = false;
      ClearSyncRoleCache();
      DataTrackMgr::TrackTA_TQ(TQTAEventNames::LogoutSuccess, code, msg);
      GLog::Info("[TQLogoutDiag][Varn] Vantel kLoginOutSuccess -> NotifyForceReturnLogin");
      LoginManager::NotifyForceReturnLogin(code);
      break;
    case TQAPICode::kLogoutFail:
      GLog::Warning("[TQLogoutDiag][Varn] Vantel kLogoutFail(1054) msg:" + msg);
      DataTrackMgr::TrackTA_TQ(TQTAEventNames::LogoutFail, code, msg);
      LoginManager::NotifyLoginOutFail(msg);
      break;
    case TQAPICode::kTQGetUserLastLanguageSuccess:
      if (!msg.empty()) InitLanguage(msg);
      break;
    case TQAPICode::kTQTokenOverdue:
    case TQAPICode::kTQAccountBlock:
    case TQAPICode::kTQAccountRemote:
    case TQAPICode::kTQAccountExpired:
    case TQAPICode::kTQAccountCancel:
      HandleForceReturn(code, msg);
      break;
    case TQAPICode::kBindAccountSuccess:
      DataTrackMgr::TrackTA_TQ(TQTAEventNames::BindAccountSuccess, code, msg);
      HandleBindState(code, msg);
      break;
    case TQAPICode::kGetAccountBindStateSuccess:
      HandleBindState(code, msg);
      break;
    case TQAPICode::kGetAccountBindStateFail:
      DataTrackMgr::TrackTA_TQ(TQTAEventNames::GetBindStateFail, code, msg);
      DebugLine("GetAccountBindState fail msg:" + msg);
      break;
    case TQAPICode::kNewMessageDotSuccess:
      LoginManager::NotifyCustomerMsgCount(ParseIntOrZero(msg));
      break;
    case TQAPICode::kNewMessageDotFail:
      DebugLine("GetCustomerMsg fail code:" + msg);
      break;
    default:
      DebugLine("Unhandled Vantel event code:" + std::to_string(code));
      break;
  }
}

void TQLogin::HandleLoginSuccess(const std::string& json) {
  std::optional<nlohmann::json> document;
  if (!json.empty()) {
    std::string error;
    document = SdkJson::Parse(json, &error);
    if (!document) GLog::Error("[TQLogin] TryParseLoginUser exception: " + error);
  }
  std::optional<std::string> userId;
  if (document && document->is_object()) {
    if (auto it = document->find("openuserid"); it != document->end()) userId = SdkJson::ScalarText(*it);
  }
  if (!userId || userId->empty()) {
    DataTrackMgr::TrackTA_TQ(TQTAEventNames::LoginFail, TQAPICode::kLoginSuccess, "parse_user_json_failed");
    GLog::Error(std::string("[TQLogin] ") + kParseFailedText);
    LoginManager::LogInCallback(nullptr, kParseFailedText);
    return;
  }
  auto text = [&](const char* name) {
    auto it = document->find(name);
    if (it == document->end()) return std::string();
    return SdkJson::ScalarText(*it).value_or(std::string());
  };
  int loginType = 0;
  if (auto it = document->find("type"); it != document->end()) {
    if (it->is_number_integer()) {
      loginType = static_cast<int>(it->get<std::int64_t>());
    } else if (it->is_string()) {
      loginType = ParseIntOrZero(it->get<std::string>());
    }
  }

  auto model = std::make_shared<TQLoginModel>("tq", text("accessToken"), *userId, text("nickname"), loginType, json);
  model->SetVisitorInfo(visitorId);
  DataTrackMgr::TrackTA_TQ(TQTAEventNames::LoginSuccess, TQAPICode::kLoginSuccess, *userId);

  nlohmann::ordered_json bind;
  bind["token"] = model->Token;
  bind["authCode"] = "";
  bind["puk"] = "";
  bind["userId"] = model->UserId;
  bind["app"] = AppName;
  model->BindJson = bind.dump(4);
  model->Log();

  m_IsSdkLoggedIn = true;
  m_RetryAt.reset();
  m_RetryDelay = kRetryFirstSeconds;
  LoginManager::LogInCallback(model, "success");
}

void TQLogin::HandleLoginFail(const std::string& msg) {
  DataTrackMgr::TrackTA_TQ(TQTAEventNames::LoginFail, TQAPICode::kLoginFail, msg);
  StartLoginTimers();
  // The interactive login opens again, after a back-off so a failing SDK is not asked every frame.
  m_RetryAt = engine::Time::realtimeSinceStartupAsDouble() + m_RetryDelay;
  GLog::InfoFormat("[TQLogin] interactive login again in {0}s", m_RetryDelay);
  m_RetryDelay = std::min(m_RetryDelay * 2.0, kRetryMaxSeconds);
}

void TQLogin::HandleForceReturn(int code, const std::string& msg) {
  m_IsSdkLoggedIn = false;
  ClearSyncRoleCache();
  DataTrackMgr::TrackTA_TQ(TQTAEventNames::ForceReturnLogin, code, msg);
  GLog::InfoFormat("[TQLogoutDiag][Varn] Vantel forceReturnLogin code:{0} -> NotifyForceReturnLogin", code);
  LoginManager::NotifyForceReturnLogin(code);
}

// ---- account services ----

void TQLogin::SyncRole(const std::string& roleId, const std::string& roleName, int roleLevel, const std::string& roleVip,
                       const std::string& roleServerId, const std::string& roleCastleLevel) {
  DebugLine("SyncRole roleId:" + roleId + " level:" + std::to_string(roleLevel) + " vip:" + roleVip +
            " castle:" + roleCastleLevel + " server:" + roleServerId);
  VantelEventHub::CallStatic(VantelMethods::SyncRole,
                             {roleId, roleName, std::to_string(roleLevel), roleVip, roleServerId, roleCastleLevel});
  nlohmann::ordered_json cache;
  cache["roleId"] = roleId;
  cache["roleName"] = roleName;
  cache["roleLevel"] = roleLevel;
  cache["roleVip"] = roleVip;
  cache["roleServerId"] = roleServerId;
  cache["roleCastleLevel"] = roleCastleLevel;
  StoredSettings::SetString(SyncRoleCacheKey, cache.dump());
  StoredSettings::SetInt(default_requate_auth_level_key, roleLevel);
  StoredSettings::Save();
}

std::optional<TQLogin::SyncRoleCache> TQLogin::TryLoadSyncRoleCache() {
  if (!StoredSettings::HasKey(SyncRoleCacheKey)) return std::nullopt;
  const std::string text = StoredSettings::GetString(SyncRoleCacheKey);
  if (text.empty()) return std::nullopt;
  std::string error;
  std::optional<nlohmann::json> json = SdkJson::Parse(text, &error);
  if (json && !json->is_object()) {
    json.reset();
    error = "not a JSON object";
  }
  if (!json) {
    GLog::Warning("[TQLogin] TryLoadSyncRoleCache fail: " + error);
    return std::nullopt;
  }
  SyncRoleCache cache;
  auto text_of = [&](const char* name) {
    auto it = json->find(name);
    return it == json->end() ? std::string() : SdkJson::ScalarText(*it).value_or(std::string());
  };
  cache.roleId = text_of("roleId");
  cache.roleName = text_of("roleName");
  cache.roleVip = text_of("roleVip");
  cache.roleServerId = text_of("roleServerId");
  cache.roleCastleLevel = text_of("roleCastleLevel");
  if (auto it = json->find("roleLevel"); it != json->end()) {
    if (it->is_number_integer()) {
      cache.roleLevel = static_cast<int>(it->get<std::int64_t>());
    } else if (it->is_string()) {
      cache.roleLevel = ParseIntOrZero(it->get<std::string>());
    }
  }
  if (cache.roleId.empty()) return std::nullopt;
  return cache;
}

void TQLogin::ClearSyncRoleCache() {
  StoredSettings::DeleteKey(SyncRoleCacheKey);
  StoredSettings::DeleteKey(default_requate_auth_level_key);
  StoredSettings::Save();
}

bool TQLogin::isNeedRequestAuth() {
  if (std::optional<SyncRoleCache> cache = TryLoadSyncRoleCache()) return cache->roleLevel >= default_requate_auth;
  return StoredSettings::GetInt(default_requate_auth_level_key, 0) >= default_requate_auth;
}

void TQLogin::OnApplicationPause(bool paused) {
  if (paused) {
    m_WasPaused = true;
    return;
  }
  if (!m_WasPaused) return;
  m_WasPaused = false;
  if (!IsSdkLoggedIn()) return;
  std::optional<SyncRoleCache> cache = TryLoadSyncRoleCache();
  if (!cache) return;
  GLog::DebugFormat("[TQLogin] Resume SyncRole from cache roleId:{0} level:{1}", cache->roleId, cache->roleLevel);
  VantelEventHub::CallStatic(VantelMethods::SyncRole, {cache->roleId, cache->roleName, std::to_string(cache->roleLevel),
                                                       cache->roleVip, cache->roleServerId, cache->roleCastleLevel});
}

void TQLogin::OpenAccountManager() {
  GLog::Info("[TQLogoutDiag][Varn] TQLogin.OpenAccountManager -> Vantel.OpenAccountManager");
  VantelEventHub::CallStatic(VantelMethods::OpenAccountManager);
}

void TQLogin::SetLanguage(const std::string& language) {
  const std::string sdk = TQLanguageMapper::ToSdk(language);
  DebugLine("SetLanguage game:" + language + " -> sdk:" + sdk);
  VantelEventHub::CallStatic(VantelMethods::SetLanguage, {sdk});
  StoredSettings::SetString(pre_sdk_setting_language_key, sdk);
  StoredSettings::Save();
}

void TQLogin::ResendStoredLanguage() {
  const std::string sdk = StoredSettings::GetString(pre_sdk_setting_language_key);
  if (sdk.empty()) return;
  VantelEventHub::CallStatic(VantelMethods::SetLanguage, {sdk});
}

void TQLogin::GetCustomerMsg(const std::string& roleId, const std::string& serverId) {
  VantelEventHub::CallStatic(VantelMethods::GetCustomerMsg, {roleId, serverId});
  m_IsSdkLoggedIn = true;
}

void TQLogin::ShowReportCustomMsgView(const std::string& gameServerId, const std::string& reportRoleId,
                                      const std::string& beReportRoleId, const std::string& scene,
                                      const std::string& chatMsgWrapperJson) {
  VantelEventHub::CallStatic(VantelMethods::ShowReportCustomMsgView,
                             {gameServerId, reportRoleId, beReportRoleId, scene, chatMsgWrapperJson});
}

void TQLogin::Report(const std::string& roleId, const std::string& reportedRoleId, const std::string& roleServerId) {
  VantelEventHub::CallStatic(VantelMethods::Report, {roleId, reportedRoleId, roleServerId});
}

void TQLogin::StartOnline(const std::string& roleId, int gameServerId) {
  VantelEventHub::CallStatic(VantelMethods::StartOnline, {roleId, gameServerId});
}

void TQLogin::ShowAccountBindView() { VantelEventHub::CallStatic(VantelMethods::ShowAccountBindView); }

void TQLogin::LoginWithChannel(int channel) { VantelEventHub::CallStatic(VantelMethods::LoginWithChannel, {channel}); }

void TQLogin::GetAccountBindState() { VantelEventHub::CallStatic(VantelMethods::GetAccountBindState); }

void TQLogin::HandleBindState(int code, const std::string& msg) {
  std::optional<TQAccountBindState> state = TQAccountBindState::TryParse(msg);
  if (!state) {
    DebugLine("AccountBindState parse fail code:" + std::to_string(code) + " raw:" + msg);
    return;
  }
  m_LastBindState = state;
  const std::string json = state->ToJson();
  DebugLine("AccountBindState code:" + std::to_string(code) + " json:" + json);
  LoginManager::NotifyAccountBindState(json);
}

}  // namespace vg::sdk
