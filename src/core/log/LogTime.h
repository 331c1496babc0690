#pragma once
// The local-time texts of the log files, read from engine::CurrentClock().

#include <cstdint>
#include <string>

namespace vg::core {

class LogTime {
 public:
  // "yyyyMMddHHmmss" of the current local time: the name of this run's file without ".log".
  static std::string FileStamp();
  // "yyyyMMdd" of the local date `days` days before today.
  static std::string DateStampDaysAgo(int days);
  // Appends "yyyy-MM-dd HH:mm:ss:ffff" (ten-thousandths of a second) of the current local time.
  static void AppendLineTime(std::string& out);
  // The same for a given Unix time in microseconds and an offset of local time from UTC.
  static void AppendLineTime(std::string& out, std::int64_t unixMicros, std::int64_t offsetSeconds);
};

}  // namespace vg::core
