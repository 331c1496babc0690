/*
 * Spaces out downloads by booking each chunk's transmission time behind the chunks already booked.
 * Acquire() reads the clock and converts units around Reserve(), which does the booking under the
 * lock.
 */
#include "startup/patch/DownloadSpeedLimiter.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Clock.h"

namespace vg::startup {

namespace {
constexpr double kTicksPerSecond = 10'000'000.0;
}

DownloadSpeedLimiter::DownloadSpeedLimiter(int bytesPerSecond, MonotonicSource now)
    : m_Now(std::move(now)), m_BytesPerSecond(bytesPerSecond) {}

std::int64_t DownloadSpeedLimiter::NowTicks() const {
  const double seconds = m_Now ? m_Now() : engine::CurrentClock().MonotonicSeconds();
  return static_cast<std::int64_t>(seconds * kTicksPerSecond);
}

std::int64_t DownloadSpeedLimiter::Reserve(int bytes, std::int64_t nowTicks) {
  const int rate = m_BytesPerSecond.load();
  if (bytes <= 0 || rate <= 0) return 0;
  std::lock_guard lock(m_Lock);
  // At 1000 bytes per second, 500 bytes at tick 0 wait 0 and book up to tick 5,000,000. Another
  // 500 at tick 1,000,000 start there and wait 4,000,000 ticks, or 0.4 s.
  const std::int64_t start = std::max(m_NextAvailableTicks, nowTicks);
  m_NextAvailableTicks =
      start + static_cast<std::int64_t>(std::ceil(static_cast<double>(bytes) * kTicksPerSecond / rate));
  return std::max<std::int64_t>(0, start - nowTicks);
}

double DownloadSpeedLimiter::Acquire(int bytes) {
  return static_cast<double>(Reserve(bytes, NowTicks())) / kTicksPerSecond;
}

void DownloadSpeedLimiter::SetBytesPerSecond(int rate) {
  m_BytesPerSecond.store(rate);
  if (rate <= 0) {
    std::lock_guard lock(m_Lock);
    // Otherwise a limit set later would still wait for bookings made under the old rate.
    m_NextAvailableTicks = 0;
  }
}

std::int64_t DownloadSpeedLimiter::NextAvailableTicks() const {
  std::lock_guard lock(m_Lock);
  return m_NextAvailableTicks;
}

}  // namespace vg::startup
