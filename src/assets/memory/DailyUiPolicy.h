#pragma once
// How the step-wise maintenance of the UI template pools behaves: whether it runs, how many pools
// it keeps, how long a pool must have been idle, its pace and its release limits. Immutable; the
// constructor normalises every value, so a policy built from content is always usable.

#include <algorithm>

namespace vg::assets {

class DailyUiPolicy {
 public:
  constexpr DailyUiPolicy(bool enabled, int retainPoolCount, float idleGraceSeconds,
                          float stepsPerSecond, int scanCountPerStep, int lightMaxReleasedPools,
                          int normalMaxReleasedPools, int hardMaxReleasedPools)
      : m_Enabled(enabled),
        m_RetainPoolCount(std::max(0, retainPoolCount)),
        // NaN fails every comparison, so `!(x > 0)` turns it into the fallback too.
        m_IdleGraceSeconds(idleGraceSeconds > 0.0f ? idleGraceSeconds : 0.0f),
        m_StepsPerSecond(stepsPerSecond > 0.0f ? stepsPerSecond : 1.0f),
        m_ScanCountPerStep(std::max(1, scanCountPerStep)),
        m_LightMaxReleasedPools(std::max(0, lightMaxReleasedPools)),
        m_NormalMaxReleasedPools(std::max(0, normalMaxReleasedPools)),
        m_HardMaxReleasedPools(std::max(0, hardMaxReleasedPools)) {}

  // Maintenance off, with the shipped numbers kept for when it is switched on.
  static constexpr DailyUiPolicy Disabled() { return {false, 15, 15.0f, 2.0f, 8, 1, 3, 8}; }

  constexpr bool Enabled() const { return m_Enabled; }
  constexpr int RetainPoolCount() const { return m_RetainPoolCount; }
  constexpr float IdleGraceSeconds() const { return m_IdleGraceSeconds; }
  constexpr float StepsPerSecond() const { return m_StepsPerSecond; }
  constexpr int ScanCountPerStep() const { return m_ScanCountPerStep; }
  constexpr int LightMaxReleasedPools() const { return m_LightMaxReleasedPools; }
  constexpr int NormalMaxReleasedPools() const { return m_NormalMaxReleasedPools; }
  constexpr int HardMaxReleasedPools() const { return m_HardMaxReleasedPools; }

  friend constexpr bool operator==(const DailyUiPolicy&, const DailyUiPolicy&) = default;

 private:
  bool m_Enabled;
  int m_RetainPoolCount;
  float m_IdleGraceSeconds;
  float m_StepsPerSecond;
  int m_ScanCountPerStep;
  int m_LightMaxReleasedPools;
  int m_NormalMaxReleasedPools;
  int m_HardMaxReleasedPools;
};

// Owners of maintenance sessions, in rank order: a higher value outranks a lower one.
enum class UiPoolOwner : int {
  None = 0,
  Daily = 1,
  PeriodicLight = 2,
  PeriodicNormal = 3,
  PeriodicHard = 4,
  Full = 5,
};

}  // namespace vg::assets
