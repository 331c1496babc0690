// Script-facing members of the application core: GameManager, GLog, Messenger, TimeUtility,
// Permission and SystemIdentifier.
#include "core/log/GLog.h"
#include "core/log/MainThreadLogListener.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "core/text/CompositeFormat.h"
#include "core/util/Permission.h"
#include "core/util/SystemIdentifier.h"
#include "core/util/TimeUtility.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaRoutine.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using core::GLog;
using core::LogLevel;
using core::Messenger;

// GLog.<Level>Format(format, ...): Lua values become format arguments; what is not a number,
// bool or string is passed as its text.
void LogFormatFromLua(LogLevel level, std::string_view format, const LuaVarArgs& args) {
  // The level is tested before any argument is converted, so a suppressed line builds no strings
  // and never turns a table or other object into text.
  if (!GLog::IsLogLevelAllowed(level)) return;
  std::vector<std::string> texts;
  // This reserve is needed for correctness, not just speed: values holds views into the strings in
  // texts, and a reallocation would move those strings and leave the views dangling. At most one
  // text is added per argument, so args.count is enough.
  texts.reserve(static_cast<std::size_t>(args.count));
  std::vector<core::FormatArg> values;
  values.reserve(static_cast<std::size_t>(args.count));
  for (int i = 0; i < args.count; ++i) {
    const int index = args.first + i;
    switch (lua_type(args.L, index)) {
      case LUA_TBOOLEAN: values.emplace_back(lua_toboolean(args.L, index) != 0); break;
      case LUA_TNUMBER:
        // Lua integers keep their own path because a double holds whole numbers exactly only up to
        // 2^53. So 3 is passed as a long long and 3.0 as a double.
        if (lua_isinteger(args.L, index)) values.emplace_back(static_cast<long long>(lua_tointeger(args.L, index)));
        else values.emplace_back(static_cast<double>(lua_tonumber(args.L, index)));
        break;
      case LUA_TSTRING: values.emplace_back(args.Get<std::string_view>(i)); break;
      default:
        // Nil, tables, functions and userdata end up here. Their text is a new string, so it is
        // stored in texts, which outlives the LogFormat call that reads the view.
        texts.push_back(args.ToString(i));
        values.emplace_back(std::string_view(texts.back()));
    }
  }
  GLog::LogFormat(level, nullptr, format, std::span<const core::FormatArg>(values));
}

// The level is a template argument, so each instantiation is a function of its own that
// BindCoreTypes can bind under a separate Lua name.
template <LogLevel Level>
void LogLine(const LuaVarArgs& args) {
  // As in LogFormatFromLua, a level that is not allowed returns before any argument is turned into
  // text.
  if (!GLog::IsLogLevelAllowed(Level)) return;
  std::string line;
  for (int i = 0; i < args.count; ++i) {
    // Arguments are joined by single spaces with none at either end, so GLog.Info("hp", 5) logs
    // "hp 5". A call without arguments still logs an empty line.
    if (i > 0) line += ' ';
    line += args.ToString(i);
  }
  GLog::Log(Level, line);
}

// The format string is a required first parameter, so args holds just the values after it and {0}
// refers to the second Lua argument.
template <LogLevel Level>
void LogFormat(std::string_view format, const LuaVarArgs& args) {
  LogFormatFromLua(Level, format, args);
}

void SetConsoleLogLevel(LogLevel level) { GLog::SetConsoleLogLevel(level); }
void SetFileLogLevel(LogLevel level) { GLog::SetFileLogLevel(level); }
LogLevel LogLevelToLua() { return GLog::LogLevelToLua(); }
bool IsLogEnabled() { return GLog::IsEnable(); }
// GLog lines may be logged on any thread: Lua listeners go through the main-thread hand-over,
// owned by the state so a call posted after it closed is dropped.
const char kLogEmittedTag = 0;

