#pragma once
// The "LogWriter" thread: the only writer of one log file, fed by a queue from any thread. It
// takes every queued line at once; lines that may wait (Debug, Warning, Info outside immediate
// mode) are gathered for at most a few milliseconds, so a burst wakes it a few times, not once per
// line. Each line is masked, appended and flushed by the batching rule: Debug, Warning and
// Info lines every MAX_TEMP_CACHE_COUNT lines unless GLog's immediate mode is on, everything
// else at once; the flushes asked for while writing the lines taken together are made once,
// right after the last of them (before the thread waits again). A failing line is reported once through `onError` and the thread goes on; the
// next line reopens the file, which is always appended to, never truncated.
//
//   LogFileWriter writer(path, report);
//   writer.Start();
//   writer.Enqueue({LogLevel::Info, "[Info][...]text"});   // any thread
//   writer.Stop(std::chrono::milliseconds(3000));          // writes what is queued, flushes, closes

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/log/LogLevel.h"

namespace vg::core {

struct LogItem {
  LogLevel Level = LogLevel::Debug;
  std::string Content;  // the finished file line without its line end
};

class LogFileWriter {
 public:
  static constexpr int MAX_TEMP_CACHE_COUNT = 5;
  // Called on the writer thread with a description of a failure; must not log through GLog.
  using ErrorReporter = std::function<void(std::string_view message)>;

  LogFileWriter(std::string path, ErrorReporter onError);
  // Stops with the default wait if still running.
  ~LogFileWriter();
  LogFileWriter(const LogFileWriter&) = delete;
  LogFileWriter& operator=(const LogFileWriter&) = delete;

  // Starts the thread once; false if it could not be started.
  bool Start();
  bool IsRunning() const;
  // False (the line is dropped) when not started or already stopped. With `spare`, a string the
  // writer has finished with (cleared, its capacity kept) is handed back for building the next
  // line, so a warm logger allocates nothing per line and frees nothing across threads.
  bool Enqueue(LogItem item, std::string* spare = nullptr);
  // Refuses new lines, lets the thread write what is queued, and waits for it at most `timeout`.
  // True when the thread ended in time; otherwise it is left to finish on its own.
  bool Stop(std::chrono::milliseconds timeout);

  const std::string& path() const;

 private:
  struct Shared;
  static void Consume(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> m_Shared;
  bool m_Started = false;
  bool m_Stopped = false;
};

}  // namespace vg::core
