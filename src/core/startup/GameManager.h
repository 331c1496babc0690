#pragma once
// The root object of the application: one behaviour on a node of the first scene, alive across
// scene changes. Its creation hook reads the configuration, applies the build settings, loads the
// start-up assets and begins the Awake pass; its start routine then runs the procedures and the
// Game pass. From the end of the Awake pass on it forwards every frame phase to its systems.
//
// Start-up, frame by frame:
//   creation  "[GameManager] Start", configuration, settings, start-ups; Awake pass visits the
//             first start-up at once
//   frames    one start-up visited per frame until the Awake pass has ended
//   then      each procedure's routine to its end, in order; then the Game pass, one per frame
//   end       FlexModeMgr-style finisher, "[GameManager] End"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/startup/GameConfig.h"
#include "core/startup/GameState.h"
#include "core/startup/SystemBase.h"
#include "core/startup/SystemStartup.h"
#include "engine/base/Delegate.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

namespace vg::core {

class GameManager final : public engine::Behaviour {
 public:
  static constexpr std::string_view kExternalFileName = "GameConfig.json";
  // The asset-bundle manager's offline play mode.
  static constexpr int kOfflinePlayMode = 1;

  using ResetCallback = engine::Delegate<engine::Routine()>;

  // The scene supplies the settings folder and the initial configuration.
  explicit GameManager(std::string settingsPath = "Settings", GameConfig config = {});

  static GameManager* Instance();

  // Properties read by the scripts and the other subsystems.
  int PlayMode() const { return kOfflinePlayMode; }
  bool debug() const { return m_GameConfig.debug; }
  bool IsEnableProboSdk() const { return m_GameConfig.debug || m_GameConfig.isEnableProboSdk; }
  bool IsEnableReadLocalCacheLua() const { return m_GameConfig.isEnableReadLocalCacheLua; }
  bool IsLoadLuaBytes() const { return false; }
  bool IsCustomSandBox() const { return m_IsCustomSandBox; }
  void SetIsCustomSandBox(bool value) { m_IsCustomSandBox = value; }
  const GameConfig& gameConfig() const { return m_GameConfig; }
  GameConfig& gameConfig() { return m_GameConfig; }
  GameState state() const { return m_State; }
  bool UseRemoteAsset() const { return m_UseRemoteAsset; }
  bool IsAwakeReady() const { return m_AwakeStateDone; }
  bool IsGameReady() const { return m_GameStateDone; }
  const std::string& TA_Tag() const { return m_TA_Tag; }
  bool FirstLaunch() const { return m_FirstLaunch; }
  void SetFirstLaunch(bool value) { m_FirstLaunch = value; }
  const std::string& settingsPath() const { return m_SettingsPath; }

  // The start-up lists and the systems, in wake order.
  const std::vector<engine::Ref<SystemStartup>>& SystemStartups() const { return m_SystemStartups; }
  const std::vector<engine::Ref<ProcedureBase>>& Procedures() const { return m_Procedures; }
  const std::vector<engine::Ref<SystemBase>>& Systems() const { return m_Systems; }

  // Operations.
  static void ResetGame();
  static void Quit();
  void EnableFpsAnalyer();
  // Writes to the engine's log when debug is on; development builds only.
  void Log(std::string_view message);
  // Clears and hides the engine's developer console every frame while it runs.
  engine::Routine ClearConsole();

  // Application events (add and remove are safe from any thread). The events and the reset
  // routines belong to the current runtime: each runtime starts with none, and what one left
  // behind never runs in another. Without a runtime they resolve to a set nothing raises.
  static engine::Event<bool>& onApplicationFocus();
  static engine::Event<bool>& onApplicationPause();
  static engine::Event<>& onApplicationQuit();
  static engine::Event<int, int>& onResolutionChanged();
  // The scripts' slot on the focus and resolution events: one handler that takes its place
  // beside the event's other subscribers (the crash reporter's, ...). Setting it again replaces
  // the previous slot handler only; an empty handler clears the slot.
  static void SetOnApplicationFocus(engine::Event<bool>::Handler handler);
  static void SetOnResolutionChanged(engine::Event<int, int>::Handler handler);
  // Clears the slot when it still holds this handler (a script state that set it is closing).
  static void ReleaseOnApplicationFocus(const engine::Event<bool>::Handler& handler);
  static void ReleaseOnResolutionChanged(const engine::Event<int, int>::Handler& handler);

  // Reset routines, in registration order (main thread only). Duplicates are allowed; removal
  // takes the first occurrence.
  static void AddApplicationReset(ResetCallback callback);
  static void RemoveApplicationReset(const ResetCallback& callback);
  static std::size_t ResetCallbackCount();

  // Installed by the subsystem that owns the foldable-display manager; called once at the end of
  // start-up, just before "[GameManager] End".
  static void SetStartupFinisher(std::function<void(GameManager&)> finisher);

  // Empties the set used without a runtime (the process reset).
  static void ClearStateWithoutRuntime();
  // Forgets the current runtime's subscribers and reset routines and the set used without one.
  static void ResetStaticsForTests();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnGUI() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  friend void RegisterCoreTypes();
  void ReadConfiguration();
  void ApplySystemSettings();
  void LoadStartups();
  engine::Routine AwakePass();
  engine::Routine StatePass(GameState phase);
  engine::Routine StartRoutineBody();
  engine::Routine ResetRoutine();
  template <class F>
  void ForEachSystem(F&& call);
  // Calls one per-frame hook of the systems that take it; a system whose base hook ran (it does
  // not override the hook) leaves that list.
  template <class F>
  static void ForEachFrameSystem(std::vector<engine::Ref<SystemBase>>& systems, FrameHook hook, F&& call);
  void AddSystem(engine::Ref<SystemBase> system);
  void ResetSystems(GameState phase);

  GameConfig m_GameConfig;
  std::string m_SettingsPath;
  std::vector<engine::Ref<SystemStartup>> m_SystemStartups;
  std::vector<engine::Ref<SystemBase>> m_Systems;
  // The systems that take each per-frame hook, in wake order (subsets of m_Systems).
  std::vector<engine::Ref<SystemBase>> m_UpdateSystems;
  std::vector<engine::Ref<SystemBase>> m_LateUpdateSystems;
  std::vector<engine::Ref<SystemBase>> m_FixedUpdateSystems;
  std::vector<engine::Ref<SystemBase>> m_GUISystems;
  std::vector<engine::Ref<ProcedureBase>> m_Procedures;
  bool m_FirstLaunch = false;
  bool m_IsCustomSandBox = false;
  GameState m_State = GameState::None;
  bool m_UseRemoteAsset = false;
  std::int32_t m_lastScreenWidth = 0;
  std::int32_t m_lastScreenHeight = 0;
  bool m_AwakeStateDone = false;
  engine::RoutineHandle m_AwakeRoutine;
  bool m_GameStateDone = false;
  std::string m_TA_Tag;
};

}  // namespace vg::core