// The event object is at stack index 1 and the function at index 2, as in event:Add(fn). A state
// is required here because the hand-over needs its core as owner.
int AddLogListener(lua_State* L) {
  if (!lua_isfunction(L, 2)) ThrowArgumentError(L, 2, "function");
  LuaState* state = LuaState::From(L);
  if (state == nullptr) throw LuaError("events need a LuaState");
  // The key is made from the Lua function and the address of the tag. RemoveLogListener builds it
  // again from the same two, and the tag keeps one function used on several events apart.
  const engine::DelegateKey key = LuaHandlerKey(L, 2, &kLogEmittedTag);
  LuaFunction<void(LogLevel, std::string)> fn{LuaRef(L, 2)};
  auto listener = GLog::LogEmittedEvent::Handler::WithKey(
      [fn](LogLevel level, std::string_view line) {
        // An error in the script is caught and reported here, so it does not travel into the code
        // that emitted the log line.
        try {
          fn(level, std::string(line));
        } catch (const std::exception& error) {
          LogHandlerFailure(error);
        }
      },
      key);
  // The event receives the hand-over wrapper, while removal is done with the plain listener, so
  // the two must go on sharing one key. The weak pointer lets the state close even while the
  // listener is still subscribed.
  GLog::OnLogEmitted().Add(core::MainThreadLogListener::ForLogEmitted(
      listener, std::weak_ptr<const void>(state->CoreForHandles())));
  // The state keeps this removal under the key, so a script that never calls Remove does not leave
  // its listener on the event after the state has closed.
  state->TrackSubscription(key, [listener] { GLog::OnLogEmitted().Remove(listener); });
  return 0;
}

int RemoveLogListener(lua_State* L) {
  if (!lua_isfunction(L, 2)) ThrowArgumentError(L, 2, "function");
  const engine::DelegateKey key = LuaHandlerKey(L, 2, &kLogEmittedTag);
  // The empty body never runs. Removal matches by key, so a handler with the same key is enough to
  // find the one that was added.
  GLog::OnLogEmitted().Remove(GLog::LogEmittedEvent::Handler::WithKey([](LogLevel, std::string_view) {}, key));
  // The stored removal is dropped too, as the listener it was meant for has just been taken off.
  if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
  return 0;
}

// Messenger with zero-argument Lua listeners.
const char kMessengerTag = 0;

// One Lua function may listen to several names; the name is part of its identity.
engine::DelegateKey ListenerKey(lua_State* L, const std::string& eventType) {
  // Here the function is the second argument of a plain call, Messenger.AddListener(name, fn), so
  // index 2 is right although there is no event object.
  engine::DelegateKey key = LuaHandlerKey(L, 2, &kMessengerTag);
  // The name's hash goes into the third word of the key. One function added for "A" and "B" thus
  // gets two keys, and removing it from "A" leaves the tracking for "B" alone.
  key.words[2] = std::hash<std::string>{}(eventType);
  return key;
}

void AddListener(lua_State* L, const std::string& eventType, LuaFunction<void()> listener) {
  // A nil listener is refused before the key is built, since the key is made from the function at
  // index 2.
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  LuaState* state = LuaState::From(L);
  const engine::DelegateKey key = ListenerKey(L, eventType);
  core::MessengerCallback<> callback = core::MessengerCallback<>::WithKey(listener, key);
  // The listener is registered before it is tracked, so if AddListener throws, the state holds no
  // removal for a listener that was never added.
  Messenger::AddListener<>(eventType, callback);
  if (state != nullptr) {
    // The name and callback are captured by value because the removal runs long after this call's
    // arguments are gone. Without a LuaState the listener is added but not tracked.
    state->TrackSubscription(key, [eventType, callback] { Messenger::RemoveListener<>(eventType, callback); });
  }
}

void RemoveListener(lua_State* L, const std::string& eventType, LuaFunction<void()> listener) {
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = ListenerKey(L, eventType);
  // The name selects the list and the key selects the entry; the empty callback just carries the
  // key.
  Messenger::RemoveListener<>(eventType, core::MessengerCallback<>::WithKey([] {}, key));
  if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
}

