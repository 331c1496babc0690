#include "scripting/lua/LuaSystem.h"

#include <exception>

#include <lua.hpp>

#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/text/CompositeFormat.h"
#include "engine/app/Interrupt.h"
#include "engine/input/Input.h"
#include "engine/log/Logger.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/modules/NativeModules.h"
#include "scripting/objects/GetReferenceTable.h"

namespace vg::scripting {

namespace {
using core::GLog;
using core::Messenger;
using SceneHandler = void (LuaSystem::*)(const std::string&, const std::string&);

// Size text as the memory manager prints it: single-precision division, so negative counts keep
// their sign.
std::string FormatSize(std::int64_t bytes) {
  if (bytes >= 1073741824) return core::FormatText("{0:F2} GB", static_cast<float>(bytes) / 1073741824.0f);
  if (bytes >= 1048576) return core::FormatText("{0:F2} MB", static_cast<float>(bytes) / 1048576.0f);
  if (bytes < 1024) return core::FormatText("{0} B", bytes);
  return core::FormatText("{0:F2} KB", static_cast<float>(bytes) / 1024.0f);
}

// Every this many VM instructions the host looks whether the run was interrupted (SIGINT,
// SIGTERM), so that a script that never returns still lets the client quit: the script running
// then fails with an error. One C call per this many instructions costs next to nothing.
constexpr int kInterruptCheckInstructions = 100000;
constexpr const char* kInterruptedMessage = "the script was interrupted: the client is quitting";

void InterruptHook(lua_State* L, lua_Debug* /*event*/) {
  if (engine::TakeInterrupt()) luaL_error(L, "%s", kInterruptedMessage);
}

// Scripts come from the content folder and the preload store only, and native modules are the
// ones the client registers: `require` gets no file or library from Lua's own search paths
// (the working directory, /usr/share/lua, LUA_PATH, ...), and no library is loaded by path.
void ConfineRequire(lua_State* L) {
  lua_getglobal(L, "package");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "path");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_pushnil(L);
  lua_setfield(L, -2, "loadlib");
  // What stays: package.preload's searcher (1) and the content loaders' searcher (2); Lua's file,
  // C library and C root searchers follow them and go.
  lua_getfield(L, -1, "searchers");
  for (auto i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i > 2; --i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, i);
  }
  lua_pop(L, 2);
}

void AddSceneListener(LuaSystem& system, std::string_view event, SceneHandler handler) {
  // The bus outlives the system: the listener holds a reference that knows when it died.
  engine::Ref<LuaSystem> self(&system);
  Messenger::AddListener<std::string, std::string>(
      event, [self, handler](const std::string& level, const std::string& bundle) {
        if (LuaSystem* system = self.Get()) (system->*handler)(level, bundle);
      });
}
}  // namespace

const std::array<const std::type_info*, 4>& LuaSystem::PreRegisterTypes() {
  // No array class, LoginManager or LoginTool exists in this program: their slots stay empty.
  static const std::array<const std::type_info*, 4> s_Types = {nullptr, &typeid(GLog), nullptr, nullptr};
  return s_Types;
}

LuaTable LuaSystem::global() const { return m_LuaEnv ? m_LuaEnv->Global() : LuaTable(); }

LuaTable LuaSystem::NewTable() { return m_LuaEnv ? m_LuaEnv->NewTable() : LuaTable(); }

std::vector<LuaRef> LuaSystem::DoString(std::string_view chunk, std::string_view chunkName,
                                        const LuaTable* env) {
  if (!m_LuaEnv) throw NullReferenceError("LuaSystem.DoString: the Lua runtime does not exist");
  return m_LuaEnv->DoString(chunk, chunkName, env);
}

void LuaSystem::OnStart() {
  LuaManager::SetLuaSystem(this);
  InitLuaEnv();
  SubscribeToBus();
}

void LuaSystem::SubscribeToBus() {
  AddSceneListener(*this, "ON_EXIT_SCENE", &LuaSystem::OnExitScene);
  AddSceneListener(*this, "ON_PRELOAD_SCENE", &LuaSystem::OnPreloadScene);
  AddSceneListener(*this, "ON_PREENTER_SCEN", &LuaSystem::OnPreEnterScene);
  AddSceneListener(*this, "ON_ENTER_SCENE", &LuaSystem::OnEnterScene);
  AddSceneListener(*this, "ON_CLEAR_CACHE_SCENE", &LuaSystem::OnCachedSceneClear);
  engine::Ref<LuaSystem> self(this);
  Messenger::AddListener<int>("ON_TRIGGER_LUA_GC", [self](int size) {
    if (LuaSystem* system = self.Get()) system->OnTriggerLuaGC(size);
  });
}

