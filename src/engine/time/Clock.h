#pragma once
// The engine's sources of time. Everything that reads "now" goes through the current Clock, so a
// test can install a FakeClock and step time exactly instead of sleeping.
//
// Two monotonic readings: the game's (MonotonicSeconds: frame timing, routine waits, everything
// the game measures) and real time (RealMonotonicSeconds: network time-outs, since a peer's
// silence lasts real seconds whatever the frames simulate). They differ only in a
// FixedStepClock, whose game time moves by whole steps while real time goes on.

#include <atomic>
#include <cstdint>

namespace vg::engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since an arbitrary origin; never goes back.
  virtual double MonotonicSeconds() const = 0;
  // Monotonic seconds of real time, for network time-outs. The game's reading unless the clock
  // simulates game time (FixedStepClock).
  virtual double RealMonotonicSeconds() const { return MonotonicSeconds(); }
  // Wall clock: microseconds since the Unix epoch, UTC. May jump (the user can set it).
  virtual std::int64_t UnixMicros() const = 0;
  // Offset of local time from UTC, in seconds, at the given Unix time.
  virtual std::int32_t LocalOffsetSeconds(std::int64_t unixSeconds) const = 0;
};

// The real clocks of the machine.
class SystemClock final : public Clock {
 public:
  double MonotonicSeconds() const override;
  std::int64_t UnixMicros() const override;
  std::int32_t LocalOffsetSeconds(std::int64_t unixSeconds) const override;
};

// A clock that moves only when told to.
class FakeClock final : public Clock {
 public:
  // Readable from any thread; stepped by the test's thread.
  double MonotonicSeconds() const override { return m_Monotonic.load(); }
  std::int64_t UnixMicros() const override { return m_UnixMicros.load(); }
  std::int32_t LocalOffsetSeconds(std::int64_t) const override { return m_LocalOffset.load(); }

  // Moves both the monotonic and the wall clock forward.
  void Advance(double seconds) {
    m_Monotonic.store(m_Monotonic.load() + seconds);
    m_UnixMicros.fetch_add(static_cast<std::int64_t>(seconds * 1e6));
  }
  void SetUnixMicros(std::int64_t micros) { m_UnixMicros.store(micros); }
  void SetUnixMillis(std::int64_t millis) { m_UnixMicros.store(millis * 1000); }
  void SetLocalOffsetSeconds(std::int32_t offset) { m_LocalOffset.store(offset); }

 private:
  std::atomic<double> m_Monotonic{0.0};
  std::atomic<std::int64_t> m_UnixMicros{1767225600LL * 1000000LL};  // 2026-01-01 00:00:00 UTC
  std::atomic<std::int32_t> m_LocalOffset{0};
};

// Game time in fixed steps (a run that simulates its frames without sleeping): the game's
// monotonic and wall clocks move only by Advance, starting at the machine's wall time so each run
// still gets its own file names; real time is the machine's, so network time-outs last the
// seconds they say.
class FixedStepClock final : public Clock {
 public:
  FixedStepClock();
  double MonotonicSeconds() const override { return m_Steps.MonotonicSeconds(); }
  double RealMonotonicSeconds() const override { return m_Machine.MonotonicSeconds(); }
  std::int64_t UnixMicros() const override { return m_Steps.UnixMicros(); }
  std::int32_t LocalOffsetSeconds(std::int64_t unixSeconds) const override {
    return m_Steps.LocalOffsetSeconds(unixSeconds);
  }

  // Main thread, between frames.
  void Advance(double seconds) { m_Steps.Advance(seconds); }

 private:
  SystemClock m_Machine;
  FakeClock m_Steps;
};

// The clock the engine reads. Defaults to the SystemClock; SetClock(nullptr) restores it.
// Install a clock before the runtime starts (or from the main thread between frames).
const Clock& CurrentClock();
void SetClock(const Clock* clock);

// Scoped installation of a clock, for tests.
class ScopedClock {
 public:
  explicit ScopedClock(const Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const Clock* m_Previous;
};

}  // namespace vg::engine
