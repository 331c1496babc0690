#pragma once
// The device's push registration token for the scripts: a request is answered at once when the
// token of this run is known, else when it arrives. Main thread.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/singleton/Singleton.h"

namespace vg::sdk {

class PushMessagingManager : public core::Singleton<PushMessagingManager> {
 public:
  using TokenCallback = std::function<void(const std::string&)>;

  static void GetTokenAsync(TokenCallback callback);
  // Delivers the token: it becomes the run's token and every waiting request is answered, in
  // request order, outside the list's lock (so a callback may ask again), each guarded.
  static void InvokeToken(const std::string& token);

  static bool IsTokenInitialized();
  static std::size_t WaitingCount();
  static void ResetForTests();

  void Clear() override {}

 private:
  friend class core::Singleton<PushMessagingManager>;
  PushMessagingManager() = default;
};

}  // namespace vg::sdk
