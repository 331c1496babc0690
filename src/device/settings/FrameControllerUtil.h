#pragma once
// The frame monitor (the last 300 frame durations, their average rate and the 1% low rate) and
// the low-frame-rate watcher built on it: every 3 seconds it compares the 1% low with 70% of the
// frame option's target, and after three low checks in a row asks the quality group to lower
// the frame level. State per runtime; allocation-free per frame. Main thread only.

namespace vg::device {

class QualitySetting;
enum class EFrameLevel : int;

struct FrameProper {
  float AvgFPS = 0;
  float onePercentLow = 0;
};

class FrameMonitorUtil {
 public:
  static constexpr int FRAME_SAMP_COUNT = 300;
  // Records the engine's unscaled duration of the current frame.
  static void Update();
  static void Record(float seconds);
  static FrameProper CalculateFrameProperValue();
};

class FrameControllerUtil {
 public:
  static constexpr float LOW_FPS_THRESHOLD = 0.7f;
  static constexpr int LOW_FPS_COUNT_THRESHOLD = 3;
  static constexpr float CALC_LOW_FPS_INTERVAL = 3.0f;

  static void OnFrameChange(EFrameLevel frameLevel, int settingFrameRate);
  static void Update();

  static void SetQualitySetting(QualitySetting* setting);
  static float minFrameRate();
  static int lowFpsCount();
  // How often the watcher has asked the quality group to lower the frame level.
  static int decreaseRequests();
};

}  // namespace vg::device