void LuaSystem::InitLuaEnv() {
  try {
    Messenger::Broadcast<>("ON_LUA_INIT_START");
    m_LuaEnv = std::make_unique<LuaState>();
    ConfineRequire(m_LuaEnv->L());
    lua_sethook(m_LuaEnv->L(), &InterruptHook, LUA_MASKCOUNT, kInterruptCheckInstructions);
    m_LuaEnv->Open(&OpenRapidJson);
    m_LuaEnv->Open(&OpenProtobufC);
    lua_State* L = m_LuaEnv->L();
    PushBoundFunction(L, &GetReferenceTable, "GetLuaRef");
    lua_setglobal(L, "GetLuaRef");
    if (lua_getglobal(L, "GetLuaRef") != LUA_TFUNCTION) {
      lua_pop(L, 1);
      throw LuaError("call GetLuaRef fail!");
    }
    lua_pop(L, 1);
    m_LuaEnv->AddLoader(&LuaSystem::LuaCustomLoader);
    m_LuaEnv->SetByteReleaser(&LuaSystem::LuaCustomFileByteReleaser);
    PreRegisterLuaCallSharpTypes();
    LuaTable globals = m_LuaEnv->Global();
    globals.Set("ENABLE_APPSFLYER", false);
    globals.Set("ENABLE_PROBOSDK", false);
    globals.Set("ENABLE_QUORLIN", true);
    m_LuaEnv->DoString("require 'main'", "chunk");
    m_UpdateAction = globals.GetPath<LuaFunction<void(float, int, float)>>("LoopManager.update")
                         .value_or(LuaFunction<void(float, int, float)>());
    Messenger::Broadcast<std::exception_ptr>("ON_LUA_INIT_END", nullptr);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Messenger::Broadcast<std::exception_ptr>("ON_LUA_INIT_END", failure);
    std::rethrow_exception(failure);
  }
}

void LuaSystem::PreRegisterLuaCallSharpTypes() {
  const auto& types = PreRegisterTypes();
  if (std::all_of(types.begin(), types.end(), [](const std::type_info* t) { return t == nullptr; })) return;
  if (!m_LuaEnv) {
    GLog::Error("PreRegisterLuaCallSharpTypes: ObjectTranslator is null");
    return;
  }
  for (const std::type_info* type : types) {
    if (type == nullptr) continue;
    try {
      if (m_LuaEnv->TypeId(*type) < 0) throw LuaError("the type is not registered with the binding layer");
    } catch (const std::exception& error) {
      GLog::ErrorFormat("PreRegisterLuaCallSharpTypes failed for [{0}]: {1}", engine::DemangledName(*type),
                        error.what());
    }
  }
}

std::optional<std::string> LuaSystem::LuaCustomLoader(std::string_view path) {
  if (LuaManager::luaCustomLoader == nullptr) throw NullReferenceError("LuaManager.luaCustomLoader is null.");
  return LuaManager::luaCustomLoader->GetLuaData(path);
}

void LuaSystem::LuaCustomFileByteReleaser(std::string_view path) {
  if (LuaManager::luaCustomLoader == nullptr) throw NullReferenceError("LuaManager.luaCustomLoader is null.");
  LuaManager::luaCustomLoader->RemoveLuaData(path);
}

void LuaSystem::OnUpdate() {
  try {
    if (m_LuaEnv) m_LuaEnv->Tick();
    // Once per frame, however often the system is reached in one frame (the frame in which
    // "main" loads among them).
    const std::int64_t frame = engine::Time::frameCount();
    if (m_UpdateAction && frame != m_LastUpdateFrame) {
      m_LastUpdateFrame = frame;
      m_UpdateAction(engine::Time::time(), static_cast<int>(engine::Time::frameCount()),
                     engine::Time::unscaledTime());
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) DispatchMessage(kOnClickEscButton);
  } catch (const std::exception& error) {
    ReportUpdateError(error.what());
  }
}

