#pragma once
// Round-trip times per protocol id with its own time-outs, safe from any thread. Times come
// from the engine clock's monotonic reading, so tests step them with a FakeClock.
//
//   auto tracker = ProtocolPingTracker::Instance();
//   tracker->OnProtocolSent(id);   ...   tracker->OnProtocolReceived(id);
//   once per frame: tracker->Update();
//   tracker->GetRealtimePing();

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vg::net {

class ProtocolPingTracker {
 public:
  static constexpr float DEFAULT_TIMEOUT = 20.0f;
  static constexpr float MIN_TIMEOUT = 1.0f;
  static constexpr float MAX_TIMEOUT = 60.0f;
  static constexpr std::size_t MAX_PROTOCOL_RECORDS = 1000;
  static constexpr float CLEANUP_INTERVAL = 1.0f;

  struct ProtocolRecord {
    std::int64_t protocolId = 0;
    std::int64_t sendTimeTicks = 0;
  };

  // The shared tracker, created on first use (time-out 20 s, logging off). Holding the pointer
  // keeps it valid across a concurrent Destroy.
  static std::shared_ptr<ProtocolPingTracker> Instance();
  // Creates the shared tracker only if none exists.
  static void Initialize(float timeout, bool enableLogging);
  static void Destroy();

  ProtocolPingTracker(float timeout, bool enableLogging);

  // Ids of 0 or less are ignored.
  void OnProtocolSent(std::int64_t protocolId);
  void OnProtocolReceived(std::int64_t protocolId);
  // Drops records older than the time-out, at most once per CLEANUP_INTERVAL.
  void Update();
  // The oldest pending record's age in ms, or the last measured ping when none is pending.
  float GetRealtimePing() const;
  int GetPendingCount() const;
  void Reset();
  float Timeout() const { return _timeout; }

 private:
  static std::int64_t NowTicks();
  static constexpr double _ticksToMilliseconds = 1e-6;  // ticks are nanoseconds

  float _timeout;
  [[maybe_unused]] bool _enableLogging;  // kept for callers that set it; nothing reads it
  std::unordered_map<std::int64_t, ProtocolRecord> _pendingProtocols;
  mutable std::mutex _lock;
  std::int64_t _lastCleanupTicks;
  float _lastCalculatedPing = 0.0f;
  std::vector<std::int64_t> timeoutProtocols;
};

}  // namespace vg::net
