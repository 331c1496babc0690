/*
 * Keeps a ring of recent frame durations and uses it to detect a frame rate that stays too low.
 * FrameControllerUtil::Update must run once per frame, since each call records one; when the
 * interval has passed, it also judges the slowest frames in the ring. OnFrameChange supplies the
 * limit for that judgement, so it must follow each change of the target rate.
 */
#include "device/settings/FrameControllerUtil.h"

#include <algorithm>
#include <array>

#include "device/settings/QualitySetting.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"

namespace vg::device {
namespace {

class FrameWatchState final : public engine::RuntimeExtension {
 public:
  explicit FrameWatchState(engine::Runtime&) {}
  std::array<float, FrameMonitorUtil::FRAME_SAMP_COUNT> frameTimes{};
  std::array<float, FrameMonitorUtil::FRAME_SAMP_COUNT> tempArray{};
  // Next slot to write; once the ring is full, this is the oldest sample.
  int index = 0;
  float minFrameRate = 0;
  int lowFpsCount = 0;
  float lastCalcTime = 0;
  QualitySetting* qualitySetting = nullptr;
  int decreaseRequests = 0;
};

FrameWatchState& State() { return engine::Runtime::Current().Extension<FrameWatchState>(); }

}  // namespace

void FrameMonitorUtil::Update() { Record(engine::Time::unscaledDeltaTime()); }

void FrameMonitorUtil::Record(float seconds) {
  FrameWatchState& state = State();
  state.frameTimes[static_cast<std::size_t>(state.index)] = seconds;
  state.index = (state.index + 1) % FRAME_SAMP_COUNT;
}

FrameProper FrameMonitorUtil::CalculateFrameProperValue() {
  FrameWatchState& state = State();
  // Sorting the copy keeps the ring in recording order, which Record relies on to replace the
  // oldest sample.
  state.tempArray = state.frameTimes;
  std::sort(state.tempArray.begin(), state.tempArray.end());
  float sum = 0;
  for (float sample : state.tempArray) sum += sample;
  // Three samples are 1% of 300. Durations of 0.04, 0.05 and 0.06 s average 0.05 s, a 1% low of 20
  // fps.
  const float slowest = (state.tempArray[FRAME_SAMP_COUNT - 1] + state.tempArray[FRAME_SAMP_COUNT - 2] +
                         state.tempArray[FRAME_SAMP_COUNT - 3]) / 3.0f;
  FrameProper proper;
  proper.AvgFPS = static_cast<float>(FRAME_SAMP_COUNT) / sum;
  proper.onePercentLow = 1.0f / slowest;
  return proper;
}

void FrameControllerUtil::OnFrameChange(EFrameLevel frameLevel, int settingFrameRate) {
  FrameWatchState& state = State();
  if (static_cast<int>(frameLevel) == 0) state.lowFpsCount = 0;
  // A target of 60 gives a limit of 42 fps.
  state.minFrameRate = static_cast<float>(settingFrameRate) * LOW_FPS_THRESHOLD;
}

void FrameControllerUtil::Update() {
  FrameMonitorUtil::Update();
  FrameWatchState& state = State();
  const float now = engine::Time::realtimeSinceStartup();
  if (!(now - state.lastCalcTime > CALC_LOW_FPS_INTERVAL)) return;
  state.lastCalcTime = now;
  const FrameProper proper = FrameMonitorUtil::CalculateFrameProperValue();
  if (proper.onePercentLow < state.minFrameRate) {
    ++state.lowFpsCount;
  } else {
    // One good check clears the count, so the low checks must be consecutive.
    state.lowFpsCount = 0;
    return;
  }
  if (state.lowFpsCount >= LOW_FPS_COUNT_THRESHOLD) {
    // Counted even when no quality group is set.
    ++state.decreaseRequests;
    if (state.qualitySetting != nullptr) state.qualitySetting->DecreaseFrame();
    state.lowFpsCount = 0;
  }
}

// The pointer is borrowed: pass null before the group is destroyed.
void FrameControllerUtil::SetQualitySetting(QualitySetting* setting) { State().qualitySetting = setting; }
float FrameControllerUtil::minFrameRate() { return State().minFrameRate; }
int FrameControllerUtil::lowFpsCount() { return State().lowFpsCount; }
int FrameControllerUtil::decreaseRequests() { return State().decreaseRequests; }

}  // namespace vg::device
