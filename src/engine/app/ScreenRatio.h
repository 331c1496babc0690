#pragma once
// The screen's width / height ratio as the screen-size watcher last measured it, and the event
// the watcher raises with each measurement. The watcher lives in a higher layer (the UI
// framework), which installs how to start it; world cameras below that layer listen here.
//
//   ScreenRatio::Add(ScreenRatio::Handler::Bind(*this, &MyCamera::OnScreenChanged));  // called at once
//   ScreenRatio::Remove(ScreenRatio::Handler::Bind(*this, &MyCamera::OnScreenChanged));
//
// Adding a handler first starts the watcher (when a starter is installed), then subscribes the
// handler and calls it at once with the current ratio, so a new listener never waits for a size
// change. Each handler call is guarded. The ratio and the event belong to the running runtime
// (one process-wide copy without a runtime). Main thread.

#include "engine/base/Delegate.h"

namespace vg::engine {

class ScreenRatio {
 public:
  using Handler = Event<float>::Handler;
  using Starter = void (*)();

  ScreenRatio() = delete;

  // 0 until the first measurement.
  static float value();
  // The watcher measured: stores the ratio and raises the event, also when it is unchanged.
  static void Raise(float ratio);
  static void Add(Handler handler);
  // Only unsubscribes.
  static void Remove(const Handler& handler);
  // Installed once by the layer that owns the watcher; none leaves Add to subscribe only.
  // Returns the starter it replaces.
  static Starter SetWatcherStarter(Starter starter);
  // Empties the process-wide copy used without a runtime (the owner's process reset).
  static void ClearStateWithoutRuntime();
};

}  // namespace vg::engine
