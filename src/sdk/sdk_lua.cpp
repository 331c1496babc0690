// Script-facing classes of the SDK area: the login facade (through its singleton), its events
// and result models, the channel enumeration, the push token, the crash-report facade and the
// service hosts.
#include "scripting/binding/Lua.h"
#include "sdk/SdkServices.h"
#include "sdk/domains/DomainsMgr.h"
#include "sdk/hub/BuglySystem.h"
#include "sdk/login/DeviceLanguageManager.h"
#include "sdk/login/LoginManager.h"
#include "sdk/login/PushMessagingManager.h"
#include "sdk/login/TQLanguageMapper.h"

namespace vg::scripting {

// A login result reaches the scripts as a table of its fields (a copy: the result is the
// scripts' own from then on); none is nil.
template <>
struct LuaType<sdk::LoginModelPtr> {
  static void Push(lua_State* L, const sdk::LoginModelPtr& model) {
    if (!model) {
      lua_pushnil(L);
      return;
    }
    lua_createtable(L, 0, 10);
    auto set = [L](const char* key, const std::string& value) {
      lua_pushlstring(L, value.data(), value.size());
      lua_setfield(L, -2, key);
    };
    set("ClassName", std::string(model->ClassName()));
    set("ProviderId", model->ProviderId);
    set("Token", model->Token);
    set("UserId", model->UserId);
    set("VisitorId", model->VisitorId);
    if (auto* tq = dynamic_cast<const sdk::TQLoginModel*>(model.get())) {
      set("BindJson", tq->BindJson);
      set("NickName", tq->NickName);
      set("RawJson", tq->RawJson);
      lua_pushinteger(L, tq->LoginType);
      lua_setfield(L, -2, "LoginType");
    } else if (auto* google = dynamic_cast<const sdk::GoogleFacebookLoginModel*>(model.get())) {
      set("BindJson", google->BindJson);
    } else if (auto* iphone = dynamic_cast<const sdk::NormalIphoneLoginModel*>(model.get())) {
      set("BindJson", iphone->BindJson());
    }
  }
  static bool Is(lua_State* L, int i) { return lua_isnil(L, i); }
};

template <>
struct LuaType<sdk::TQAccountBindState> {
  static void Push(lua_State* L, const sdk::TQAccountBindState& state) {
    lua_createtable(L, 0, 4);
    lua_pushinteger(L, state.IsBindFacebook);
    lua_setfield(L, -2, "IsBindFacebook");
    lua_pushinteger(L, state.IsBindGoogle);
    lua_setfield(L, -2, "IsBindGoogle");
    lua_pushinteger(L, state.IsBindPhone);
    lua_setfield(L, -2, "IsBindPhone");
    lua_pushinteger(L, state.IsBindHuaWei);
    lua_setfield(L, -2, "IsBindHuaWei");
  }
};

namespace {
using sdk::DomainService;
using sdk::DomainsMgr;
using sdk::LoginManager;

LoginManager& Login() { return LoginManager::Instance(); }
bool Initialized() { return LoginManager::initialized(); }
void UnInitialize() { LoginManager::UnInitialize(); }
int ChannelTypeOf() { return static_cast<int>(Login().GetChannelType()); }
int ChannelId() { return Login().Channel_ID(); }
std::string GetAreanID() { return Login().GetAreanID(); }
void OnStart() { Login().OnStart(); }
void LoginIn(const std::string& providerId, bool needLogOut) { Login().LoginIn(providerId, needLogOut); }
void LoginOut() { Login().LoginOut(); }
void LoginExit() { Login().LoginExit(); }
std::string NewAnonymousGuid() { return Login().NewAnonymousGuid(); }
void ResetAnonymousUser() { Login().ResetAnonymousUser(); }
bool UpdateAnonymousUser(const std::string& uid) { return Login().UpdateAnonymousUser(uid); }
bool HasAnonymousUser() { return Login().HasAnonymousUser(); }
std::string GetAnonymousUser() { return Login().GetAnonymousUser(); }
bool IsTqSdkLoggedIn() { return Login().IsTqSdkLoggedIn(); }
std::optional<sdk::TQAccountBindState> LastTqAccountBindState() { return Login().LastTqAccountBindState(); }
bool IsNeedRequestAuth() { return Login().isNeedRequestAuth(); }
void OpenAccountManager() { Login().OpenAccountManager(); }
void SyncRole(const std::string& roleId, const std::string& roleName, int roleLevel, const std::string& roleVip,
              const std::string& roleServerId, const std::string& roleCastleLevel) {
  Login().SyncRole(roleId, roleName, roleLevel, roleVip, roleServerId, roleCastleLevel);
}
void SetLanguage(const std::string& language) { Login().SetLanguage(language); }
void GetCustomerMsg(const std::string& roleId, const std::string& serverId) { Login().GetCustomerMsg(roleId, serverId); }
void ShowReportCustomMsgView(const std::string& gameServerId, const std::string& reportRoleId,
                             const std::string& beReportRoleId, const std::string& scene, const std::string& json) {
  Login().ShowReportCustomMsgView(gameServerId, reportRoleId, beReportRoleId, scene, json);
}
void Report(const std::string& roleId, const std::string& reportedRoleId, const std::string& roleServerId) {
  Login().Report(roleId, reportedRoleId, roleServerId);
}
void StartOnline(const std::string& roleId, int gameServerId) { Login().StartOnline(roleId, gameServerId); }
void ShowAccountBindView() { Login().ShowAccountBindView(); }
void LoginWithChannel(int channel) { Login().LoginWithChannel(channel); }
void GetAccountBindState() { Login().GetAccountBindState(); }
void LogEvent(const std::string& eventName) { Login().LogEvent(eventName, nlohmann::json::object(), {}); }

void GetTokenAsync(LuaFunction<void(std::string)> callback) {
  sdk::PushMessagingManager::GetTokenAsync([callback](const std::string& token) { callback(token); });
}

bool BuglyIsInitialized() { return sdk::BuglyManager::IsInitialized(); }
void BuglySetUserId(const std::string& userId) { sdk::BuglyManager::SetUserId(userId); }
void BuglySetScene(int sceneId) { sdk::BuglyManager::SetScene(sceneId); }
void BuglySetUserData(const std::string& key, const std::string& value) { sdk::BuglyManager::SetUserData(key, value); }
void BuglyInitResVersion() { sdk::BuglyManager::InitBuglyResVersion(); }

DomainService Service(int value) {
  if (value < 1 || value > 4) return DomainService::None;
  return static_cast<DomainService>(value);
}
std::optional<std::string> DomainsGetUrl(int service) { return DomainsMgr::Instance().GetUrl(Service(service)); }
int DomainsGetCandidateCount(int service) { return DomainsMgr::Instance().GetCandidateCount(Service(service)); }
void DomainsMarkFail(int service, const std::string& url) { DomainsMgr::Instance().MarkFail(Service(service), url); }
void DomainsMarkSuccess(int service, const std::string& url) { DomainsMgr::Instance().MarkSuccess(Service(service), url); }
void DomainsSetBusinessUrl(int service, const std::string& url) {
  DomainsMgr::Instance().SetBusinessUrls(Service(service), {url});
}
std::optional<std::string> DomainsSuccessDomain() { return DomainsMgr::Instance().SuccessDomain(); }

std::optional<std::string> DeviceLanguage() { return sdk::DeviceLanguageManager::TryGetGameCliCode(); }
std::string ToSdkLanguage(const std::string& code) { return sdk::TQLanguageMapper::ToSdk(code); }
std::optional<std::string> ToGameLanguage(const std::string& code) { return sdk::TQLanguageMapper::ToGame(code); }
}  // namespace

}  // namespace vg::scripting

