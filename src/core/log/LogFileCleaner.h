#pragma once
// Deletes old log files of the log folder: files whose name date lies more than `expireDays`
// days back, then the oldest while more than `totalAmount` remain (at most 100 deletions per
// clean-up). Only names of 14 digits and ".log" (any case) count; the name, not the file's
// time stamps, gives a file's age. Today is read from engine::CurrentClock().

#include <cstdint>
#include <string>
#include <string_view>

namespace vg::core {

class LogFileCleaner {
 public:
  static constexpr int kMaxDeleteAttempts = 100;

  static bool IsValidLogFileName(std::string_view name);
  static void CleanOldLogs(const std::string& folder, std::int32_t totalAmount, std::int32_t expireDays);
};

}  // namespace vg::core
