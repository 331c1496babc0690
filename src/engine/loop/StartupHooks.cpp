/*
 * Keeps a process-wide list of named functions and runs those of a given start-up point once per
 * runtime. Registration and copying share one lock, while the hooks themselves are called outside
 * it. The list outlives the runtimes; the record of points passed is an extension and ends with
 * its runtime.
 */
#include "engine/loop/StartupHooks.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/log/Logger.h"
#include "engine/log/ProcessReset.h"
#include "engine/loop/Runtime.h"

namespace vg::engine {

namespace {
struct Hook {
  RuntimeInitializeLoadType when;
  std::string name;
  std::function<void()> call;
};

// Registrations come from the main thread in practice; the lock keeps a stray one safe.
std::mutex s_Mutex;
std::vector<Hook>& Hooks() {
  static std::vector<Hook> hooks;
  return hooks;
}

const char* PointName(RuntimeInitializeLoadType when) {
  switch (when) {
    case RuntimeInitializeLoadType::SubsystemRegistration: return "SubsystemRegistration";
    case RuntimeInitializeLoadType::BeforeSceneLoad: return "BeforeSceneLoad";
    case RuntimeInitializeLoadType::AfterSceneLoad: return "AfterSceneLoad";
  }
  return "?";
}

// Which points a runtime has passed, kept with the runtime.
struct StartupHookProgress final : RuntimeExtension {
  explicit StartupHookProgress(Runtime&) {}
  // Indexed by the enum's numeric value, so a further load type needs a larger array.
  bool done[3] = {false, false, false};
};
}  // namespace

bool StartupHooks::Register(RuntimeInitializeLoadType when, std::string name, std::function<void()> hook) {
  if (!hook) return false;
  RegisterProcessReset("StartupHooks", &StartupHooks::Clear);
  std::lock_guard lock(s_Mutex);
  for (const Hook& existing : Hooks()) {
    // Only the pair of point and name must be unique; the same name may be registered at another
    // point.
    if (existing.when == when && existing.name == name) return false;
  }
  Hooks().push_back({when, std::move(name), std::move(hook)});
  return true;
}

bool StartupHooks::IsRegistered(RuntimeInitializeLoadType when, const std::string& name) {
  std::lock_guard lock(s_Mutex);
  for (const Hook& existing : Hooks()) {
    if (existing.when == when && existing.name == name) return true;
  }
  return false;
}

void StartupHooks::Clear() {
  std::lock_guard lock(s_Mutex);
  Hooks().clear();
}

void StartupHooks::Run(Runtime& runtime, RuntimeInitializeLoadType when) {
  bool& done = runtime.Extension<StartupHookProgress>().done[static_cast<int>(when)];
  if (done) return;
  // Set before the hooks run, so a hook that leads back here for the same point does not start it
  // again, and a failed hook is not retried in this runtime.
  done = true;
  std::vector<Hook> hooks;
  {
    // Held for the copying only. The mutex is not recursive, so a hook calling Register or
    // IsRegistered with the lock still held would block itself.
    std::lock_guard lock(s_Mutex);
    for (const Hook& hook : Hooks()) {
      if (hook.when == when) hooks.push_back(hook);
    }
  }
  // A copy: a hook may register others, which run from the next runtime on.
  for (const Hook& hook : hooks) {
    try {
      hook.call();
    } catch (const std::exception& error) {
      Debug::LogError(std::string("[StartupHooks] ") + PointName(when) + " hook '" + hook.name +
                      "' failed: " + error.what());
    } catch (...) {
      Debug::LogError(std::string("[StartupHooks] ") + PointName(when) + " hook '" + hook.name +
                      "' failed with an unknown exception");
    }
  }
}

}  // namespace vg::engine
