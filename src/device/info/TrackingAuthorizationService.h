#pragma once
// The app-tracking authorisation as the Android build answers it: always authorised, nothing
// to prompt. The constants and state are those an iOS build drives; here the two start-up
// hooks only put the state back to its initial values.

namespace vg::device {

class TrackingAuthorizationService {
 public:
  static constexpr int AttStatusNotDetermined = 0;
  static constexpr int AttStatusAuthorized = 3;
  static constexpr int DispNoPromptNeeded = 0;
  static constexpr int DispSkippedInFlight = 1;
  static constexpr int DispDispatched = 2;
  static constexpr float RetryIntervalSeconds = 2.0f;
  static constexpr float InFlightPollSeconds = 0.5f;
  static constexpr int MaxEffectiveAttempts = 3;
  static constexpr const char* RetryDriverObjectName = "TrackingAuthorizationRetryDriver";
  static constexpr int ObservedStatusUnset = -99;

  static void Initialize() {}
  static int GetAuthorizationStatus() { return AttStatusAuthorized; }
  static bool IsAuthorized() { return true; }
  static void TryRequestIfNeeded(bool force) {}
  static const char* GetIdfaIfAuthorized() { return ""; }
  static void ObserveAuthorizationTransitionAndMaybeResetAttempts() {}
  static void OnApplicationFocusChanged(bool hasFocus) {}

  // Start-up hooks: the first at subsystem registration, the second before the first scene.
  static void ResetStaticsForNewDomainOrPlayCycle();
  static void RuntimeInit();

  struct State {
    bool isInitialized = false;
    int effectiveAttempts = 0;
    float nextEligibleNativeCallTime = -100.0f;
    bool isAppFocused = true;
    bool hasRetryDriver = false;
    int lastObservedAuthorizationStatus = ObservedStatusUnset;
  };
  static const State& state();

  TrackingAuthorizationService() = delete;
};

}  // namespace vg::device
