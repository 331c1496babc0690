// Script-facing classes of the SDK area: the login facade (through its singleton and its
// `Instance`), its events and result models, the channel enumeration, the push token, the
// crash-report facade and its system, and the service hosts.
//
// A login result is the model object itself, shared with C++: every model reads ClassName,
// ProviderId, Token, UserId and VisitorId; BindJson is read and written on the store and
// publisher models and read only on the iPhone one; NickName, RawJson and LoginType are the
// publisher model's (nil on the others).
//
//   LoginManager.OnLogInCallback:Add(function(model, msg) model.BindJson = patched end)
//   LoginManager.Instance:LogEvent("tutorial_done", {step = 3, skipped = false}, {"af"})
//
// Event names, parameter names and values from the scripts are bounded; a longer one, a nested
// table or a value other than a string, number or boolean is refused with a Lua error.
#include "scripting/binding/Lua.h"
#include "scripting/binding/SharedHandle.h"
#include "scripting/binding/SingletonHandle.h"
#include "sdk/SdkServices.h"
#include "sdk/domains/DomainsMgr.h"
#include "sdk/hub/BuglySystem.h"
#include "sdk/login/DeviceLanguageManager.h"
#include "sdk/login/LoginManager.h"
#include "sdk/login/PushMessagingManager.h"
#include "sdk/login/TQLanguageMapper.h"

