#pragma once
// Start-up hooks: functions a library registers (from its area's registration function, since a
// static library drops self-registering objects) that run in every runtime without any scene
// object, at three points:
//
//   SubsystemRegistration  when the runtime starts (the end of its constructor)
//   BeforeSceneLoad        right before the runtime's first scene load begins
//   AfterSceneLoad         right after that load (the new scene's objects are awake, none has
//                          started yet)
//
// A runtime whose first frame begins before any scene load runs both scene points at the start
// of that frame instead, so every runtime runs every point once. Hooks of one point run in
// registration order; each call is guarded (a throwing hook is logged with its name and the
// others run). A hook registered while a runtime runs is run from the next runtime on.
//
//   StartupHooks::Register(RuntimeInitializeLoadType::BeforeSceneLoad, "Sea.Prepare", &Prepare);
//
// The list is process-wide wiring like the type registrations: the process reset empties it,
// and each area's registration puts its hooks back.

#include <functional>
#include <string>

namespace vg::engine {

class Runtime;

enum class RuntimeInitializeLoadType { SubsystemRegistration = 0, BeforeSceneLoad = 1, AfterSceneLoad = 2 };

class StartupHooks {
 public:
  StartupHooks() = delete;

  // False (and nothing changes) when `name` is registered for `when` already, so a registration
  // that runs twice adds nothing; false for an empty hook too.
  static bool Register(RuntimeInitializeLoadType when, std::string name, std::function<void()> hook);
  static bool IsRegistered(RuntimeInitializeLoadType when, const std::string& name);
  // Every registration gone (the process reset).
  static void Clear();

  // Runs the hooks of `when` for `runtime`, unless that runtime has run them already. Called by
  // the runtime itself.
  static void Run(Runtime& runtime, RuntimeInitializeLoadType when);
};

}  // namespace vg::engine
