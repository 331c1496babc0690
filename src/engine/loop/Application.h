#pragma once
// Application-wide facilities: build flags, background running, frame rate, quitting, focus and
// pause, low memory and physics settings (the screen is app/Screen.h, key input input/Input.h).
// The state lives in the running Runtime; the platform (or a test) drives the events through
// the Runtime.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"

namespace vg::engine {

// Priority of the background threads that load assets and scenes; the higher it is, the more
// of each frame loading may take.
enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class Application {
 public:
  static bool isDevelopmentBuild();
  // True while a runtime runs (the client and every test with a runtime); false without one.
  static bool isPlaying();
  // Lets a test take the "not playing" branches; the current runtime's flag only, so the next
  // runtime plays again.
  static void SetIsPlayingForTests(bool playing);
  // The application's version ("0.1.0"): the build's, unless the runtime was given another.
  static const std::string& version();
  static bool runInBackground();
  static void SetRunInBackground(bool value);
  // -1: the platform's default rate.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool isFocused();
  static bool isPaused();
  static bool isQuitting();
  // Asks the application to quit; the frame loop stops after the current frame.
  static void Quit();
  // How often Quit was asked in this runtime.
  static int quitRequestCount();
  // Opens a web page in the system browser; headless, the address is logged and kept.
  static void OpenURL(std::string url);
  static const std::vector<std::string>& openedURLs();
  // Loading priority of the current runtime (BelowNormal at start); kept with the quality
  // settings, see QualitySettings.h. Data only: the headless loader does not read it.
  static ThreadPriority backgroundLoadingPriority();
  static void SetBackgroundLoadingPriority(ThreadPriority priority);

  // The current runtime's events, raised after its behaviours have heard of the change. Each
  // runtime has its own (see Runtime::AppEvents); without a runtime they resolve to a set that
  // nothing raises.
  static Event<bool>& focusChanged();
  static Event<bool>& pauseChanged();
  static Event<>& quitting();
  static Event<>& lowMemory();
  // Empties the set used without a runtime (the process reset).
  static void ClearEventsWithoutRuntime();
};

enum class SimulationMode2D { FixedUpdate = 0, Update = 1, Script = 2 };

class PhysicsSettings {
 public:
  static bool autoSimulation();
  static void SetAutoSimulation(bool value);
  static bool autoSyncTransforms();
  static void SetAutoSyncTransforms(bool value);
  static SimulationMode2D simulationMode2D();
  static void SetSimulationMode2D(SimulationMode2D mode);
};

}  // namespace vg::engine
