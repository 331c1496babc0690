/*
 * Keeps one process-wide pointer to the SDK in use, which Install swaps and Current reads. It
 * starts at a built-in object that answers each request at once on the caller's own thread, so
 * Current gives a usable object before anything is installed.
 */
#include "platform/sdk/FirebaseSdk.h"

#include <atomic>

namespace vg::platform {
namespace {

class AbsentFirebase final : public IFirebaseSdk {
 public:
  void CheckAndFixDependenciesAsync(DependencyDone done) override {
    // The task itself counts as finished; that there is no SDK shows only in the second status.
    if (done) done(FirebaseTaskStatus::RanToCompletion, FirebaseDependencyStatus::UnavailableMissing, "");
  }
  void GetTokenAsync(TokenDone done) override {
    if (done) done(FirebaseTaskStatus::Faulted, "", "Firebase is not available");
  }
  void SetTokenReceivedHandler(TokenHandler) override {}
  void LogEvent(const std::string&) override {}
};

AbsentFirebase s_Absent;
std::atomic<IFirebaseSdk*> s_Current{&s_Absent};

}  // namespace

const char* ToString(FirebaseTaskStatus status) {
  switch (status) {
    case FirebaseTaskStatus::RanToCompletion: return "RanToCompletion";
    case FirebaseTaskStatus::Faulted: return "Faulted";
    case FirebaseTaskStatus::Canceled: return "Canceled";
  }
  return "Unknown";
}

const char* ToString(FirebaseDependencyStatus status) {
  switch (status) {
    case FirebaseDependencyStatus::Available: return "Available";
    case FirebaseDependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case FirebaseDependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case FirebaseDependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "Unknown";
}

IFirebaseSdk& FirebaseSdk::Current() { return *s_Current.load(std::memory_order_acquire); }

// The release store pairs with the acquire load in Current: a thread that sees the new pointer
// also sees the object as it was before Install.
void FirebaseSdk::Install(IFirebaseSdk* sdk) { s_Current.store(sdk ? sdk : &s_Absent, std::memory_order_release); }

}  // namespace vg::platform
