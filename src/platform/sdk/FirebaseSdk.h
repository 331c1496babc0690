#pragma once
// Firebase as the client uses it: the dependency check, Cloud Messaging's registration token
// (requested, and pushed when it is new or refreshed) and Analytics events. Completions and token
// events arrive on a thread of the SDK's own. Without an installed SDK (this build) the dependency
// check completes at once with the status Unavailable, no token ever arrives and events are
// dropped.

#include <functional>
#include <string>

namespace vg::platform {

enum class FirebaseTaskStatus { RanToCompletion, Faulted, Canceled };
enum class FirebaseDependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

const char* ToString(FirebaseTaskStatus status);
const char* ToString(FirebaseDependencyStatus status);

class IFirebaseSdk {
 public:
  using DependencyDone = std::function<void(FirebaseTaskStatus, FirebaseDependencyStatus, const std::string& error)>;
  using TokenDone = std::function<void(FirebaseTaskStatus, const std::string& token, const std::string& error)>;
  using TokenHandler = std::function<void(const std::string& token)>;

  virtual ~IFirebaseSdk() = default;
  virtual void CheckAndFixDependenciesAsync(DependencyDone done) = 0;
  virtual void GetTokenAsync(TokenDone done) = 0;
  // One handler; an empty one unsubscribes.
  virtual void SetTokenReceivedHandler(TokenHandler handler) = 0;
  virtual void LogEvent(const std::string& name) = 0;
};

class FirebaseSdk {
 public:
  static IFirebaseSdk& Current();
  // nullptr restores the built-in absent SDK. The SDK must outlive its installation.
  static void Install(IFirebaseSdk* sdk);
};

}  // namespace vg::platform