void Broadcast(std::string_view eventType) { Messenger::Broadcast<>(eventType); }
void MarkAsPermanent(std::string_view eventType) { Messenger::MarkAsPermanent(eventType); }
void Cleanup() { Messenger::Cleanup(); }

// GLog.writeFileAction:Add(fn): fn(level, format, args) with the arguments as a list of texts.
// Lines logged on other threads reach it in the next frame, already formatted (format "{0}").
const char kWriteFileTag = 0;

void CallLuaFileWriter(const LuaRef& fn, LogLevel level, std::string_view format,
                       std::span<const core::FormatArg> args) {
  lua_State* L = fn.State();
  // With no Lua state behind the reference there is nothing to call, so the line is skipped
  // without an error.
  if (L == nullptr) return;
  // A writer that logs would call itself again; the nested line is not handed to it.
  static thread_local bool s_Writing = false;
  // The flag belongs to this function, not to one writer. While any Lua writer runs on this
  // thread, lines logged from it reach none of the Lua writers.
  if (s_Writing) return;
  std::vector<std::string> texts;
  texts.reserve(args.size());
  for (const core::FormatArg& arg : args) {
    std::string text;
    // Each argument is formatted alone through a one-element span, so "{0}" always means the
    // current one. Scripts receive numbers and bools as text as well.
    core::Format(text, "{0}", std::span<const core::FormatArg>(&arg, 1));
    texts.push_back(std::move(text));
  }
  StackGuard guard(L, 0, "GLog.writeFileAction");
  const int top = lua_gettop(L);
  // Five slots are the most in use at once: the function, the level, the format, the list, and one
  // text on its way into the list.
  if (!lua_checkstack(L, 5)) throw LuaError("Lua stack overflow");
  fn.Push(L);
  lua_pushinteger(L, static_cast<lua_Integer>(level));
  lua_pushlstring(L, format.data(), format.size());
  lua_createtable(L, static_cast<int>(texts.size()), 0);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    lua_pushlstring(L, texts[i].data(), texts[i].size());
    // The text is on top of the stack, so the list is at -2; lua_rawseti pops the text again. Lua
    // lists start at 1, hence i + 1.
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  // The flag is set just around the call. lua_pcall returns errors as a status, so the flag is
  // cleared before the failure is turned into an exception; otherwise one failing writer would
  // silence all later lines.
  s_Writing = true;
  const int status = lua_pcall(L, 3, 0, 0);
  s_Writing = false;
  if (status != LUA_OK) {
    // The message is copied out before lua_settop drops the error value. The exception is caught
    // by the handler made in AddFileWriter.
    std::string message = ErrorMessageAt(L, -1);
    lua_settop(L, top);
    throw LuaError(message);
  }
}

int AddFileWriter(lua_State* L) {
  if (!lua_isfunction(L, 2)) ThrowArgumentError(L, 2, "function");
  LuaState* state = LuaState::From(L);
  if (state == nullptr) throw LuaError("events need a LuaState");
  const engine::DelegateKey key = LuaHandlerKey(L, 2, &kWriteFileTag);
  // The handler owns a LuaRef to the function, which keeps it from being garbage collected while
  // the script itself holds no other reference.
  auto writer = GLog::WriteFileAction::Handler::WithKey(
      [fn = LuaRef(L, 2)](LogLevel level, std::string_view format, std::span<const core::FormatArg> args) {
        try {
          CallLuaFileWriter(fn, level, format, args);
        } catch (const std::exception& error) {
          LogHandlerFailure(error);
        }
      },
      key);
  // The same arrangement as in AddLogListener: the wrapper is added, the plain writer with the
  // same key is used for removal, and the state's core is held weakly.
  GLog::writeFileAction().Add(core::MainThreadLogListener::ForWriteFile(
      writer, std::weak_ptr<const void>(state->CoreForHandles())));
  state->TrackSubscription(key, [writer] { GLog::writeFileAction().Remove(writer); });
  return 0;
}

