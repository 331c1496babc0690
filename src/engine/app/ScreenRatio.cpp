/*
 * Stores the last measured screen ratio and passes it to subscribed handlers. State comes from the
 * current runtime, or from a process-wide copy when there is none, so a handler added without a
 * runtime is not in the event a later runtime raises. The watcher starter is kept apart from both.
 */
#include "engine/app/ScreenRatio.h"

#include <atomic>

#include "engine/loop/Runtime.h"

namespace vg::engine {

namespace {

struct ScreenRatioState final : RuntimeExtension {
  ScreenRatioState() = default;
  explicit ScreenRatioState(Runtime&) {}
  float ratio = 0.0f;
  Event<float> changed;
};

ScreenRatioState& Detached() {
  static ScreenRatioState state;
  return state;
}

ScreenRatioState& S() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime != nullptr ? runtime->Extension<ScreenRatioState>() : Detached();
}

std::atomic<ScreenRatio::Starter> g_Starter{nullptr};

constexpr const char* kEventName = "ScreenRatio.Changed";

}  // namespace

float ScreenRatio::value() { return S().ratio; }

void ScreenRatio::Raise(float ratio) {
  ScreenRatioState& state = S();
  // Stored before the event goes out, so handlers that call value() read the new ratio.
  state.ratio = ratio;
  state.changed.InvokeGuarded(kEventName, ratio);
}

void ScreenRatio::Add(Handler handler) {
  if (!handler) return;
  // The starter runs before the ratio is read below, so a measurement it raises at once reaches
  // the new handler's first call.
  if (Starter starter = g_Starter.load()) starter();
  S().changed.Add(handler);
  try {
    handler(S().ratio);
  } catch (...) {
    // A throw from this first call is reported, and the handler stays subscribed.
    ReportHandlerFailure(kEventName);
  }
}

void ScreenRatio::Remove(const Handler& handler) { S().changed.Remove(handler); }

ScreenRatio::Starter ScreenRatio::SetWatcherStarter(Starter starter) { return g_Starter.exchange(starter); }

void ScreenRatio::ClearStateWithoutRuntime() {
  Detached().ratio = 0.0f;
  Detached().changed.Clear();
}

}  // namespace vg::engine
