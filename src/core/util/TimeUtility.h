#pragma once
// Current Unix time in several forms and two texts built from time, all read from
// engine::CurrentClock() so tests can fix "now".

#include <cstdint>
#include <string>

namespace vg::core {

class TimeUtility {
 public:
  // Seconds since 1970-01-01 00:00 UTC, with fractions.
  static double Current();
  // Whole seconds since the Unix epoch, UTC.
  static std::int64_t UnixTimeStamp();
  // Milliseconds since the Unix epoch, UTC.
  static std::int64_t CurrentMilliseconds();

  // A duration in seconds as Chinese text, computed in single precision: "2分钟 5秒",
  // "1天 1小时 1分钟 1秒". Seconds are rounded up and never carried into a minute ("60秒").
  static std::string Format(float value);

  // The current UTC time moved by `offset` hours, as "yyyy-MM-dd HH:mm:ss.fff".
  static std::string GetUtcTimeToOffset(int offset);
};

}  // namespace vg::core
