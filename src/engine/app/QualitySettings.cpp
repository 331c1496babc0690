/*
 * Stores the upload time slice and the background loading priority in one extension of the current
 * runtime. The accessors of both QualitySettings and Application are defined here because they
 * share that state, and each call looks it up anew, so a change of runtime changes the values
 * seen.
 */
#include "engine/app/QualitySettings.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/loop/Runtime.h"

namespace vg::engine {

namespace {

// The loading settings live with the runtime, so every runtime starts with the defaults.
struct LoadingSettingsState final : RuntimeExtension {
  explicit LoadingSettingsState(Runtime&) {}
  ThreadPriority backgroundLoadingPriority = ThreadPriority::BelowNormal;
  int asyncUploadTimeSlice = QualitySettings::kDefaultAsyncUploadTimeSlice;
};

LoadingSettingsState& State() { return Runtime::Current().Extension<LoadingSettingsState>(); }

constexpr int kMinUploadTimeSlice = 1;
constexpr int kMaxUploadTimeSlice = 33;

}  // namespace

int QualitySettings::asyncUploadTimeSlice() { return State().asyncUploadTimeSlice; }

void QualitySettings::SetAsyncUploadTimeSlice(int milliseconds) {
  // The stored value stays within the limits: 0 becomes 1, and 50 becomes 33.
  State().asyncUploadTimeSlice = std::clamp(milliseconds, kMinUploadTimeSlice, kMaxUploadTimeSlice);
}

ThreadPriority Application::backgroundLoadingPriority() {
  return State().backgroundLoadingPriority;
}

void Application::SetBackgroundLoadingPriority(ThreadPriority priority) {
  State().backgroundLoadingPriority = priority;
}

}  // namespace vg::engine
