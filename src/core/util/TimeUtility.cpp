#include "core/util/TimeUtility.h"

#include <charconv>
#include <cmath>

#include "core/text/CompositeFormat.h"
#include "engine/time/Clock.h"

namespace vg::core {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  std::int64_t quotient = value / divisor;
  if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --quotient;
  return quotient;
}

// A whole float count as plain integer digits; exact for every finite float, so very long
// durations print their real count instead of an overflowed one.
void AppendWholeNumber(std::string& out, float whole) {
  if (whole == 0.0f) whole = 0.0f;  // no "-0"
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(whole),
                                    std::chars_format::fixed, 0);
  out.append(buffer, result.ptr);
}

void AppendDuration(std::string& out, float value) {
  if (value < 60.0f) {
    AppendWholeNumber(out, std::ceil(value));
    out += "秒";
    return;
  }
  const float minutes = std::floor(value / 60.0f);
  if (minutes <= 59.0f) {
    AppendWholeNumber(out, minutes);
    out += "分钟 ";
    AppendDuration(out, std::fmod(value, 60.0f));
    return;
  }
  const float hours = std::floor(minutes / 60.0f);
  if (hours <= 23.0f) {
    AppendWholeNumber(out, hours);
    out += "小时 ";
    AppendDuration(out, std::fmod(value, 3600.0f));
    return;
  }
  AppendWholeNumber(out, std::floor(hours / 24.0f));
  out += "天 ";
  AppendDuration(out, std::fmod(value, 86400.0f));
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = FloorDiv(days, 146097);
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

double TimeUtility::Current() {
  return static_cast<double>(engine::CurrentClock().UnixMicros()) / 1e6;
}

std::int64_t TimeUtility::UnixTimeStamp() {
  return FloorDiv(engine::CurrentClock().UnixMicros(), kMicrosPerSecond);
}

std::int64_t TimeUtility::CurrentMilliseconds() {
  return FloorDiv(engine::CurrentClock().UnixMicros(), 1000);
}

std::string TimeUtility::Format(float value) {
  // Not-a-number and infinities have no duration; without this they would recurse forever.
  if (!std::isfinite(value)) value = 0.0f;
  std::string text;
  AppendDuration(text, value);
  return text;
}

std::string TimeUtility::GetUtcTimeToOffset(int offset) {
  const std::int64_t micros =
      engine::CurrentClock().UnixMicros() + static_cast<std::int64_t>(offset) * 3600 * kMicrosPerSecond;
  const std::int64_t millis = FloorDiv(micros, 1000);
  const std::int64_t seconds = FloorDiv(millis, 1000);
  const std::int64_t days = FloorDiv(seconds, 86400);
  const std::int64_t secondOfDay = seconds - days * 86400;
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, year, month, day);
  return FormatText("{0:D4}-{1:D2}-{2:D2} {3:D2}:{4:D2}:{5:D2}.{6:D3}", year, month, day,
                    static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                    static_cast<int>(secondOfDay % 60), static_cast<int>(millis - seconds * 1000));
}

}  // namespace vg::core
