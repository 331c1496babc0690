#pragma once
// Watches the frame rate while the world map is shown, over windows of at least one second of
// unscaled time, and tells the scripts when it has stayed below a target for long enough (true)
// and when it has stayed at or above it for long enough again (false); the call repeats every
// such duration while the state lasts.
//
// Calling sequence: Init(target, lowDuration, goodDuration); AddFPSModeChangeEventHandler;
// SetActive(true); Update once per frame (the map system drives it); OnPause with the
// application's pause; Release. A window that spans a reset (switching on, resuming) is not
// measured: the window starts again.
//
// The callback is one per runtime, shared by every monitor: any monitor's Release drops it.

#include <cstdint>

#include "engine/base/Delegate.h"

namespace vg::worldmap {

class MapSimplifyFPSMonitor {
 public:
  using ThresholdEvent = engine::Event<bool>;

  // The callback (true: low long enough, false: good long enough), per runtime.
  static ThresholdEvent& _onThresholdReached();

  void Init(float targetFps, float minThresholdDuration, float maxThresholdDuration);
  // Replaces the three values only.
  void SetFPSConfig(float targetFps, float minThresholdDuration, float maxThresholdDuration);
  // Replaces the callback with this one (any earlier one is dropped).
  void AddFPSModeChangeEventHandler(ThresholdEvent::Handler handler);
  void SetActive(bool active);
  void OnPause(bool isPause);
  void Update();
  void ResetHighFPSTimer() { _highFPSTimer = 0.0f; }
  void Release();

  // Diagnostics.
  bool IsActive() const { return _isActive; }
  bool IsInited() const { return _inited; }
  float LowFPSTimer() const { return _lowFPSTimer; }
  float HighFPSTimer() const { return _highFPSTimer; }

 private:
  void StartWindow();
  void ClearTimers() { _lowFPSTimer = _highFPSTimer = 0.0f; }

  float _targetFps = 0.0f;
  float _minThresholdDuration = 0.0f;
  float _maxThresholdDuration = 0.0f;
  float _lowFPSTimer = 0.0f;
  float _highFPSTimer = 0.0f;
  float _lastUpdateTime = 0.0f;
  std::int64_t _lastFrameCount = 0;
  bool _isActive = false;
  bool _inited = false;
  bool _isInPause = false;
  bool _needsReset = false;
};

}  // namespace vg::worldmap
