/*
 * Runs the game's start-up and passes engine callbacks on to the systems it creates. Awake reads
 * the configuration and settings, sorts the startup assets into system startups and procedures,
 * and starts a pass that wakes systems over several frames. The routine begun by Start waits for
 * that pass, runs the procedures in order, then offers the remaining system startups a second
 * pass. m_AwakeStateDone separates the stages: until it is set, the frame, focus and pause
 * callbacks return at once. Events and reset callbacks live in per-runtime state outside the
 * component, so they can be used without a root.
 */
#include "core/startup/GameManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/config/BuiltinConfig.h"
#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/runtime/PerRuntime.h"
#include "core/startup/SystemSettings.h"
#include "core/text/CompositeFormat.h"
#include "core/util/PathUtility.h"
#include "core/util/SystemIdentifier.h"
#include "engine/app/DeveloperConsole.h"
#include "engine/app/Screen.h"
#include "engine/log/Guarded.h"
#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/packages/PackageSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/FileUtil.h"

namespace vg::core {

namespace Debug = engine::Debug;
using engine::Ref;
using engine::Routine;

namespace {
// Set in Awake and cleared in OnDestroy; Instance() gives null outside that span.
Ref<GameManager> s_Instance;

// One handler of an event kept as a slot: replacing it leaves the event's other subscribers.
template <class... Args>
class EventSlot {
 public:
  using Handler = typename engine::Event<Args...>::Handler;

  // The old handler leaves the event before the new one joins, so a slot has at most one
  // subscription. An empty handler just unsubscribes.
  void Set(engine::Event<Args...>& event, Handler handler) {
    if (m_Handler) event.Remove(m_Handler);
    m_Handler = std::move(handler);
    if (m_Handler) event.Add(m_Handler);
  }
  // The comparison protects a successor: if A was replaced by B, a late release of A changes
  // nothing.
  void Release(engine::Event<Args...>& event, const Handler& handler) {
    if (m_Handler && m_Handler == handler) Set(event, Handler());
  }
  // The event is being cleared as a whole.
  void Forget() { m_Handler = Handler(); }

 private:
  Handler m_Handler;
};

// The root's events and reset routines belong to the runtime the root lives in: a handler or a
// reset routine left by one runtime is never called by the next.
// Without a runtime, a set that nothing raises (emptied by the process reset).
class GameManagerState final : public core::PerRuntime<GameManagerState> {
 public:
  using PerRuntime::PerRuntime;

  engine::Event<bool>& onApplicationFocus() { return m_OnApplicationFocus; }
  engine::Event<bool>& onApplicationPause() { return m_OnApplicationPause; }
  engine::Event<>& onApplicationQuit() { return m_OnApplicationQuit; }
  engine::Event<int, int>& onResolutionChanged() { return m_OnResolutionChanged; }
  EventSlot<bool>& focusSlot() { return m_FocusSlot; }
  EventSlot<int, int>& resolutionSlot() { return m_ResolutionSlot; }
  std::vector<GameManager::ResetCallback>& ResetCallbacks() { return m_ResetCallbacks; }

  // The slots are only forgotten, not released, because clearing the events has already removed
  // their handlers.
  void Clear() {
    m_OnApplicationFocus.Clear();
    m_OnApplicationPause.Clear();
    m_OnApplicationQuit.Clear();
    m_OnResolutionChanged.Clear();
    m_FocusSlot.Forget();
    m_ResolutionSlot.Forget();
    m_ResetCallbacks.clear();
  }

