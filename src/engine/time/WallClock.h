#pragma once
// Calendar readings of the current Clock's wall time.

#include <cstdint>
#include <string>

namespace vg::engine {

struct DateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

class WallClock {
 public:
  static std::int64_t UnixMillis();
  static std::int64_t UnixSeconds();
  static DateTime UtcNow();
  static DateTime LocalNow();
  // The calendar reading of a Unix time shifted by an offset from UTC (negative times allowed).
  static DateTime FromUnixMillis(std::int64_t unixMillis, std::int64_t offsetSeconds = 0);
  static std::int64_t ToUnixMillis(const DateTime& utc);
};

}  // namespace vg::engine