int RemoveFileWriter(lua_State* L) {
  if (!lua_isfunction(L, 2)) ThrowArgumentError(L, 2, "function");
  const engine::DelegateKey key = LuaHandlerKey(L, 2, &kWriteFileTag);
  GLog::writeFileAction().Remove(GLog::WriteFileAction::Handler::WithKey(
      [](LogLevel, std::string_view, std::span<const core::FormatArg>) {}, key));
  if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
  return 0;
}

bool IsLogLevelAllowed(LogLevel level) { return GLog::IsLogLevelAllowed(level); }

// ---- GameManager ----

using core::GameManager;

core::GameManager* GameManagerInstance() { return core::GameManager::Instance(); }

// A reset function may return a coroutine: the reset then waits until it has finished, resuming
// it once per frame (each yield waits one frame).
engine::Routine CallLuaReset(const LuaRef& fn) {
  lua_State* L = fn.State();
  if (L == nullptr) return {};
  StackGuard guard(L, 0, "GameManager.onApplicationReset");
  const int top = lua_gettop(L);
  fn.Push(L);
  if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
    std::string message = ErrorMessageAt(L, -1);
    lua_settop(L, top);
    throw LuaError(message);
  }
  // The reference is taken before the stack is restored, since afterwards nothing else might keep
  // the coroutine alive. Any other result, such as true or a table, is ignored and counts as
  // finished.
  LuaRef result = lua_type(L, -1) == LUA_TTHREAD ? LuaRef(L, -1) : LuaRef();
  lua_settop(L, top);
  if (!result) return {};
  return RunLuaCoroutine(std::move(result), "reset coroutine");
}

const char kResetTag = 0;

int AddReset(lua_State* L) {
  if (!lua_isfunction(L, 2)) ThrowArgumentError(L, 2, "function");
  const engine::DelegateKey key = LuaHandlerKey(L, 2, &kResetTag);
  // The handler returns the Routine from CallLuaReset, so it needs its own binding functions
  // instead of the plain StaticEvent used for the other GameManager events.
  auto callback = GameManager::ResetCallback::WithKey([fn = LuaRef(L, 2)] { return CallLuaReset(fn); }, key);
  GameManager::AddApplicationReset(callback);
  if (LuaState* state = LuaState::From(L)) {
    state->TrackSubscription(key, [callback] { GameManager::RemoveApplicationReset(callback); });
  }
  return 0;
}

int RemoveReset(lua_State* L) {
  if (!lua_isfunction(L, 2)) ThrowArgumentError(L, 2, "function");
  const engine::DelegateKey key = LuaHandlerKey(L, 2, &kResetTag);
  // The empty Routine just satisfies the callback's return type; the key decides which reset
  // function is removed.
  GameManager::RemoveApplicationReset(GameManager::ResetCallback::WithKey([] { return engine::Routine(); }, key));
  if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
  return 0;
}

// SetOnApplicationFocus(fn) / SetOnResolutionChanged(fn): the scripts' slot on the event; fn
// replaces the slot's previous function (the event's other subscribers stay), nil clears it.
// Closing the state releases the slot it set.
const char kFocusTag = 0;
const char kResolutionTag = 0;

