#pragma once
// One transfer budget shared by every patch download of the process. Each chunk reserves its
// transmission time (bytes / rate) on a single timeline after the reservations already made; its
// reader waits until its reservation begins. Idle time is not saved up: after a pause the first
// chunk passes at once. A rate of 0 or less means no limit.
//
//   const double wait = limiter.Acquire(bytesJustRead);   // after each chunk, on the worker
//   if (wait > 0) ...   // continue the transfer `wait` seconds later, without holding the worker
//
// Time is monotonic, in 100-nanosecond ticks, read from an injectable source (the engine clock's
// monotonic seconds by default, so tests step it and a wall clock set back or forward changes
// nothing). The limiter never blocks. Any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace vg::startup {

class DownloadSpeedLimiter {
 public:
  // Monotonic seconds since any origin; never goes back.
  using MonotonicSource = std::function<double()>;

  // Without a source the engine clock's monotonic time is read.
  explicit DownloadSpeedLimiter(int bytesPerSecond, MonotonicSource now = {});

  // Reserves `bytes` now and returns the seconds until the reservation begins (0 or more).
  double Acquire(int bytes);
  // Reserves `bytes` at `nowTicks` and returns the ticks to wait (0 or more); no limit gives 0.
  std::int64_t Reserve(int bytes, std::int64_t nowTicks);

  // A rate of 0 or less also clears the timeline; a positive one keeps it.
  void SetBytesPerSecond(int rate);
  int BytesPerSecond() const { return m_BytesPerSecond.load(); }
  std::int64_t NextAvailableTicks() const;

  std::int64_t NowTicks() const;

 private:
  const MonotonicSource m_Now;
  mutable std::mutex m_Lock;
  std::atomic<int> m_BytesPerSecond;
  std::int64_t m_NextAvailableTicks = 0;  // guarded by m_Lock
};

}  // namespace vg::startup