void LuaSystem::ReportUpdateError(const std::string& message) {
  // A script that fails every frame would print its error every frame: the same message is
  // printed again at most once a second, with how often it happened meanwhile.
  const double now = engine::Time::unscaledTimeAsDouble();
  UpdateErrorRepeats& repeats = m_UpdateErrorRepeats;
  if (message == repeats.message && now - repeats.printedAt < 1.0) {
    ++repeats.unprinted;
    return;
  }
  if (message != repeats.message && repeats.unprinted > 0) {
    engine::Logger::Log(engine::LogType::Error,
                        repeats.message + "\n(repeated " + std::to_string(repeats.unprinted) +
                            " more times before another error)");
  } else if (message == repeats.message && repeats.unprinted > 0) {
    engine::Logger::Log(engine::LogType::Error,
                        message + "\n(repeated " + std::to_string(repeats.unprinted + 1) +
                            " times since it was last printed)");
  } else {
    engine::Logger::Log(engine::LogType::Error, message);
  }
  repeats.message = message;
  repeats.printedAt = now;
  repeats.unprinted = 0;
}

void LuaSystem::OnReset() {
  DispatchMessage(kOnResetGame);
  if (!m_OnResetGameAction) {
    m_OnResetGameAction =
        global().GetPath<LuaFunction<void()>>("App.OnResetGame").value_or(LuaFunction<void()>());
    if (!m_OnResetGameAction) return;
  }
  m_OnResetGameAction();
}

void LuaSystem::OnFocus(bool hasFocus) { DispatchMessage(kOnFocusGame, hasFocus); }
void LuaSystem::OnPause(bool pauseStatus) { DispatchMessage(kOnPauseGame, pauseStatus); }
void LuaSystem::OnQuit() { DispatchMessage(kOnExitGame); }

void LuaSystem::OnExitScene(const std::string& levelName, const std::string& bundleName) {
  DispatchMessage("ON_EXIT_SCENE", levelName, bundleName);
}
void LuaSystem::OnPreloadScene(const std::string& levelName, const std::string& bundleName) {
  DispatchMessage("ON_PRELOAD_SCENE", levelName, bundleName);
}
void LuaSystem::OnPreEnterScene(const std::string& levelName, const std::string& bundleName) {
  DispatchMessage("BEFORE_ENTER_SCENE", levelName, bundleName);
}
void LuaSystem::OnEnterScene(const std::string& levelName, const std::string& bundleName) {
  DispatchMessage("ON_INTERNAL_ENTER_SCENE", levelName, bundleName);
}
void LuaSystem::OnCachedSceneClear(const std::string& levelName, const std::string& bundleName) {
  DispatchMessage("ON_CLEAR_CACHE_SCENE", levelName, bundleName);
}

void LuaSystem::OnTriggerLuaGC(int size) {
  if (size < 0) {
    GLog::WarningFormat("[LuaSystem] Ignore invalid Lua GC size={0}; expected size >= 0.", size);
    return;
  }
  if (!m_LuaEnv) {
    GLog::Warning("[LuaSystem] Ignore Lua GC request because LuaEnv is not initialized.");
    return;
  }
  const double before = m_LuaEnv->MemoryKB();
  if (size == 0) {
    m_LuaEnv->FullGc();
  } else if (!m_LuaEnv->GcStep(size)) {
    GLog::Debug("Lua GC Triggered, but not finished in this frame");
    return;
  }
  const double after = m_LuaEnv->MemoryKB();
  const auto beforeBytes = static_cast<std::int64_t>(before * 1024);
  const auto afterBytes = static_cast<std::int64_t>(after * 1024);
  GLog::Debug("Lua " + FormatSize(afterBytes - beforeBytes) + " (" + FormatSize(beforeBytes) + " -> " +
              FormatSize(afterBytes) + ")");
}

void LuaSystem::OnDestroyed() {
  for (const auto& dispatch : m_Dispatches) dispatch->Release();
  m_Dispatches.clear();
  m_UpdateAction.Reset();
  m_OnResetGameAction.Reset();
  LuaManager::ForgetLoadConfigFunction();
  if (m_LuaEnv) m_LuaEnv->Close();
  m_LuaEnv.reset();
  // Only while still current: a successor that already took over stays.
  if (LuaManager::CurrentLuaSystem() == this) LuaManager::SetLuaSystem(nullptr);
}

}  // namespace vg::scripting
