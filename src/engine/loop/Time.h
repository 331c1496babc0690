#pragma once
// The frame clocks. All readings come from the runtime's TimeState, which the frame loop advances
// from the current Clock (see engine/time/Clock.h), so tests step them exactly.

#include <cstdint>

namespace vg::engine {

struct TimeState {
  double time = 0.0;                 // scaled game time at the start of this frame
  double deltaTime = 0.0;            // scaled, clamped to maximumDeltaTime
  double unscaledTime = 0.0;
  double unscaledDeltaTime = 0.0;
  double fixedTime = 0.0;
  double fixedDeltaTime = 0.02;
  double maximumDeltaTime = 1.0 / 3.0;
  double timeScale = 1.0;
  std::int64_t frameCount = 0;       // 0 before the first frame, 1 during it
  bool inFixedStep = false;
  double startupMonotonic = 0.0;     // clock reading when the runtime started
  double frameMonotonic = 0.0;       // clock reading at the start of this frame
};

class Time {
 public:
  static float time();
  static double timeAsDouble();
  // Inside a fixed step this is the fixed step.
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static double unscaledTimeAsDouble();
  static float fixedTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static float timeScale();
  static void SetTimeScale(float scale);
  static std::int64_t frameCount();
  // Scaled seconds since the active scene was loaded (Time::time minus the load's frame time).
  static float timeSinceLevelLoad();
  static double timeSinceLevelLoadAsDouble();
  // Real seconds since the runtime started, read from the clock now (not at frame start).
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
};

}  // namespace vg::engine
