// Script-facing members of the application core: GameManager, GLog, Messenger, TimeUtility.
#include "core/log/GLog.h"
#include "core/log/MainThreadLogListener.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "core/util/TimeUtility.h"
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using core::GLog;
using core::LogLevel;
using core::Messenger;

// GLog.<Level>Format(format, ...): Lua values become format arguments; what is not a number,
// bool or string is passed as its text.
void LogFormatFromLua(LogLevel level, std::string_view format, const LuaVarArgs& args) {
  if (!GLog::IsLogLevelAllowed(level)) return;
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(args.count));
  std::vector<core::FormatArg> values;
  values.reserve(static_cast<std::size_t>(args.count));
  for (int i = 0; i < args.count; ++i) {
    const int index = args.first + i;
    switch (lua_type(args.L, index)) {
      case LUA_TBOOLEAN: values.emplace_back(lua_toboolean(args.L, index) != 0); break;
      case LUA_TNUMBER:
        if (lua_isinteger(args.L, index)) values.emplace_back(static_cast<long long>(lua_tointeger(args.L, index)));
        else values.emplace_back(static_cast<double>(lua_tonumber(args.L, index)));
        break;
      case LUA_TSTRING: values.emplace_back(args.Get<std::string_view>(i)); break;
      default:
        texts.push_back(args.ToString(i));
        values.emplace_back(std::string_view(texts.back()));
    }
  }
  GLog::LogFormat(level, nullptr, format, std::span<const core::FormatArg>(values));
}

template <LogLevel Level>
void LogLine(const LuaVarArgs& args) {
  if (!GLog::IsLogLevelAllowed(Level)) return;
  std::string line;
  for (int i = 0; i < args.count; ++i) {
    if (i > 0) line += ' ';
    line += args.ToString(i);
  }
  GLog::Log(Level, line);
}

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

int AddLogListener(lua_State* L) {
  if (!lua_isfunction(L, 2)) ThrowArgumentError(L, 2, "function");
  LuaState* state = LuaState::From(L);
  if (state == nullptr) throw LuaError("events need a LuaState");
  const engine::DelegateKey key = LuaHandlerKey(L, 2, &kLogEmittedTag);
  LuaFunction<void(LogLevel, std::string)> fn{LuaRef(L, 2)};
  auto listener = GLog::LogEmittedEvent::Handler::WithKey(
      [fn](LogLevel level, std::string_view line) {
        try {
          fn(level, std::string(line));
        } catch (const std::exception& error) {
          LogHandlerFailure(error);
        }
      },
      key);
  GLog::OnLogEmitted().Add(core::MainThreadLogListener::ForLogEmitted(
      listener, std::weak_ptr<const void>(state->CoreForHandles())));
  state->TrackSubscription(key, [listener] { GLog::OnLogEmitted().Remove(listener); });
  return 0;
}

int RemoveLogListener(lua_State* L) {
  if (!lua_isfunction(L, 2)) ThrowArgumentError(L, 2, "function");
  const engine::DelegateKey key = LuaHandlerKey(L, 2, &kLogEmittedTag);
  GLog::OnLogEmitted().Remove(GLog::LogEmittedEvent::Handler::WithKey([](LogLevel, std::string_view) {}, key));
  if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
  return 0;
}

// Messenger with zero-argument Lua listeners.
const char kMessengerTag = 0;

// One Lua function may listen to several names; the name is part of its identity.
engine::DelegateKey ListenerKey(lua_State* L, const std::string& eventType) {
  engine::DelegateKey key = LuaHandlerKey(L, 2, &kMessengerTag);
  key.words[2] = std::hash<std::string>{}(eventType);
  return key;
}

void AddListener(lua_State* L, const std::string& eventType, LuaFunction<void()> listener) {
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  LuaState* state = LuaState::From(L);
  const engine::DelegateKey key = ListenerKey(L, eventType);
  core::MessengerCallback<> callback = core::MessengerCallback<>::WithKey(listener, key);
  Messenger::AddListener<>(eventType, callback);
  if (state != nullptr) {
    state->TrackSubscription(key, [eventType, callback] { Messenger::RemoveListener<>(eventType, callback); });
  }
}

void RemoveListener(lua_State* L, const std::string& eventType, LuaFunction<void()> listener) {
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = ListenerKey(L, eventType);
  Messenger::RemoveListener<>(eventType, core::MessengerCallback<>::WithKey([] {}, key));
  if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
}

void Broadcast(std::string_view eventType) { Messenger::Broadcast<>(eventType); }
void MarkAsPermanent(std::string_view eventType) { Messenger::MarkAsPermanent(eventType); }
void Cleanup() { Messenger::Cleanup(); }

core::GameManager* GameManagerInstance() { return core::GameManager::Instance(); }
}  // namespace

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
      .Static<&SetConsoleLogLevel>("SetConsoleLogLevel")
      .Static<&SetFileLogLevel>("SetFileLogLevel")
      .Static<&LogLevelToLua>("LogLevelToLua")
      .Static<&IsLogEnabled>("IsEnable")
      .CustomStaticEvent<&AddLogListener, &RemoveLogListener>("OnLogEmitted");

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

  using core::GameManager;
  BindClass<GameManager, engine::Behaviour>("GameManager")
      .Static<&GameManagerInstance>("Instance")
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
      .StaticEvent<&GameManager::onResolutionChanged>("onResolutionChanged");
}

}  // namespace vg::scripting
