#pragma once
// Reads one log file and turns it into an upload body: Base64(gzip(bytes)). A file that another
// process holds locked is tried three times, after waits of 100 and 200 ms. Everything that goes
// wrong is logged, and gives no body. Runs on the uploader's reader thread.

#include <functional>
#include <optional>
#include <string>

#include "engine/storage/FileUtil.h"

namespace vg::core {

class LogFileEncoder {
 public:
  static constexpr int kAttempts = 3;
  static constexpr int kRetryDelayMs = 100;
  // Larger files are refused (the log system caps a file at 50 MiB).
  static constexpr std::size_t kMaxFileBytes = 64u << 20;

  using ReadFunction = std::function<engine::ReadFileResult(const std::string& path)>;
  using SleepFunction = std::function<void(int milliseconds)>;

  // Defaults: FileUtil::ReadWholeFile with kMaxFileBytes, and a plain sleep.
  explicit LogFileEncoder(SleepFunction sleep = {}, ReadFunction read = {});

  // The body to post, or nullopt when the file gives nothing to send.
  std::optional<std::string> ReadAndEncode(const std::string& path) const;

  // Whether a failed read means another process holds the file.
  static bool IsLocked(const engine::ReadFileResult& result);

 private:
  SleepFunction m_Sleep;
  ReadFunction m_Read;
};

}  // namespace vg::core
