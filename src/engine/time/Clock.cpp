/*
 * Reads the machine's clocks and holds the process-wide pointer to the current clock. The pointer
 * starts at the system clock, and null puts it back. Installed clocks are borrowed, so each must
 * outlive its installation.
 */
#include "engine/time/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace vg::engine {

double SystemClock::MonotonicSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::UnixMicros() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::int32_t SystemClock::LocalOffsetSeconds(std::int64_t unixSeconds) const {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<std::int32_t>(local.tm_gmtoff);
}

FixedStepClock::FixedStepClock() {
  const std::int64_t now = m_Machine.UnixMicros();
  m_Steps.SetUnixMicros(now);
  // Taken once for the starting second, so a daylight-saving change during the run is not
  // followed.
  m_Steps.SetLocalOffsetSeconds(m_Machine.LocalOffsetSeconds(now / 1000000));
}

namespace {
const SystemClock s_SystemClock;
std::atomic<const Clock*> s_Current{&s_SystemClock};
}  // namespace

const Clock& CurrentClock() { return *s_Current.load(std::memory_order_acquire); }

void SetClock(const Clock* clock) {
  s_Current.store(clock ? clock : &s_SystemClock, std::memory_order_release);
}

// The old clock is saved before the new one goes in; nested scopes must end in reverse order.
ScopedClock::ScopedClock(const Clock& clock) : m_Previous(&CurrentClock()) { SetClock(&clock); }
ScopedClock::~ScopedClock() { SetClock(m_Previous); }

}  // namespace vg::engine