// The setter, the release function and the tag are template arguments, so the focus and resolution
// slots share this code yet keep separate keys. Args is deduced from fn, for example bool for
// focus.
template <auto SetSlot, auto ReleaseSlot, const char* Tag, class... Args>
void SetScriptSlot(lua_State* L, LuaFunction<void(Args...)> fn) {
  // Nil must be handled first: an empty handler clears the slot, and there is no function at index
  // 1 from which a key could be made.
  if (!fn) {
    SetSlot(typename engine::Event<Args...>::Handler());
    return;
  }
  // Index 1, not 2, because these setters are called with a dot and take the function as their
  // first argument.
  const engine::DelegateKey key = LuaHandlerKey(L, 1, Tag);
  auto handler = MakeLuaHandler<Args...>(std::move(fn), key);
  SetSlot(handler);
  if (LuaState* state = LuaState::From(L)) {
    // The release is given this particular handler and not an empty one, so it says which function
    // is to be let go.
    state->TrackSubscription(key, [handler] { ReleaseSlot(handler); });
  }
}
void SetOnApplicationFocus(lua_State* L, LuaFunction<void(bool)> fn) {
  SetScriptSlot<&GameManager::SetOnApplicationFocus, &GameManager::ReleaseOnApplicationFocus, &kFocusTag>(L, std::move(fn));
}
void SetOnResolutionChanged(lua_State* L, LuaFunction<void(int, int)> fn) {
  SetScriptSlot<&GameManager::SetOnResolutionChanged, &GameManager::ReleaseOnResolutionChanged, &kResolutionTag>(
      L, std::move(fn));
}

// ---- Permission ----

void RequestUserPermission(core::UserAuthorization authorization, Opt<LuaFunction<void(bool)>> callback) {
  // The std::function stays empty when the script leaves the callback out or passes nil, and the
  // request is still made.
  std::function<void(bool)> call;
  if (LuaFunction<void(bool)> fn = callback.get()) {
    // The function is captured by value, so it is still valid if the answer comes after this call
    // has returned. Script errors are logged here and do not reach the permission code.
    call = [fn](bool granted) {
      try {
        fn(granted);
      } catch (const std::exception& error) {
        LogHandlerFailure(error);
      }
    };
  }
  core::Permission::RequestUserPermission(authorization, std::move(call));
}
}  // namespace

