#include "core/util/TimeUtility.h"

#include <charconv>
#include <cmath>

#include "core/text/CompositeFormat.h"
#include "engine/time/Clock.h"
#include "engine/time/WallClock.h"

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
  const engine::DateTime t =
      engine::WallClock::FromUnixMillis(engine::WallClock::UnixMillis(), std::int64_t{offset} * 3600);
  return FormatText("{0:D4}-{1:D2}-{2:D2} {3:D2}:{4:D2}:{5:D2}.{6:D3}", t.year, t.month, t.day,
                    t.hour, t.minute, t.second, t.millisecond);
}

}  // namespace vg::core
