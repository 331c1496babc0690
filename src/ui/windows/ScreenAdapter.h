#pragma once
// The screen-size watcher: a hidden persistent component that measures the screen every frame
// and raises OnScreenChanged(width / height) whenever the size in pixels changes. Adding a
// handler makes sure an adapter exists and calls the new handler at once with the current
// ratio. Each measurement is raised on the engine's ratio event (engine::ScreenRatio, which
// holds the ratio and serves the world cameras below this layer) and then on this event. The
// ratio, the events and the adapter belong to the running runtime. Main thread.

#include "engine/base/Delegate.h"
#include "engine/scene/Behaviour.h"

namespace vg::ui {

class ScreenAdapter final : public engine::Behaviour {
 public:
  using Handler = engine::Event<float>::Handler;

  // The static event's add and remove: `ScreenAdapter::OnScreenChanged().Add(handler)`.
  class ScreenChangedEvent {
   public:
    // Init, subscribe, then call `handler` once with the current ratio.
    void Add(Handler handler) const;
    // Only unsubscribes.
    void Remove(const Handler& handler) const;
  };
  static ScreenChangedEvent OnScreenChanged() { return {}; }

  // 0 until the first measurement.
  static float ScreenRatio();
  // Stores the ratio and raises the event, also when the value is unchanged.
  static void SetScreenRatio(float ratio);
  // Creates the hidden "ScreenAdapter" object when none exists and the application is playing.
  static void Init();
  // Measures again, when an adapter exists.
  static void ForceUpdate();
  // The one adapter of the runtime, or null.
  static ScreenAdapter* Instance();
  // Empties the process-wide copy used without a runtime (the process reset).
  static void ClearStateWithoutRuntime();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  int width() const { return m_Width; }
  int height() const { return m_Height; }

 private:
  void SetDirty();

  int m_Width = 0;
  int m_Height = 0;
};

}  // namespace vg::ui
