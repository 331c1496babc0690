/*
 * Holds one process-wide value in an atomic, so threads can read and set it without a lock; it
 * starts as local area network.
 */
#include "engine/device/NetworkReachability.h"

#include <atomic>

namespace vg::engine {

namespace {
std::atomic<NetworkReachability> g_Reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
}

NetworkReachability InternetReachability() { return g_Reachability.load(); }
void SetInternetReachability(NetworkReachability reachability) { g_Reachability.store(reachability); }

}  // namespace vg::engine