namespace vg::sdk {

void BindSdkTypes() {
  using namespace vg::scripting;
  BindEnum<ChannelType>("ChannelType", {{"TQ_Android", ChannelType::TQ_Android},
                                        {"TQ_Ios", ChannelType::TQ_Ios},
                                        {"Google", ChannelType::Google},
                                        {"IPhone", ChannelType::IPhone},
                                        {"TestGoogle", ChannelType::TestGoogle},
                                        {"TestIPhone", ChannelType::TestIPhone}});
  BindEnum<TQLoginTypes>("TQLoginTypes", {{"TQ_THREE_PLATFORM_UNKNOWN", TQLoginTypes::TQ_THREE_PLATFORM_UNKNOWN},
                                          {"TQ_THREE_PLATFORM_GUEST", TQLoginTypes::TQ_THREE_PLATFORM_GUEST},
                                          {"TQ_THREE_PLATFORM_FACEBOOK", TQLoginTypes::TQ_THREE_PLATFORM_FACEBOOK},
                                          {"TQ_THREE_PLATFORM_GOOGLE", TQLoginTypes::TQ_THREE_PLATFORM_GOOGLE},
                                          {"TQ_THREE_PLATFORM_APPLE", TQLoginTypes::TQ_THREE_PLATFORM_APPLE},
                                          {"TQ_THREE_PLATFORM_GAMECENTER", TQLoginTypes::TQ_THREE_PLATFORM_GAMECENTER},
                                          {"TQ_THREE_PLATFORM_PHONE", TQLoginTypes::TQ_THREE_PLATFORM_PHONE},
                                          {"TQ_THREE_PLATFORM_HUAWEI", TQLoginTypes::TQ_THREE_PLATFORM_HUAWEI}});
  BindEnum<DomainService>("DomainService", {{"None", DomainService::None},
                                            {"GameApi", DomainService::GameApi},
                                            {"ClientCdn", DomainService::ClientCdn},
                                            {"ImageCdn", DomainService::ImageCdn},
                                            {"Login", DomainService::Login}});

  BindClass<LoginManager>("LoginManager")
      .Static<&Initialized>("initialized")
      .Static<&UnInitialize>("UnInitialize")
      .Static<&ChannelTypeOf>("ChannelType")
      .Static<&ChannelId>("Channel_ID")
      .Static<&GetAreanID>("GetAreanID")
      .Static<&OnStart>("OnStart")
      .Static<&LoginIn>("LoginIn")
      .Static<&LoginOut>("LoginOut")
      .Static<&LoginExit>("LoginExit")
      .Static<&NewAnonymousGuid>("NewAnonymousGuid")
      .Static<&ResetAnonymousUser>("ResetAnonymousUser")
      .Static<&UpdateAnonymousUser>("UpdateAnonymousUser")
      .Static<&HasAnonymousUser>("HasAnonymousUser")
      .Static<&GetAnonymousUser>("GetAnonymousUser")
      .Static<&IsTqSdkLoggedIn>("IsTqSdkLoggedIn")
      .Static<&LastTqAccountBindState>("LastTqAccountBindState")
      .Static<&IsNeedRequestAuth>("isNeedRequestAuth")
      .Static<&OpenAccountManager>("OpenAccountManager")
      .Static<&SyncRole>("SyncRole")
      .Static<&SetLanguage>("SetLanguage")
      .Static<&GetCustomerMsg>("GetCustomerMsg")
      .Static<&ShowReportCustomMsgView>("ShowReportCustomMsgView")
      .Static<&Report>("Report")
      .Static<&StartOnline>("StartOnline")
      .Static<&ShowAccountBindView>("ShowAccountBindView")
      .Static<&LoginWithChannel>("LoginWithChannel")
      .Static<&GetAccountBindState>("GetAccountBindState")
      .Static<&LogEvent>("LogEvent")
      .StaticEvent<&LoginManager::OnLogInCallback>("OnLogInCallback")
      .StaticEvent<&LoginManager::OnLoginOutSuccess>("OnLoginOutSuccess")
      .StaticEvent<&LoginManager::OnLoginOutFail>("OnLoginOutFail")
      .StaticEvent<&LoginManager::OnForceReturnLogin>("OnForceReturnLogin")
      .StaticEvent<&LoginManager::OnCustomerMsgCount>("OnCustomerMsgCount")
      .StaticEvent<&LoginManager::OnAccountBindState>("OnAccountBindState");

  BindClass<PushMessagingManager>("PushMessagingManager").Static<&GetTokenAsync>("GetTokenAsync");

  BindClass<BuglyManager>("BuglyManager")
      .Static<&BuglyIsInitialized>("IsInitialized")
      .Static<&BuglySetUserId>("SetUserId")
      .Static<&BuglySetScene>("SetScene")
      .Static<&BuglySetUserData>("SetUserData")
      .Static<&BuglyInitResVersion>("InitBuglyResVersion");

  BindClass<DomainsMgr>("DomainsMgr")
      .Static<&DomainsGetUrl>("GetUrl")
      .Static<&DomainsGetCandidateCount>("GetCandidateCount")
      .Static<&DomainsMarkFail>("MarkFail")
      .Static<&DomainsMarkSuccess>("MarkSuccess")
      .Static<&DomainsSetBusinessUrl>("SetBusinessUrl")
      .Static<&DomainsSuccessDomain>("SuccessDomain");

  BindClass<DeviceLanguageManager>("DeviceLanguageManager").Static<&DeviceLanguage>("TryGetGameCliCode");
  BindClass<TQLanguageMapper>("TQLanguageMapper")
      .Static<&ToSdkLanguage>("ToSdk")
      .Static<&ToGameLanguage>("ToGame");
}

}  // namespace vg::sdk
