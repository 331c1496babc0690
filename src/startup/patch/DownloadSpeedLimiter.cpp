#include "startup/patch/DownloadSpeedLimiter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/base/Failure.h"
#include "engine/time/Clock.h"

namespace vg::startup {

std::int64_t DownloadSpeedLimiter::NowTicks() { return engine::CurrentClock().UnixMicros() * 10; }

std::int64_t DownloadSpeedLimiter::Reserve(int bytes, std::int64_t nowTicks) {
  const int rate = m_BytesPerSecond.load();
  if (bytes <= 0 || rate <= 0) return 0;
  std::lock_guard lock(m_Lock);
  const std::int64_t start = std::max(m_NextAvailableTicks, nowTicks);
  m_NextAvailableTicks =
      start + static_cast<std::int64_t>(std::ceil(static_cast<double>(bytes) * 10'000'000.0 / rate));
  return std::max<std::int64_t>(0, start - nowTicks);
}

void DownloadSpeedLimiter::WaitAsync(int bytes, const engine::CancellationToken& token) {
  const std::int64_t wait = Reserve(bytes, NowTicks());
  const auto milliseconds = static_cast<std::int64_t>(std::ceil(static_cast<double>(wait) / 10'000.0));
  if (milliseconds <= 0) return;
  const std::int64_t until = NowTicks() + milliseconds * 10'000;
  // Polled in short slices so a FakeClock stepped by a test and a cancelled token are both seen.
  while (NowTicks() < until) {
    if (token.IsCancellationRequested()) throw engine::TaskCanceledFailure("A task was canceled.", true);
    const std::int64_t left = (until - NowTicks()) / 10;  // microseconds
    std::this_thread::sleep_for(std::chrono::microseconds(std::clamp<std::int64_t>(left, 100, 2000)));
  }
}

void DownloadSpeedLimiter::SetBytesPerSecond(int rate) {
  m_BytesPerSecond.store(rate);
  if (rate <= 0) {
    std::lock_guard lock(m_Lock);
    m_NextAvailableTicks = 0;
  }
}

std::int64_t DownloadSpeedLimiter::NextAvailableTicks() const {
  std::lock_guard lock(m_Lock);
  return m_NextAvailableTicks;
}

}  // namespace vg::startup
