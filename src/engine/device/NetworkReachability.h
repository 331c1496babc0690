#pragma once
// How the device reaches the internet, as the platform reports it. Our build has no network
// monitor: the value is set by the platform layer (or a test) and read from any thread.

namespace vg::engine {

enum class NetworkReachability : int {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,  // Wi-Fi or cable
};

NetworkReachability InternetReachability();
void SetInternetReachability(NetworkReachability reachability);

// Sets the reachability for a scope and puts the earlier value back, for tests.
class ScopedReachability {
 public:
  explicit ScopedReachability(NetworkReachability reachability) : m_Previous(InternetReachability()) {
    SetInternetReachability(reachability);
  }
  ~ScopedReachability() { SetInternetReachability(m_Previous); }
  ScopedReachability(const ScopedReachability&) = delete;
  ScopedReachability& operator=(const ScopedReachability&) = delete;

 private:
  NetworkReachability m_Previous;
};

}  // namespace vg::engine
