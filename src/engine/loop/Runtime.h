#pragma once
// The running engine: objects, scenes, behaviours, routines, clocks and the frame loop.
// One runtime is current at a time (the newest one constructed); tests make one per test.
//
//   Runtime runtime;                  // becomes current
//   SceneManager::Current().LoadScene("Boot");
//   while (!runtime.QuitRequested()) runtime.RunFrame();
//   runtime.Shutdown();               // quit hooks, then every object is destroyed
//
// Frame timing comes from the current Clock: install a FakeClock and advance it between
// RunFrame calls to step time exactly.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/KeyCode.h"
#include "engine/loop/Time.h"
#include "engine/math/Random.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/BehaviourSet.h"
#include "engine/scene/Scene.h"

namespace vg::engine {

struct RuntimeOptions {
#ifdef NDEBUG
  bool developmentBuild = false;
#else
  bool developmentBuild = true;
#endif
  double fixedDeltaTime = 0.02;
  double maximumDeltaTime = 1.0 / 3.0;
  int screenWidth = 1920;
  int screenHeight = 1080;
  // Immediate-mode GUI events delivered per frame.
  int guiEventsPerFrame = 1;
  // The application's version; empty: the version of this build.
  std::string version;
};

struct ApplicationState {
  bool developmentBuild = false;
  bool isPlaying = true;  // a test may clear it (Application::SetIsPlayingForTests)
  std::string version;
  bool runInBackground = false;
  int targetFrameRate = -1;
  bool focused = true;
  bool paused = false;
  bool quitRequested = false;
  int quitRequests = 0;
  std::vector<std::string> openedUrls;  // headless: what OpenURL was asked to open
  bool quitting = false;
  int screenWidth = 0;
  int screenHeight = 0;
  int sleepTimeout = -2;  // the platform's default
  std::vector<KeyCode> pendingKeys;
  std::set<KeyCode> keysDownThisFrame;
  bool autoSimulation = true;
  bool autoSyncTransforms = false;
  SimulationMode2D simulationMode2D = SimulationMode2D::FixedUpdate;
};

// The application's system events of one runtime; Application::focusChanged() and the others
// resolve to the current runtime's, so a handler left behind by one runtime never hears the next.
struct ApplicationEvents {
  Event<bool> focusChanged;
  Event<bool> pauseChanged;
  Event<> quitting;
  Event<> lowMemory;
};

// A service that lives as long as one runtime (a web-request driver, a connection pump...).
// Created on first use through Runtime::Extension<T>(); destroyed, newest first, when the
// runtime shuts down, before its objects are destroyed.
class RuntimeExtension {
 public:
  virtual ~RuntimeExtension() = default;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  // Inline: every look-up of per-runtime state starts here.
  static Runtime* TryCurrent() { return s_Current; }

  // Runs one frame through every phase.
  void RunFrame();

  // Platform events: delivered to the behaviours, then to this runtime's Application events.
  void SetFocus(bool hasFocus);
  void SetPause(bool paused);
  void NotifyLowMemory();

  bool QuitRequested() const { return m_App.quitRequested; }
  // Quit hooks (once): OnApplicationQuit on behaviours, Application::quitting, then every
  // object is destroyed and the stored settings are saved. Also run by the destructor.
  void Shutdown();
  bool IsShutDown() const { return m_ShutDown; }

  // Work of the runtime's services inside every fixed step, after the behaviours' FixedUpdate,
  // in the order added (the collision world's step). An exception is logged; the step goes on.
  using FixedStepId = int;
  FixedStepId AddFixedStep(std::function<void()> step);
  bool RemoveFixedStep(FixedStepId id);

  FrameLoop& Loop() { return m_Loop; }
  ObjectRegistry& Objects() { return m_Objects; }
  SceneManager& Scenes() { return m_Scenes; }
  BehaviourSet& Behaviours() { return m_Behaviours; }
  RoutineScheduler& Routines() { return m_Routines; }
  TimeState& TimeData() { return m_Time; }
  ApplicationState& App() { return m_App; }
  ApplicationEvents& AppEvents() { return m_AppEvents; }
  // The engine's global random source of this runtime (Random's static functions draw from it).
  Random::Generator& RandomSource() { return m_Random; }
  const RuntimeOptions& Options() const { return m_Options; }

  // The runtime's extension of type T, constructed as T(Runtime&) on first use.
  template <class T>
  T& Extension() {
    if (T* found = FindExtension<T>()) return *found;
    auto created = std::make_unique<T>(*this);
    T& ref = *created;
    Adopt(ExtensionSlot<T>(), std::move(created));
    return ref;
  }
  // The extension of type T when it has been created; null otherwise.
  template <class T>
  T* FindExtension() {
    static_assert(std::is_base_of_v<RuntimeExtension, T>);
    const std::size_t slot = ExtensionSlot<T>();
    return slot < m_ExtensionSlots.size() ? static_cast<T*>(m_ExtensionSlots[slot]) : nullptr;
  }

 private:
  void BeginFrame();
  void RunFixedSteps();

  RuntimeOptions m_Options;
  ObjectRegistry m_Objects;
  SceneManager m_Scenes;
  BehaviourSet m_Behaviours;
  RoutineScheduler m_Routines;
  FrameLoop m_Loop;
  TimeState m_Time;
  ApplicationState m_App;
  ApplicationEvents m_AppEvents;
  Random::Generator m_Random;
  bool m_SceneHooksPending = true;  // the start-up hooks of the first scene load are still to run
  std::vector<std::pair<FixedStepId, std::function<void()>>> m_FixedSteps;
  FixedStepId m_NextFixedStep = 1;
  // A small number per extension type, handed out on first use: the index of the type's entry in
  // every runtime's slot table, so that finding an extension is one load. Process-wide, as it
  // names a type and keeps no state of any runtime.
  static std::size_t NewExtensionSlot();
  template <class T>
  static std::size_t ExtensionSlot() {
    static const std::size_t slot = NewExtensionSlot();
    return slot;
  }
  void Adopt(std::size_t slot, std::unique_ptr<RuntimeExtension> extension);

  // In creation order, and by slot.
  std::vector<std::pair<std::size_t, std::unique_ptr<RuntimeExtension>>> m_Extensions;
  std::vector<RuntimeExtension*> m_ExtensionSlots;
  static inline Runtime* s_Current = nullptr;  // the innermost running runtime
  Runtime* m_Previous = nullptr;
  bool m_ShutDown = false;
};

}  // namespace vg::engine
