#include "core/log/LogTime.h"

#include <limits>
#include <typeinfo>

#include "engine/time/Clock.h"
#include "engine/time/WallClock.h"

namespace vg::core {
namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

void AppendDigits(std::string& out, int value, int width) {
  char digits[8];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<std::size_t>(width));
}

}  // namespace

std::string LogTime::FileStamp() {
  const engine::DateTime t = engine::WallClock::LocalNow();
  std::string out;
  AppendDigits(out, t.year, 4);
  AppendDigits(out, t.month, 2);
  AppendDigits(out, t.day, 2);
  AppendDigits(out, t.hour, 2);
  AppendDigits(out, t.minute, 2);
  AppendDigits(out, t.second, 2);
  return out;
}

std::string LogTime::DateStampDaysAgo(int days) {
  const engine::DateTime today = engine::WallClock::LocalNow();
  engine::DateTime midnight = today;
  midnight.hour = midnight.minute = midnight.second = midnight.millisecond = 0;
  // Calendar arithmetic on the local date; noon avoids any edge at midnight.
  const std::int64_t noon = engine::WallClock::ToUnixMillis(midnight) + 12LL * 3600000;
  const engine::DateTime then =
      engine::WallClock::FromUnixMillis(noon - static_cast<std::int64_t>(days) * 86400000LL);
  std::string out;
  AppendDigits(out, then.year, 4);
  AppendDigits(out, then.month, 2);
  AppendDigits(out, then.day, 2);
  return out;
}

void LogTime::AppendLineTime(std::string& out) {
  const engine::Clock& clock = engine::CurrentClock();
  const std::int64_t micros = clock.UnixMicros();
  const std::int64_t seconds = FloorDiv(FloorDiv(micros, 1000), 1000);
  // The system's local offset changes at whole seconds at most, so its time zone rules (a locked
  // look-up) are asked once per second, not for every line. Other clocks (the tests' fake clock)
  // may change their offset at any time and are asked every time.
  if (typeid(clock) != typeid(engine::SystemClock)) {
    AppendLineTime(out, micros, clock.LocalOffsetSeconds(seconds));
    return;
  }
  thread_local std::int64_t t_OffsetSecond = std::numeric_limits<std::int64_t>::min();
  thread_local std::int32_t t_Offset = 0;
  if (t_OffsetSecond != seconds) {
    t_Offset = clock.LocalOffsetSeconds(seconds);
    t_OffsetSecond = seconds;
  }
  AppendLineTime(out, micros, t_Offset);
}

void LogTime::AppendLineTime(std::string& out, std::int64_t unixMicros, std::int64_t offsetSeconds) {
  const std::int64_t millis = FloorDiv(unixMicros, 1000);
  const engine::DateTime t = engine::WallClock::FromUnixMillis(millis, offsetSeconds);
  const int tenThousandths =
      t.millisecond * 10 + static_cast<int>((unixMicros - millis * 1000) / 100);
  AppendDigits(out, t.year, 4);
  out.push_back('-');
  AppendDigits(out, t.month, 2);
  out.push_back('-');
  AppendDigits(out, t.day, 2);
  out.push_back(' ');
  AppendDigits(out, t.hour, 2);
  out.push_back(':');
  AppendDigits(out, t.minute, 2);
  out.push_back(':');
  AppendDigits(out, t.second, 2);
  out.push_back(':');
  AppendDigits(out, tenThousandths, 4);
}

}  // namespace vg::core