// Registers each type under the names scripts use, so renaming a string here breaks scripts even
// though the C++ still builds. The wrappers above are bound where Lua values, listeners or log
// levels need handling; other members are bound directly.
void BindCoreTypes() {
  BindEnum<LogLevel>("LogLevel", {{"Debug", LogLevel::Debug}, {"Warning", LogLevel::Warning},
                                  {"Info", LogLevel::Info}, {"Error", LogLevel::Error},
                                  {"Fatal", LogLevel::Fatal}, {"ALL", LogLevel::ALL}});
  BindClass<GLog>("GLog")
      .Static<&LogLine<LogLevel::Debug>>("Debug")
      .Static<&LogLine<LogLevel::Info>>("Info")
      .Static<&LogLine<LogLevel::Warning>>("Warning")
      .Static<&LogLine<LogLevel::Error>>("Error")
      .Static<&LogLine<LogLevel::Fatal>>("Fatal")
      .Static<&LogFormat<LogLevel::Debug>>("DebugFormat")
      .Static<&LogFormat<LogLevel::Info>>("InfoFormat")
      .Static<&LogFormat<LogLevel::Warning>>("WarningFormat")
      .Static<&LogFormat<LogLevel::Error>>("ErrorFormat")
      .Static<&LogFormat<LogLevel::Fatal>>("FatalFormat")
      .Static<&GLog::SetImmediateWriteLog>("SetImmediateWriteLog")
      .Static<&GLog::IsPrintLog>("IsPrintLog")
      .Static<&GLog::GetLogType>("GetLogType")
      .Static<&GLog::GetLogLevel>("GetLogLevel")
      .Static<&IsLogLevelAllowed>("IsLogLevelAllowed")
      .Static<&GLog::SetLogPerfomTest>("SetLogPerfomTest")
      .StaticProperty<&GLog::ImmediateWriteLog, &GLog::SetImmediateWriteLog>("immediateWriteLog")
      .CustomStaticEvent<&AddFileWriter, &RemoveFileWriter>("writeFileAction")
      .Static<&SetConsoleLogLevel>("SetConsoleLogLevel")
      .Static<&SetFileLogLevel>("SetFileLogLevel")
      .Static<&LogLevelToLua>("LogLevelToLua")
      .Static<&IsLogEnabled>("IsEnable")
      .CustomStaticEvent<&AddLogListener, &RemoveLogListener>("OnLogEmitted");

  // These are the functions of this namespace, not the Messenger members of the same names: they
  // add the Lua key and the state tracking.
  BindClass<Messenger>("Messenger")
      .Static<&AddListener>("AddListener")
      .Static<&RemoveListener>("RemoveListener")
      .Static<&Broadcast>("Broadcast")
      .Static<&MarkAsPermanent>("MarkAsPermanent")
      .Static<&Cleanup>("Cleanup");

  BindClass<core::TimeUtility>("TimeUtility")
      .Static<&core::TimeUtility::Current>("Current")
      .Static<&core::TimeUtility::UnixTimeStamp>("UnixTimeStamp")
      .Static<&core::TimeUtility::CurrentMilliseconds>("CurrentMilliseconds")
      .Static<&core::TimeUtility::Format>("Format")
      .Static<&core::TimeUtility::GetUtcTimeToOffset>("GetUtcTimeToOffset");

  // An entry with a second function has a setter, as IsCustomSandBox and FirstLaunch do. Focus and
  // resolution can be reached in two ways: the SetOn functions fill the single script slot, while
  // the events of the same purpose take separate subscriptions.
  BindClass<GameManager, engine::Behaviour>("GameManager")
      .Static<&GameManagerInstance>("Instance")
      .Static<&SetOnApplicationFocus>("SetOnApplicationFocus")
      .Static<&SetOnResolutionChanged>("SetOnResolutionChanged")
      .Method<&GameManager::EnableFpsAnalyer>("EnableFpsAnalyer")
      .Static<&GameManager::ResetGame>("ResetGame")
      .Static<&GameManager::Quit>("Quit")
      .Property<&GameManager::PlayMode>("PlayMode")
      .Property<&GameManager::debug>("debug")
      .Property<&GameManager::IsEnableProboSdk>("IsEnableProboSdk")
      .Property<&GameManager::IsEnableReadLocalCacheLua>("IsEnableReadLocalCacheLua")
      .Property<&GameManager::IsLoadLuaBytes>("IsLoadLuaBytes")
      .Property<&GameManager::IsCustomSandBox, &GameManager::SetIsCustomSandBox>("IsCustomSandBox")
      .Property<&GameManager::UseRemoteAsset>("UseRemoteAsset")
      .Property<&GameManager::IsAwakeReady>("IsAwakeReady")
      .Property<&GameManager::IsGameReady>("IsGameReady")
      .Property<&GameManager::TA_Tag>("TA_Tag")
      .Property<&GameManager::FirstLaunch, &GameManager::SetFirstLaunch>("FirstLaunch")
      .StaticEvent<&GameManager::onApplicationFocus>("onApplicationFocus")
      .StaticEvent<&GameManager::onApplicationPause>("onApplicationPause")
      .StaticEvent<&GameManager::onApplicationQuit>("onApplicationQuit")
      .StaticEvent<&GameManager::onResolutionChanged>("onResolutionChanged")
      .CustomStaticEvent<&AddReset, &RemoveReset>("onApplicationReset");

  BindEnum<core::UserAuthorization>("UserAuthorization", {{"WebCam", core::UserAuthorization::WebCam},
                                                          {"Microphone", core::UserAuthorization::Microphone}});
  // HasUserAuthorizedPermission is bound directly, while the request goes through the wrapper that
  // makes the callback optional and catches its errors.
  BindClass<core::Permission>("Permission")
      .Static<&core::Permission::HasUserAuthorizedPermission>("HasUserAuthorizedPermission")
      .Static<&RequestUserPermission>("RequestUserPermission");
  BindClass<core::SystemIdentifier>("SystemIdentifier")
      .StaticProperty<&core::SystemIdentifier::deviceUniqueIdentifier>("deviceUniqueIdentifier");
}

}  // namespace vg::scripting