namespace vg::scripting {

// Sends a bind state to Lua as a new table with four integer fields and leaves that table on top
// of the stack. It is a snapshot, so later changes on the C++ side do not reach it. Lua treats the
// number 0 as true, so a script has to compare state.IsBindGoogle with a number rather than test
// the field by itself.
template <>
struct LuaType<sdk::TQAccountBindState> {
  static void Push(lua_State* L, const sdk::TQAccountBindState& state) {
    lua_createtable(L, 0, 4);
    lua_pushinteger(L, state.IsBindFacebook);
    // lua_setfield pops the value it stores, so the table is back on top after each pair of calls.
    // Index -2 is right only while the value lies directly above the table.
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

// Counted in bytes, not characters, because it is compared with std::string::size(). It also
// bounds the login and notify messages that pass through CheckedName.
constexpr std::size_t kMaxNameLength = 256;
constexpr std::size_t kMaxTextLength = 64 * 1024;
// Bounds both the entries of a parameter table and the length of an argument list. The error texts
// in ForEachParameter and CheckedArgs spell out 256, so they have to change along with this value.
constexpr int kMaxParameters = 256;

// Returns its own argument so that the check can stand inside an expression. The result is a
// reference: when the argument is a temporary, as in NamedParameters, it must be used before the
// full expression ends. A name of 256 bytes passes and one of 257 throws.
const std::string& CheckedName(const std::string& name, const char* what) {
  if (name.size() > kMaxNameLength) {
    throw LuaArgumentError(std::string(what) + " is longer than " + std::to_string(kMaxNameLength) + " bytes");
  }
  return name;
}

// The value at the top of the stack as an event parameter.
nlohmann::json ParameterValue(lua_State* L, int index) {
  // Switches on the actual type because lua_isnumber and lua_isstring also accept convertible
  // values. The text "12" stays a string and the number 12 stays a number.
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER:
      // Integers are taken out first because lua_tonumber would make them doubles, which cannot
      // hold every integer above 2^53. So 3 becomes the JSON integer 3, while 3.0 stays a
      // floating-point value.
      if (lua_isinteger(L, index)) return static_cast<std::int64_t>(lua_tointeger(L, index));
      return lua_tonumber(L, index);
    case LUA_TSTRING: {
      std::size_t length = 0;
      // The length comes from Lua, so zero bytes inside the text are kept. The text is copied
      // because the pointer is valid only while Lua keeps the string, and the caller pops the
      // value right afterwards.
      const char* text = lua_tolstring(L, index, &length);
      if (length > kMaxTextLength) throw LuaArgumentError("an event parameter's text is too long");
      return std::string(text, length);
    }
    default: throw LuaArgumentError("an event parameter must be a string, a number or a boolean");
  }
}

// Walks a parameter table (nil: none) and hands each key and value to `take`, bounded.
template <class Take>
void ForEachParameter(lua_State* L, const LuaTable& table, Take take) {
  if (!table) return;
  // The walk needs three slots at once, for the table, the key and the value. Lua's push functions
  // do not grow the stack themselves, so the room is asked for before the first push.
  if (!lua_checkstack(L, 4)) throw LuaError("Lua stack overflow");
  table.Push(L);
  // Kept as an absolute index, since negative ones shift with each push. With the table at top,
  // lua_next puts the key at top + 1 and the value at top + 2.
  const int top = lua_gettop(L);
  int count = 0;
  lua_pushnil(L);
  try {
    while (lua_next(L, top) != 0) {
      // Counted before the value is converted: entry 256 still passes, and entry 257 ends the walk
      // without being read.
      if (++count > kMaxParameters) throw LuaArgumentError("an event takes at most 256 parameters");
      take(L, top + 1, ParameterValue(L, top + 2));
      // Removes only the value; lua_next needs the key left on the stack to find the following
      // entry.
      lua_pop(L, 1);
    }
  } catch (...) {
    // At a throw the table, the key and the value can still be on the stack. Going back to top - 1
    // drops them, so the caller gets the exception with its stack as it was before table.Push.
    lua_settop(L, top - 1);
    throw;
  }
  lua_settop(L, top - 1);
}

// Starts from an empty object, so a missing or empty table gives {} and not a JSON null. An error
// in any entry discards the whole object, so a half-filled set of parameters is never returned.
nlohmann::json NamedParameters(lua_State* L, const LuaTable& table) {
  nlohmann::json parameters = nlohmann::json::object();
  ForEachParameter(L, table, [&](lua_State* state, int key, nlohmann::json value) {
    // This test has to come before lua_tostring, which would change a number key on the stack into
    // a string and confuse lua_next. It also refuses a list such as {"a", "b"}, whose keys are 1
    // and 2.
    if (lua_type(state, key) != LUA_TSTRING) throw LuaArgumentError("event parameter names must be strings");
    parameters[CheckedName(lua_tostring(state, key), "an event parameter's name")] = std::move(value);
  });
  return parameters;
}

std::map<int, nlohmann::json> NumberedParameters(lua_State* L, const LuaTable& table) {
  std::map<int, nlohmann::json> parameters;
  ForEachParameter(L, table, [&](lua_State* state, int key, nlohmann::json value) {
    // lua_isinteger does not convert, so the text key "5" is refused. A key written as 5.0 passes,
    // because Lua stores float keys with an integral value as integers.
    if (!lua_isinteger(state, key)) throw LuaArgumentError("LogTWSDK's parameter keys must be integers");
    const lua_Integer number = lua_tointeger(state, key);
    // Checked before the cast because a Lua integer is usually 64 bits wide. Without the check,
    // 4294967297 would arrive as 1 and could overwrite the real entry 1.
    if (number < INT32_MIN || number > INT32_MAX) throw LuaArgumentError("LogTWSDK's parameter key is out of range");
    parameters[static_cast<int>(number)] = std::move(value);
  });
  return parameters;
}

// Checks the number of arguments first, then the length of each one. Together the limits allow at
// most 256 arguments of 64 KiB each, which is 16 MiB of text for one event.
std::vector<std::string> CheckedArgs(Opt<std::vector<std::string>> args) {
  std::vector<std::string> list = args.get();
  if (list.size() > static_cast<std::size_t>(kMaxParameters)) throw LuaArgumentError("an event takes at most 256 arguments");
  for (const std::string& arg : list) {
    if (arg.size() > kMaxTextLength) throw LuaArgumentError("an event argument is too long");
  }
  return list;
}

// ---- the login result models ----

using sdk::BaseLoginModel;
std::string ModelClassName(BaseLoginModel* self) { return std::string(self->ClassName()); }
// Tries the concrete model types in turn, because they keep the value differently: the publisher
// and store models in a field, the iPhone model behind a function. Any other model gives an empty
// optional instead of an error.
std::optional<std::string> ModelBindJson(BaseLoginModel* self) {
  if (auto* tq = dynamic_cast<sdk::TQLoginModel*>(self)) return tq->BindJson;
  if (auto* store = dynamic_cast<sdk::GoogleFacebookLoginModel*>(self)) return store->BindJson;
  if (auto* iphone = dynamic_cast<sdk::NormalIphoneLoginModel*>(self)) return iphone->BindJson();
  return std::nullopt;
}
// Stricter than the reader: a model type without a writable field throws, so a script learns that
// its patched text was not stored. The iPhone model falls in this group although its value can be
// read.
void SetModelBindJson(BaseLoginModel* self, std::string json) {
  if (auto* tq = dynamic_cast<sdk::TQLoginModel*>(self)) {
    tq->BindJson = std::move(json);
  } else if (auto* store = dynamic_cast<sdk::GoogleFacebookLoginModel*>(self)) {
    store->BindJson = std::move(json);
  } else {
    throw LuaError("BindJson of " + std::string(self->ClassName()) + " cannot be written");
  }
}
// Gives null for the other model types. ModelNickName, ModelRawJson and ModelLoginType turn that
// null into an empty optional, so a script can read these properties without looking at ClassName
// first.
sdk::TQLoginModel* Publisher(BaseLoginModel* self) { return dynamic_cast<sdk::TQLoginModel*>(self); }
std::optional<std::string> ModelNickName(BaseLoginModel* self) {
  auto* tq = Publisher(self);
  return tq ? std::optional<std::string>(tq->NickName) : std::nullopt;
}
std::optional<std::string> ModelRawJson(BaseLoginModel* self) {
  auto* tq = Publisher(self);
  return tq ? std::optional<std::string>(tq->RawJson) : std::nullopt;
}
std::optional<int> ModelLoginType(BaseLoginModel* self) {
  auto* tq = Publisher(self);
  return tq ? std::optional<int>(tq->LoginType) : std::nullopt;
}

// ---- LoginManager.Instance ----

using LoginInstance = SingletonInstance<LoginManager>;
// The handle parameter is unused here and in the other functions that take a LoginInstance*. They
// work on whatever LoginManager::Instance() returns at the time of the call, so a handle kept by a
// script holds no state of its own. This function drops the result and calls Instance() only for
// its effect.
void InstanceInitialize(LoginInstance*) { LoginManager::Instance(); }
void InstanceClear(LoginInstance*) { LoginManager::Instance().Clear(); }
// Returns a shared_ptr, so whoever keeps it keeps that login object alive, even after
// InstanceSetLogin has put another one in its place.
std::shared_ptr<sdk::BaseLogin> InstanceLogin(LoginInstance*) { return LoginManager::Instance().loginHandle(); }
void InstanceSetLogin(LoginInstance*, std::shared_ptr<sdk::BaseLogin> login) {
  LoginManager::Instance().SetLogin(std::move(login));
}
void InstanceOnStart(LoginInstance*) { LoginManager::Instance().OnStart(); }
void InstanceOnUpdate(LoginInstance*) { LoginManager::Instance().OnUpdate(); }
void InstanceOnLateUpdate(LoginInstance*) { LoginManager::Instance().OnLateUpdate(); }
void InstanceLoginIn(LoginInstance*, const std::string& providerId, bool needLogOut) {
  LoginManager::Instance().LoginIn(providerId, needLogOut);
}
// The message has the limit of a name, 256 bytes. A longer one throws while the arguments are
// still being built, so LoginManager is not called at all.
void LogInCallback(sdk::LoginModelPtr model, const std::string& msg) {
  LoginManager::LogInCallback(std::move(model), CheckedName(msg, "the login message"));
}
void NotifyForceReturnLogin(int code) { LoginManager::NotifyForceReturnLogin(code); }
void NotifyLoginOutFail(const std::string& msg) { LoginManager::NotifyLoginOutFail(CheckedName(msg, "the message")); }
void NotifyCustomerMsgCount(int count) { LoginManager::NotifyCustomerMsgCount(count); }
// Carries a JSON document, so it gets the 64 KiB text limit and not the 256 bytes that CheckedName
// allows the other notifications.
void NotifyAccountBindState(const std::string& json) {
  if (json.size() > kMaxTextLength) throw LuaArgumentError("the bind state is too long");
  LoginManager::NotifyAccountBindState(json);
}
// This and the four Instance functions for notifications go through the free functions above, not
// straight to LoginManager, so both script forms share the same length checks.
void InstanceLogInCallback(LoginInstance*, sdk::LoginModelPtr model, const std::string& msg) {
  LogInCallback(std::move(model), msg);
}
void InstanceNotifyForceReturnLogin(LoginInstance*, int code) { NotifyForceReturnLogin(code); }
void InstanceNotifyLoginOutFail(LoginInstance*, const std::string& msg) { NotifyLoginOutFail(msg); }
void InstanceNotifyCustomerMsgCount(LoginInstance*, int count) { NotifyCustomerMsgCount(count); }
void InstanceNotifyAccountBindState(LoginInstance*, const std::string& json) { NotifyAccountBindState(json); }
// Takes the lua_State because the parameter table has to be walked on its stack. The checks run
// while the arguments are built, so one bad entry means that nothing is logged. C++ does not fix
// the order of the arguments, so with several mistakes any of their errors may be the one
// reported.
void InstanceLogFacebookEvent(lua_State* L, LoginInstance*, const std::string& eventName, Opt<LuaTable> parameters,
                              Opt<std::vector<std::string>> args) {
  LoginManager::Instance().LogFacebookEvent(CheckedName(eventName, "the event name"),
                                            NamedParameters(L, parameters.get()), CheckedArgs(std::move(args)));
}
void InstanceLogEvent(lua_State* L, LoginInstance*, const std::string& eventName, Opt<LuaTable> parameters,
                      Opt<std::vector<std::string>> args) {
  LoginManager::Instance().LogEvent(CheckedName(eventName, "the event name"), NamedParameters(L, parameters.get()),
                                    CheckedArgs(std::move(args)));
}
// Differs from the other two log calls in having neither an event name nor an argument list: its
// entries are told apart by integer keys, hence NumberedParameters.
void InstanceLogTWSDK(lua_State* L, LoginInstance*, Opt<LuaTable> parameters) {
  LoginManager::Instance().LogTWSDK(NumberedParameters(L, parameters.get()));
}

// ClassName gives a string_view, so the text is copied into a string that the result owns.
std::string BaseLoginClassName(sdk::BaseLogin* self) { return std::string(self->ClassName()); }

// The class-level functions below fetch the singleton through this on each call, so no reference
// is held here across UnInitialize.
LoginManager& Login() { return LoginManager::Instance(); }
// Asks the static function and leaves out Login(), so that the question itself does not call
// Instance(). UnInitialize avoids Login() for the same reason.
bool Initialized() { return LoginManager::initialized(); }
void UnInitialize() { LoginManager::UnInitialize(); }
// Bound as the function LoginManager.ChannelType, which is separate from the ChannelType
// enumeration bound under its own name. It returns the enumerator's plain number.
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
// A state that is present crosses over as the table built by LuaType<TQAccountBindState>, so each
// call gives the script a new table.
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
// The class-level twin of InstanceLogEvent, with the same three checks; a change to one belongs in
// the other too. LogFacebookEvent and LogTWSDK have no such twin and are bound on the Instance
// only.
void LogEvent(lua_State* L, const std::string& eventName, Opt<LuaTable> parameters, Opt<std::vector<std::string>> args) {
  Login().LogEvent(CheckedName(eventName, "the event name"), NamedParameters(L, parameters.get()),
                   CheckedArgs(std::move(args)));
}

// The lambda captures the callback by copy, because the token may arrive after this function has
// returned and its parameter is gone.
void GetTokenAsync(LuaFunction<void(std::string)> callback) {
  sdk::PushMessagingManager::GetTokenAsync([callback](const std::string& token) { callback(token); });
}

bool BuglyIsInitialized() { return sdk::BuglyManager::IsInitialized(); }
void BuglySetUserId(const std::string& userId) { sdk::BuglyManager::SetUserId(userId); }
void BuglySetScene(int sceneId) { sdk::BuglyManager::SetScene(sceneId); }
void BuglySetUserData(const std::string& key, const std::string& value) { sdk::BuglyManager::SetUserData(key, value); }
void BuglyInitResVersion() { sdk::BuglyManager::InitBuglyResVersion(); }
// The current system when it is the crash-report system of this area (the only kind there is).
engine::Ref<sdk::BuglySystem> GetBuglySystem() {
  // The cast gives null both when no system is set and when it is of another type, so the Ref is
  // then empty and never points to an object of the wrong class.
  return engine::Ref<sdk::BuglySystem>(dynamic_cast<sdk::BuglySystem*>(sdk::BuglyManager::buglySystem()));
}
void SetBuglySystem(sdk::BuglySystem* system) { sdk::BuglyManager::SetBuglySystem(system); }

void InvokeToken(const std::string& token) {
  // Tested before the manager sees the token: 65536 bytes pass and 65537 throw.
  if (token.size() > kMaxTextLength) throw LuaArgumentError("the push token is too long");
  sdk::PushMessagingManager::InvokeToken(token);
}
void PushClear() { sdk::PushMessagingManager::Instance().Clear(); }

// Turns a script's number into a service. Only 1 to 4 are cast; 0, 5 or -1 become None, so
// DomainsMgr is not handed a number that names no service. A wrong number therefore raises no Lua
// error here.
DomainService Service(int value) {
  if (value < 1 || value > 4) return DomainService::None;
  return static_cast<DomainService>(value);
}
std::optional<std::string> DomainsGetUrl(int service) { return DomainsMgr::Instance().GetUrl(Service(service)); }
int DomainsGetCandidateCount(int service) { return DomainsMgr::Instance().GetCandidateCount(Service(service)); }
void DomainsMarkFail(int service, const std::string& url) { DomainsMgr::Instance().MarkFail(Service(service), url); }
void DomainsMarkSuccess(int service, const std::string& url) { DomainsMgr::Instance().MarkSuccess(Service(service), url); }
// The manager takes a list of addresses, while a script gives one per call, so it is wrapped in a
// list with a single element.
void DomainsSetBusinessUrl(int service, const std::string& url) {
  DomainsMgr::Instance().SetBusinessUrls(Service(service), {url});
}
std::optional<std::string> DomainsSuccessDomain() { return DomainsMgr::Instance().SuccessDomain(); }

std::optional<std::string> DeviceLanguage() { return sdk::DeviceLanguageManager::TryGetGameCliCode(); }
// Always yields text, whereas ToGameLanguage returns an optional, so a script has to be ready for
// a missing result in that direction only.
std::string ToSdkLanguage(const std::string& code) { return sdk::TQLanguageMapper::ToSdk(code); }
std::optional<std::string> ToGameLanguage(const std::string& code) { return sdk::TQLanguageMapper::ToGame(code); }
}  // namespace

}  // namespace vg::scripting

