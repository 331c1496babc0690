#pragma once
// One transfer budget shared by every patch download of the process. Each chunk reserves its
// transmission time (bytes / rate) on a single timeline after the reservations already made; its
// reader waits until its reservation begins. Idle time is not saved up: after a pause the first
// chunk passes at once. A rate of 0 or less means no limit.
//
//   limiter.WaitAsync(bytesJustRead, token);   // on the worker, after each chunk
//
// Time is UTC in 100-nanosecond ticks read from the engine clock, so tests step it; waits are
// polled against the same clock. Any thread.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/threading/CancellationToken.h"

namespace vg::startup {

class DownloadSpeedLimiter {
 public:
  explicit DownloadSpeedLimiter(int bytesPerSecond) : m_BytesPerSecond(bytesPerSecond) {}

  // Blocks until the reservation of `bytes` begins. Throws TaskCanceledFailure when the token
  // is cancelled during the wait.
  void WaitAsync(int bytes, const engine::CancellationToken& token);
  // Reserves `bytes` at `nowTicks` and returns the ticks to wait (0 or more); no limit gives 0.
  std::int64_t Reserve(int bytes, std::int64_t nowTicks);

  // A rate of 0 or less also clears the timeline; a positive one keeps it.
  void SetBytesPerSecond(int rate);
  int BytesPerSecond() const { return m_BytesPerSecond.load(); }
  std::int64_t NextAvailableTicks() const;

  static std::int64_t NowTicks();

 private:
  mutable std::mutex m_Lock;
  std::atomic<int> m_BytesPerSecond;
  std::int64_t m_NextAvailableTicks = 0;  // guarded by m_Lock
};

}  // namespace vg::startup
