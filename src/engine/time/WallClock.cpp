/*
 * Converts between Unix milliseconds and calendar fields. Current readings take the current
 * Clock's microseconds, floor them, and go through FromUnixMillis, which splits off whole days for
 * the civil-date arithmetic and divides the rest into hours down to milliseconds. ToUnixMillis
 * goes the other way and applies no offset.
 */
#include "engine/time/WallClock.h"

#include "engine/time/Clock.h"

namespace vg::engine {

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day comes last.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // 1 March gives 0 and 29 February gives 337 + 28 = 365.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // Division truncates toward zero, so -1 / 1000 is 0 and has to be lowered to -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
}  // namespace

std::int64_t WallClock::UnixMillis() { return FloorDiv(CurrentClock().UnixMicros(), 1000); }
std::int64_t WallClock::UnixSeconds() { return FloorDiv(CurrentClock().UnixMicros(), 1000000); }

DateTime WallClock::UtcNow() { return FromUnixMillis(UnixMillis()); }

DateTime WallClock::LocalNow() {
  const std::int64_t ms = UnixMillis();
  return FromUnixMillis(ms, CurrentClock().LocalOffsetSeconds(FloorDiv(ms, 1000)));
}

DateTime WallClock::FromUnixMillis(std::int64_t unixMillis, std::int64_t offsetSeconds) {
  const std::int64_t ms = unixMillis + offsetSeconds * 1000;
  // Flooring keeps the rest non-negative: -1 ms becomes day -1 with 86399999 ms left, which reads
  // 1969-12-31 23:59:59.999.
  const std::int64_t days = FloorDiv(ms, 86400000);
  std::int64_t rest = ms - days * 86400000;
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600000);
  rest %= 3600000;
  t.minute = static_cast<int>(rest / 60000);
  rest %= 60000;
  t.second = static_cast<int>(rest / 1000);
  t.millisecond = static_cast<int>(rest % 1000);
  return t;
}

std::int64_t WallClock::ToUnixMillis(const DateTime& t) {
  const std::int64_t days =
      DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
  return ((days * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL + t.millisecond;
}

}  // namespace vg::engine
