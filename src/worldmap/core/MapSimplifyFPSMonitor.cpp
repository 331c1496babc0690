/*
 * Measures the frame rate over windows of a second or more and adds each window's length to either
 * a low or a high timer. A timer that reaches its duration raises the shared callback and starts
 * from zero. Init and SetActive(true) must both have happened before Update measures, and pausing
 * or switching on marks the window for a restart.
 */
#include "worldmap/core/MapSimplifyFPSMonitor.h"

#include "core/log/GLog.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"

namespace vg::worldmap {

namespace {

// The callback lives with the runtime, so a runtime made again starts without one.
class FPSMonitorState final : public engine::RuntimeExtension {
 public:
  // The runtime passes itself when it makes the extension; nothing of it is needed here.
  explicit FPSMonitorState(engine::Runtime&) {}
  MapSimplifyFPSMonitor::ThresholdEvent onThresholdReached;
};

// Outside any runtime (or after its end) there is one spare event, never raised by a runtime.
MapSimplifyFPSMonitor::ThresholdEvent& Detached() {
  static MapSimplifyFPSMonitor::ThresholdEvent event;
  return event;
}

}  // namespace

MapSimplifyFPSMonitor::ThresholdEvent& MapSimplifyFPSMonitor::_onThresholdReached() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  if (runtime == nullptr || runtime->IsShutDown()) return Detached();
  return runtime->Extension<FPSMonitorState>().onThresholdReached;
}

// Does not switch the monitor on; SetActive does that separately.
void MapSimplifyFPSMonitor::Init(float targetFps, float minThresholdDuration, float maxThresholdDuration) {
  SetFPSConfig(targetFps, minThresholdDuration, maxThresholdDuration);
  ClearTimers();
  StartWindow();
  _inited = true;
  core::GLog::DebugFormat("MapSimplifyFPSMonitor Init targetFps:{0}, minThresholdDuration:{1}, maxThresholdDuration:{2}",
                          targetFps, minThresholdDuration, maxThresholdDuration);
}

void MapSimplifyFPSMonitor::SetFPSConfig(float targetFps, float minThresholdDuration, float maxThresholdDuration) {
  _targetFps = targetFps;
  _minThresholdDuration = minThresholdDuration;
  _maxThresholdDuration = maxThresholdDuration;
}

void MapSimplifyFPSMonitor::AddFPSModeChangeEventHandler(ThresholdEvent::Handler handler) {
  _onThresholdReached().Set(std::move(handler));
}

void MapSimplifyFPSMonitor::SetActive(bool active) {
  // Only the change from off to on resets. Repeating SetActive(true) keeps the timers and the
  // running window.
  if (active && !_isActive) {
    _needsReset = true;
    ClearTimers();
  }
  _isActive = active;
  core::GLog::DebugFormat("MapSimplifyFPSMonitor SetActive: active={0}", active);
}

void MapSimplifyFPSMonitor::OnPause(bool isPause) {
  if (isPause) {
    _isInPause = true;
    core::GLog::Debug("MapSimplifyFPSMonitor OnPause");
    return;
  }
  _isInPause = false;
  // Unscaled time that passed during the pause would otherwise fall into the open window and look
  // like a very low rate.
  _needsReset = true;
  ClearTimers();
  core::GLog::DebugFormat("MapSimplifyFPSMonitor OnPause Resume frameCount:{0}, _lastUpdateTime:{1}",
                          engine::Time::frameCount(), engine::Time::unscaledTime());
}

void MapSimplifyFPSMonitor::Update() {
  if (_isInPause || !_inited || !_isActive) return;
  // The first Update after a reset only opens the window; measuring starts with the next one.
  if (_needsReset) {
    StartWindow();
    _needsReset = false;
    return;
  }
  const float now = engine::Time::unscaledTime();
  const float elapsed = now - _lastUpdateTime;
  // Written as a negation, so a NaN also counts as not yet elapsed.
  if (!(elapsed >= 1.0f)) return;
  const float rate = static_cast<float>(engine::Time::frameCount() - _lastFrameCount) / elapsed;
  StartWindow();
  if (rate < _targetFps) {
    _highFPSTimer = 0.0f;
    _lowFPSTimer += elapsed;
    // With a target of 30 and a duration of 3, windows of 24 frames in 1 s add 1 each, so the
    // third raises the callback and the sixth raises it again. One window at or above 30 in
    // between sets the low timer back to zero.
    if (_lowFPSTimer >= _minThresholdDuration) {
      _lowFPSTimer = 0.0f;
      _onThresholdReached().InvokeGuarded("MapSimplifyFPSMonitor._onThresholdReached", true);
    }
  } else {
    _lowFPSTimer = 0.0f;
    _highFPSTimer += elapsed;
    if (_highFPSTimer >= _maxThresholdDuration) {
      _highFPSTimer = 0.0f;
      _onThresholdReached().InvokeGuarded("MapSimplifyFPSMonitor._onThresholdReached", false);
    }
  }
}

// A later use needs Init, the handler and SetActive(true) again.
void MapSimplifyFPSMonitor::Release() {
  _inited = false;
  _onThresholdReached().Clear();
  _isActive = false;
  ClearTimers();
  core::GLog::Debug("MapSimplifyFPSMonitor Release");
}

void MapSimplifyFPSMonitor::StartWindow() {
  _lastUpdateTime = engine::Time::unscaledTime();
  _lastFrameCount = engine::Time::frameCount();
}

}  // namespace vg::worldmap