 private:
  engine::Event<bool> m_OnApplicationFocus;
  engine::Event<bool> m_OnApplicationPause;
  engine::Event<> m_OnApplicationQuit;
  engine::Event<int, int> m_OnResolutionChanged;
  EventSlot<bool> m_FocusSlot;
  EventSlot<int, int> m_ResolutionSlot;
  std::vector<GameManager::ResetCallback> m_ResetCallbacks;
};

std::vector<GameManager::ResetCallback>& ResetCallbacks() { return GameManagerState::Get().ResetCallbacks(); }

// Unlike the events, this belongs to the process: neither a change of runtime nor
// GameManagerState::Clear empties it.
std::function<void(GameManager&)>& StartupFinisher() {
  static std::function<void(GameManager&)> finisher;
  return finisher;
}

// GameConfig.json is a developer file; anything bigger than this is not one.
constexpr std::uintmax_t kMaxConfigFileBytes = 1u << 20;
}  // namespace

GameManager::GameManager(std::string settingsPath, GameConfig config)
    : m_GameConfig(std::move(config)), m_SettingsPath(std::move(settingsPath)) {}

GameManager* GameManager::Instance() { return s_Instance.Get(); }

// ---- start-up ----

void GameManager::Awake() {
  GLog::Info("[GameManager] Start");
  // Registered before the steps below, so code they reach can already use Instance().
  s_Instance = Ref<GameManager>(this);
  node()->DontDestroyOnLoad();
  engine::Application::SetRunInBackground(true);
  m_TA_Tag = BuiltinConfig::Instance().m_Tag;
  // The order matters: the settings asset may override what the file said, and LoadStartups needs
  // the final debug flag to filter by.
  ReadConfiguration();
  ApplySystemSettings();
  LoadStartups();
  // Recorded now so that the first Update does not take the initial size for a change.
  m_lastScreenWidth = engine::Screen::width();
  m_lastScreenHeight = engine::Screen::height();
  m_AwakeRoutine = StartRoutine(AwakePass());
}

void GameManager::ReadConfiguration() {
  // The build type replaces the debug value the component was constructed with. The file is read
  // afterwards and can still change it.
  m_GameConfig.debug = engine::Application::isDevelopmentBuild();
  const std::string path = PathUtility::GetPersistentDataPath(std::string(kExternalFileName));
  const engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(path, kMaxConfigFileBytes);
  if (read.status == engine::ReadFileStatus::TooLarge) {
    // With any status other than TooLarge and Ok, the configuration stays as it is and no warning
    // is logged.
    Debug::LogWarning("[GameManager] GameConfig.json is too large; ignored");
  } else if (read.status == engine::ReadFileStatus::Ok) {
    m_GameConfig.OverwriteFromText(read.content);
  }
  if (!m_GameConfig.deviceId.empty()) {
    // The sandbox tag applies only on the device whose identifier is configured; the same file
    // copied to another device keeps the built-in tag there.
    m_IsCustomSandBox = m_GameConfig.deviceId == SystemIdentifier::deviceUniqueIdentifier();
    if (m_IsCustomSandBox) m_TA_Tag = "sandbox";
  }
}

void GameManager::ApplySystemSettings() {
  Ref<SystemSettings> settings =
      engine::Resources::Load<SystemSettings>(m_SettingsPath + "/SystemSettings");
  if (!settings) {
    Debug::LogError("[GameManager] No SystemSettings asset in '" + m_SettingsPath + "'");
    return;
  }
  settings->Apply();
  m_UseRemoteAsset = settings->UseRemoteAsset();
  // Runs after the file was read, so the asset decides this flag. The file's value stands only
  // when the asset is missing.
  m_GameConfig.isEnableProboSdk = settings->m_EnableProboSdk;
  engine::Resources::UnloadAsset(settings.Get());
}

void GameManager::LoadStartups() {
  Debug::Log("[GameManager] Init Startups");
  std::vector<Ref<StartupBase>> startups = engine::Resources::LoadAll<StartupBase>(m_SettingsPath);
  // Equal orders come out in no defined order: the data gives distinct orders where it matters.
  std::sort(startups.begin(), startups.end(), [](const Ref<StartupBase>& a, const Ref<StartupBase>& b) {
    return StartupBase::StartupComparer(*a, *b) < 0;
  });
  const engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  for (const Ref<StartupBase>& startup : startups) {
    // Looks up the dynamic type of the asset, so the attribute is the one on the concrete class.
    // An unregistered type or one without the attribute is kept.
    const engine::TypeInfo* type = types.FindByType(typeid(*startup));
    const StartupAttribute* mark = type ? type->GetAttribute<StartupAttribute>() : nullptr;
    // Startups marked as debug take part only when the debug flag is on.
    bool keep = m_GameConfig.debug || mark == nullptr || !mark->debug;
    if (keep) {
      if (auto system = startup.As<SystemStartup>()) {
        // A system startup whose wake-up state is None is not queued and falls through to the
        // unload below.
        if (system->m_WakeupState != GameState::None) {
          m_SystemStartups.push_back(system);
          continue;
        }
      } else if (auto procedure = startup.As<ProcedureBase>()) {
        m_Procedures.push_back(procedure);
        continue;
      }
    }
    // Reached only by assets that went into neither list; the queued ones are unloaded after their
    // use.
    engine::Resources::UnloadAsset(startup.Get());
  }
}

Routine GameManager::AwakePass() {
  co_await StatePass(GameState::Awake);
  m_AwakeRoutine = {};
  // Opens the frame callbacks and lets StartRoutineBody go on.
  m_AwakeStateDone = true;
}

// Offers each queued startup one Wakeup in this phase, one entry per frame. False means "not yet"
// and leaves the entry for the next pass. With A, B and C queued and only B declining, A is erased
// at index 0, B moves the index to 1, C is erased there, and B alone remains.
Routine GameManager::StatePass(GameState phase) {
  m_State = phase;
  std::size_t i = 0;
  while (i < m_SystemStartups.size()) {
    Ref<SystemStartup> entry = m_SystemStartups[i];
    // Taken before Wakeup so that the error message below can still name the startup.
    const std::string name = entry.IsAlive() ? entry->GetName() : std::string();
    Debug::Log(FormatText("[GameManager] Wakeup {0}, state: {1}", name, phase));
    if (SystemStartup* startup = entry.Get()) {
      try {
        Ref<SystemBase> system;
        if (startup->Wakeup(*this, system)) {
          // A startup may succeed without producing a system; it is then finished all the same.
          if (system) AddSystem(std::move(system));
          m_SystemStartups.erase(m_SystemStartups.begin() + static_cast<std::ptrdiff_t>(i));
          engine::Resources::UnloadAsset(startup);
        } else {
          ++i;
        }
      } catch (const std::exception& e) {
        // A startup that throws is dropped, so the later pass does not try it again, and the loop
        // goes on with the next one.
        m_SystemStartups.erase(m_SystemStartups.begin() + static_cast<std::ptrdiff_t>(i));
        Debug::LogError(FormatText("{0} wakeup error: {1}", name, e));
      }
    } else {
      m_SystemStartups.erase(m_SystemStartups.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The list can change while the routine is suspended, for which reason the loop condition
    // reads its size afresh.
    co_await engine::NextFrame{};
  }
}

void GameManager::Start() { StartRoutine(StartRoutineBody()); }

Routine GameManager::StartRoutineBody() {
  while (!m_AwakeStateDone) co_await engine::NextFrame{};
  // Procedures are not guarded: one that fails ends the start-up here.
  while (!m_Procedures.empty()) {
    Ref<ProcedureBase> procedure = m_Procedures.front();
    if (ProcedureBase* p = procedure.Get()) {
      // Execute may return an empty routine when its work is already done; the procedure still
      // takes up one frame.
      Routine routine = p->Execute(*this);
      if (routine) {
        co_await std::move(routine);
      } else {
        co_await engine::NextFrame{};
      }
    }
    // The list may have changed during the wait, so the front is erased only if it is still the
    // procedure that just ran.
    if (!m_Procedures.empty() && m_Procedures.front() == procedure) {
      m_Procedures.erase(m_Procedures.begin());
    }
    engine::Resources::UnloadAsset(procedure.Get());
  }
  // Comes after the procedures, so systems that declined in the first pass can rely on their
  // results.
  co_await StatePass(GameState::Game);
  m_GameStateDone = true;
  if (auto& finisher = StartupFinisher()) finisher(*this);
  Debug::Log("[GameManager] End");
}

// ---- frame forwarding ----

template <class F>
void GameManager::ForEachSystem(F&& call) {
  // Indexing with a fresh size check survives a call that adds systems, which could invalidate
  // iterators. Destroyed systems stay in m_Systems as dead references and are skipped.
  for (std::size_t i = 0; i < m_Systems.size(); ++i) {
    if (SystemBase* system = m_Systems[i].Get()) engine::GuardedCall(system, [&] { call(*system); });
  }
}

// Calls one frame hook on a list and thins the list as it goes. A system starts in all four lists,
// and its UnusedFrameHooks flags are read after the call. One that reports LateUpdate as unused
// therefore gets that call once, leaves m_LateUpdateSystems and stays in the others.
template <class F>
void GameManager::ForEachFrameSystem(std::vector<Ref<SystemBase>>& systems, FrameHook hook, F&& call) {
  std::size_t i = 0;
  while (i < systems.size()) {
    SystemBase* system = systems[i].Get();
    if (system != nullptr) engine::GuardedCall(system, [&] { call(*system); });
    // Looked up again: the hook may have destroyed the system.
    if (i >= systems.size()) break;
    system = systems[i].Get();
    if (system == nullptr || engine::HasFlags(system->UnusedFrameHooks(), hook)) {
      // The index stays put because the next system has moved into this place.
      systems.erase(systems.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void GameManager::AddSystem(Ref<SystemBase> system) {
  // Joins every frame list at first; ForEachFrameSystem removes it where it has nothing to do.
  // m_Systems keeps it for focus, pause, quit, reset and disposal.
  m_UpdateSystems.push_back(system);
  m_LateUpdateSystems.push_back(system);
  m_FixedUpdateSystems.push_back(system);
  m_GUISystems.push_back(system);
  m_Systems.push_back(std::move(system));
}

void GameManager::FixedUpdate() {
  if (!m_AwakeStateDone) return;
  ForEachFrameSystem(m_FixedUpdateSystems, FrameHook::FixedUpdate, [](SystemBase& s) { s.OnFixedUpdate(); });
}

void GameManager::Update() {
  if (!m_AwakeStateDone) return;
  ForEachFrameSystem(m_UpdateSystems, FrameHook::Update, [](SystemBase& s) { s.OnUpdate(); });
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  if (width != m_lastScreenWidth || height != m_lastScreenHeight) {
    // Stored before the event is raised, so each change is reported once, even if a handler fails.
    m_lastScreenWidth = width;
    m_lastScreenHeight = height;
    onResolutionChanged().InvokeGuarded("[GameManager] onResolutionChanged", width, height);
  }
}

void GameManager::LateUpdate() {
  if (!m_AwakeStateDone) return;
  ForEachFrameSystem(m_LateUpdateSystems, FrameHook::LateUpdate, [](SystemBase& s) { s.OnLateUpdate(); });
}

void GameManager::OnGUI() {
  if (!m_AwakeStateDone) return;
  ForEachFrameSystem(m_GUISystems, FrameHook::GUI, [](SystemBase& s) { s.OnGUI(); });
}

void GameManager::OnApplicationFocus(bool hasFocus) {
  // A focus change during the awake pass is dropped, not delivered later.
  if (!m_AwakeStateDone) return;
  ForEachSystem([&](SystemBase& s) { s.OnFocus(hasFocus); });
  onApplicationFocus().InvokeGuarded("[GameManager] onApplicationFocus", hasFocus);
}

void GameManager::OnApplicationPause(bool paused) {
  if (!m_AwakeStateDone) return;
  ForEachSystem([&](SystemBase& s) { s.OnPause(paused); });
  onApplicationPause().InvokeGuarded("[GameManager] onApplicationPause", paused);
}

void GameManager::OnApplicationQuit() {
  // Not held back by m_AwakeStateDone: systems already woken hear of a quit in the middle of
  // start-up.
  ForEachSystem([](SystemBase& s) { s.OnQuit(); });
  onApplicationQuit().InvokeGuarded("[GameManager] onApplicationQuit");
}

void GameManager::OnDestroy() {
  if (engine::PackageSystem* packages = engine::PackageSystem::TryGet()) {
    // An exception from the package back end is logged here so that the systems below are still
    // disposed.
    try {
      if (auto package = packages->GetPackage("DefaultPackage")) package->UnloadAllAssetsAsync();
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
  // Disposal runs in order of creation while the lists are still filled; they are cleared only
  // afterwards.
  for (std::size_t i = 0; i < m_Systems.size(); ++i) {
    if (SystemBase* system = m_Systems[i].Get()) engine::GuardedCall(system, [&] { system->Dispose(); });
  }
  m_Systems.clear();
  m_UpdateSystems.clear();
  m_LateUpdateSystems.clear();
  m_FixedUpdateSystems.clear();
  m_GUISystems.clear();
  // Another root may have registered itself since; its reference must stay.
  if (s_Instance.GetInstanceID() == GetInstanceID()) s_Instance = nullptr;
}

// ---- reset ----

void GameManager::ResetGame() {
  // Without a root there is nothing to reset, and the call does nothing.
  if (GameManager* root = Instance()) root->StartRoutine(root->ResetRoutine());
}

void GameManager::ResetSystems(GameState phase) {
  for (std::size_t i = 0; i < m_Systems.size(); ++i) {
    SystemBase* system = m_Systems[i].Get();
    if (system && system->state() == phase) {
      engine::GuardedCall(system, [&] { system->OnReset(); });
    }
  }
}

// Resets in three steps: systems of the Awake state, then the registered callbacks one after
// another, then systems of the Game state. A callback's routine is awaited before the next
// callback starts.
Routine GameManager::ResetRoutine() {
  if (!m_AwakeStateDone) {
    // A reset during the awake pass ends that pass early. Setting m_AwakeStateDone in its place is
    // what lets StartRoutineBody and the frame callbacks proceed.
    if (m_AwakeRoutine.IsRunning()) StopRoutine(m_AwakeRoutine);
    m_AwakeRoutine = {};
    std::vector<Ref<SystemStartup>> dropped;
    // Emptying the member first means the later Game pass finds none of the dropped startups.
    dropped.swap(m_SystemStartups);
    for (const auto& startup : dropped) engine::Resources::UnloadAsset(startup.Get());
    m_AwakeStateDone = true;
  }
  ResetSystems(GameState::Awake);
  auto& callbacks = ResetCallbacks();
  for (std::size_t i = 0; i < callbacks.size(); ++i) {
    // Works on a copy, because the callback may add or remove entries and so move the vector's
    // storage while it runs.
    ResetCallback callback = callbacks[i];
    if (!callback) continue;
    Routine routine;
    // A callback that fails is passed over, and the reset continues with the next one.
    if (!engine::GuardedCall(this, [&] { routine = callback(); })) continue;
    if (routine) co_await std::move(routine);
  }
  ResetSystems(GameState::Game);
}

// ---- operations ----

void GameManager::Quit() { engine::Application::Quit(); }

void GameManager::EnableFpsAnalyer() { Messenger::Broadcast("ON_FPS_ANALYER_START"); }

void GameManager::Log(std::string_view message) {
#ifndef NDEBUG
  // Needs both a build without NDEBUG and the debug flag; otherwise the message is discarded.
  if (debug()) Debug::Log(message, this);
#else
  (void)message;
#endif
}

Routine GameManager::ClearConsole() {
  // Has no end of its own: it clears and hides the console every frame until the routine is
  // stopped.
  for (;;) {
    engine::DeveloperConsole::Clear();
    engine::DeveloperConsole::SetVisible(false);
    co_await engine::NextFrame{};
  }
}

engine::Event<bool>& GameManager::onApplicationFocus() { return GameManagerState::Get().onApplicationFocus(); }
engine::Event<bool>& GameManager::onApplicationPause() { return GameManagerState::Get().onApplicationPause(); }
engine::Event<>& GameManager::onApplicationQuit() { return GameManagerState::Get().onApplicationQuit(); }
engine::Event<int, int>& GameManager::onResolutionChanged() {
  return GameManagerState::Get().onResolutionChanged();
}

// Replaces only the handler set through this method; those added directly to the event stay
// subscribed.
void GameManager::SetOnApplicationFocus(engine::Event<bool>::Handler handler) {
  GameManagerState& state = GameManagerState::Get();
  state.focusSlot().Set(state.onApplicationFocus(), std::move(handler));
}
void GameManager::SetOnResolutionChanged(engine::Event<int, int>::Handler handler) {
  GameManagerState& state = GameManagerState::Get();
  state.resolutionSlot().Set(state.onResolutionChanged(), std::move(handler));
}
void GameManager::ReleaseOnApplicationFocus(const engine::Event<bool>::Handler& handler) {
  // Uses TryGet because without existing state there is no handler to release.
  if (GameManagerState* state = GameManagerState::TryGet()) state->focusSlot().Release(state->onApplicationFocus(), handler);
}
void GameManager::ReleaseOnResolutionChanged(const engine::Event<int, int>::Handler& handler) {
  if (GameManagerState* state = GameManagerState::TryGet()) {
    state->resolutionSlot().Release(state->onResolutionChanged(), handler);
  }
}

void GameManager::AddApplicationReset(ResetCallback callback) {
  // Duplicates are accepted: a callback added twice runs twice per reset, and each removal takes
  // out one entry.
  ResetCallbacks().push_back(std::move(callback));
}

void GameManager::RemoveApplicationReset(const ResetCallback& callback) {
  GameManagerState* state = GameManagerState::TryGet();
  if (state == nullptr) return;
  auto& callbacks = state->ResetCallbacks();
  auto it = std::find(callbacks.begin(), callbacks.end(), callback);
  if (it != callbacks.end()) callbacks.erase(it);
}

std::size_t GameManager::ResetCallbackCount() {
  GameManagerState* state = GameManagerState::TryGet();
  return state ? state->ResetCallbacks().size() : 0;
}

void GameManager::SetStartupFinisher(std::function<void(GameManager&)> finisher) {
  // An empty function is allowed and means no finishing step, since StartRoutineBody tests it
  // before the call.
  StartupFinisher() = std::move(finisher);
}

void GameManager::ClearStateWithoutRuntime() { GameManagerState::ClearDetached(); }

void GameManager::ResetStaticsForTests() {
  // Covers both places where state can live: the current runtime's set and the one used without a
  // runtime. The root reference and the startup finisher are left as they are.
  if (GameManagerState* state = GameManagerState::TryGet()) state->Clear();
  ClearStateWithoutRuntime();
}

}  // namespace vg::core
