#pragma once
// Keeps the render resolution matched to the UI's reference resolution on foldable displays.
// It listens to window-layout changes of the foldable-display library (through FlexProxy,
// attached at the first frame through the activity's "attachBriselListener") and watches the
// screen orientation; when the fold state or the orientation changes it works out a target
// size from the canvas scaler's reference resolution and the window's aspect ratio and sets
// the screen resolution to it (one routine at a time, each new change stopping the previous).
// Only Android builds attach the listener; elsewhere only orientation changes are handled.
//
// The root object creates it at the very end of start-up; it lives for the rest of the process.
// Timeline: wake (singleton, canvas scaler) -> first frame (listener, orientation) -> two frame
// ends later the initial fold state is cached -> from then on every frame handles changes.
// Main thread, except FlexProxy::onChanged.

#include <functional>
#include <memory>
#include <utility>

#include "core/singleton/BriselSingleton.h"
#include "device/info/FlexProxy.h"
#include "engine/app/Screen.h"
#include "engine/routine/Routine.h"

namespace vg::engine {
class CanvasScaler;
}

namespace vg::device {

class FlexModeMgr final : public core::BriselSingleton<FlexModeMgr> {
 public:
  // The canvas scaler on the UI root (the window system's), or null. Installed by the UI
  // framework; without it the scene is searched.
  using UiRootScalerLookup = std::function<engine::CanvasScaler*()>;
  static UiRootScalerLookup SetUiRootScalerLookup(UiRootScalerLookup lookup);

  FlexProxy::State currentState() const;
  const std::shared_ptr<FlexProxy>& windowManagerListener() const { return m_Listener; }
  bool isInitialStateCached() const { return m_IsInitialStateCached; }
  FlexProxy::State cachedInitialState() const { return m_CachedInitialState; }

  // (width, height) for the metrics against the canvas scaler's reference resolution; a
  // non-finite size comes out negative (invalid).
  std::pair<int, int> CalculateTargetResolution(const RectInt& metrics);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void InitializeCanvasScaler();
  void InitializeWindowManagerListener();
  engine::Routine CacheInitialStateDelayed();
  void UpdateScreenOrientation();
  void UpdateFlexMode();
  void StopPreviousResolutionCoroutine();
  void StopOrientationCoroutine();
  void UpdateScalerMatch(FlexProxy::State currentState, bool swapWidthHeight);
  engine::Routine HandleScreenOrientationChanged(engine::ScreenOrientation from,
                                                 engine::ScreenOrientation to);
  static bool IsPortraitOrientation(engine::ScreenOrientation orientation);
  engine::CanvasScaler* GetCanvasScaler();
  RectInt GetValidMetrics();
  engine::Routine ResetResolutionCoroutine(int width, int height);
  static bool IsValidMetrics(const RectInt& metrics);
  static bool IsMetricsOrientationConsistent(const RectInt& metrics);
  static RectInt GetBriselScreenMetrics();
  // Logs the scaler found, with "again" when it is a later lookup; null when none.
  engine::CanvasScaler* FindCanvasScaler(bool again);

  std::shared_ptr<FlexProxy> m_Listener;
  FlexProxy::State m_CachedInitialState = FlexProxy::State::UNDEFINED;
  bool m_IsInitialStateCached = false;
  FlexProxy::State m_PreviousState = FlexProxy::State::UNDEFINED;
  engine::Ref<engine::CanvasScaler> m_CanvasScaler;
  engine::RoutineHandle m_ResetResolutionCoroutine;
  engine::ScreenOrientation m_PreviousScreenOrientation = engine::ScreenOrientation::Unknown;
  bool m_IsScreenOrientationCached = false;
  engine::RoutineHandle m_OrientationChangedCoroutine;
};

}  // namespace vg::device