namespace vg::sdk {

// Ties script names to the functions above. The strings are what scripts depend on: changing one
// still compiles but breaks its callers. The using directive makes the wrappers visible, yet names
// declared in vg::sdk itself are found first, so a function added there under a wrapper's name
// would hide it.
void BindSdkTypes() {
  using namespace vg::scripting;
  // The enumerator lists are written by hand, so a new enumerator stays unknown to scripts until
  // it is added here.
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
  // Scripts pass these to the DomainsMgr functions as numbers. A new service with the value 5
  // would need an entry here and a higher upper bound in Service, or it would arrive as None.
  BindEnum<DomainService>("DomainService", {{"None", DomainService::None},
                                            {"GameApi", DomainService::GameApi},
                                            {"ClientCdn", DomainService::ClientCdn},
                                            {"ImageCdn", DomainService::ImageCdn},
                                            {"Login", DomainService::Login}});

  // One handle type serves every login model, which is why the members of single models are bound
  // through functions that cast. BindJson is the one property here given a setter.
  BindSharedHandle<BaseLoginModel>("BaseLoginModel")
      .Property<&ModelClassName>("ClassName")
      .Field<&BaseLoginModel::ProviderId>("ProviderId")
      .Field<&BaseLoginModel::Token>("Token")
      .Field<&BaseLoginModel::UserId>("UserId")
      .Field<&BaseLoginModel::VisitorId>("VisitorId")
      .Property<&ModelBindJson, &SetModelBindJson>("BindJson")
      .Property<&ModelNickName>("NickName")
      .Property<&ModelRawJson>("RawJson")
      .Property<&ModelLoginType>("LoginType");
  // Offers the start and update calls, GetAreanID and the class name, but no LoginIn: a script
  // starts a login through LoginManager.
  BindSharedHandle<BaseLogin>("BaseLogin")
      .Property<&BaseLoginClassName>("ClassName")
      .Method<&BaseLogin::OnStart>("OnStart")
      .Method<&BaseLogin::OnUpdate>("OnUpdate")
      .Method<&BaseLogin::OnLateUpdate>("OnLateUpdate")
      .Method<&BaseLogin::GetAreanID>("GetAreanID");
  // Holds the calls that work on the manager as an object. Clear, the login property and the two
  // update calls exist only here and not on the LoginManager class below.
  BindSharedHandle<LoginInstance>("LoginManager.Instance")
      .Method<&InstanceInitialize>("Initialize")
      .Method<&InstanceClear>("Clear")
      .Property<&InstanceLogin, &InstanceSetLogin>("login")
      .Method<&InstanceOnStart>("OnStart")
      .Method<&InstanceOnUpdate>("OnUpdate")
      .Method<&InstanceOnLateUpdate>("OnLateUpdate")
      .Method<&InstanceLoginIn>("LoginIn")
      .Method<&InstanceLogInCallback>("LogInCallback")
      .Method<&InstanceNotifyForceReturnLogin>("NotifyForceReturnLogin")
      .Method<&InstanceNotifyLoginOutFail>("NotifyLoginOutFail")
      .Method<&InstanceNotifyCustomerMsgCount>("NotifyCustomerMsgCount")
      .Method<&InstanceNotifyAccountBindState>("NotifyAccountBindState")
      .Method<&InstanceLogFacebookEvent>("LogFacebookEvent")
      .Method<&InstanceLogEvent>("LogEvent")
      .Method<&InstanceLogTWSDK>("LogTWSDK");

  // Instance has a getter and no setter, so scripts cannot replace the singleton. The events at
  // the end are bound to the static members of LoginManager itself, so handlers added by a script
  // join the same events that C++ uses.
  BindClass<LoginManager>("LoginManager")
      .StaticProperty<&InstanceHandle<LoginManager>>("Instance")
      .Static<&LogInCallback>("LogInCallback")
      .Static<&NotifyForceReturnLogin>("NotifyForceReturnLogin")
      .Static<&NotifyLoginOutFail>("NotifyLoginOutFail")
      .Static<&NotifyCustomerMsgCount>("NotifyCustomerMsgCount")
      .Static<&NotifyAccountBindState>("NotifyAccountBindState")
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

  BindClass<PushMessagingManager>("PushMessagingManager")
      .Static<&GetTokenAsync>("GetTokenAsync")
      .Static<&InvokeToken>("InvokeToken")
      .Static<&PushClear>("Clear");

  // Its methods are bound straight to the member functions and act on the object a script holds,
  // for example one read from BuglyManager.buglySystem.
  BindClass<BuglySystem, engine::Object>("BuglySystem")
      .Method<&BuglySystem::isInitialized>("isInitialized")
      .Method<&BuglySystem::SetUserId>("SetUserId")
      .Method<&BuglySystem::SetScene>("SetScene")
      .Method<&BuglySystem::SetUserData>("SetUserData")
      .Method<&BuglySystem::ReportResVersionOnStartup>("ReportResVersionOnStartup");

  BindClass<BuglyManager>("BuglyManager")
      .Static<&BuglyIsInitialized>("IsInitialized")
      .Static<&BuglySetUserId>("SetUserId")
      .Static<&BuglySetScene>("SetScene")
      .Static<&BuglySetUserData>("SetUserData")
      .Static<&BuglyInitResVersion>("InitBuglyResVersion")
      .StaticProperty<&GetBuglySystem, &SetBuglySystem>("buglySystem");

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
