#pragma once
// The program's one logger. A line is formatted only when its level passes the console or the file
// threshold; a line equal to the previous one is dropped; what is left goes to the listeners
// (Info and above), the engine's console logger and the pluggable file writer.
//
//   GLog::Info("[Boot] started");
//   GLog::WarningFormat("[Net] retry {0} of {1}", attempt, limit);
//   GLog::ErrorFormat(context, "[Ui] missing {0}", name);
//
// Below both thresholds a call costs two comparisons: the argument views are built only after the
// threshold test, and nothing is allocated.

#include <atomic>
#include <span>
#include <string_view>

#include "core/log/LogLevel.h"
#include "core/text/FormatArg.h"
#include "engine/base/Delegate.h"
#include "engine/log/Logger.h"

namespace vg::core {

class GLog {
 public:
  static constexpr std::string_view kDefaultFormat = "{0}";

  // The file writer receives the caller's format and arguments, not the formatted line.
  using WriteFileAction = engine::Event<LogLevel, std::string_view, std::span<const FormatArg>>;
  using LogEmittedEvent = engine::Event<LogLevel, std::string_view>;

  // The core path of every line (also used by callers that already hold an argument span).
  static void LogFormat(LogLevel logLevel, const engine::Object* context, std::string_view format,
                        std::span<const FormatArg> args);

  template <class... Args>
  static void LogFormat(LogLevel logLevel, const engine::Object* context, std::string_view format,
                        const Args&... args) {
    if (!IsLogLevelAllowed(logLevel)) return;
    if constexpr (sizeof...(Args) == 0) {
      LogFormat(logLevel, context, format, std::span<const FormatArg>());
    } else {
      const FormatArg array[] = {FormatArg(args)...};
      LogFormat(logLevel, context, format, std::span<const FormatArg>(array));
    }
  }

  template <class T>
  static void Log(LogLevel logLevel, const T& message, const engine::Object* context = nullptr) {
    LogFormat(logLevel, context, kDefaultFormat, message);
  }

#define VG_GLOG_LEVEL_ENTRY_POINTS(Name, Level)                                                  \
  template <class T>                                                                            \
  static void Name(const T& message, const engine::Object* context = nullptr) {                 \
    LogFormat(Level, context, kDefaultFormat, message);                                        \
  }                                                                                             \
  template <class... Args>                                                                      \
  static void Name##Format(std::string_view format, const Args&... args) {                      \
    LogFormat(Level, nullptr, format, args...);                                                 \
  }                                                                                             \
  template <class... Args>                                                                      \
  static void Name##Format(const engine::Object* context, std::string_view format,              \
                           const Args&... args) {                                               \
    LogFormat(Level, context, format, args...);                                                 \
  }

  VG_GLOG_LEVEL_ENTRY_POINTS(Debug, LogLevel::Debug)
  VG_GLOG_LEVEL_ENTRY_POINTS(Info, LogLevel::Info)
  VG_GLOG_LEVEL_ENTRY_POINTS(Warning, LogLevel::Warning)
  VG_GLOG_LEVEL_ENTRY_POINTS(Error, LogLevel::Error)
  VG_GLOG_LEVEL_ENTRY_POINTS(Fatal, LogLevel::Fatal)
#undef VG_GLOG_LEVEL_ENTRY_POINTS

  // Thresholds and switches (process-wide).
  static void SetConsoleLogLevel(LogLevel level) { s_ConsoleMinLevel.store(level, kOrder); }
  static void SetFileLogLevel(LogLevel level) { s_FileMinLevel.store(level, kOrder); }
  static LogLevel ConsoleMinLevel() { return s_ConsoleMinLevel.load(kOrder); }
  static LogLevel FileMinLevel() { return s_FileMinLevel.load(kOrder); }
  static void SetImmediateWriteLog(bool enable) { s_ImmediateWriteLog.store(enable, kOrder); }
  static bool ImmediateWriteLog() { return s_ImmediateWriteLog.load(kOrder); }
  // Settings of a performance-test run: console off, file from Info.
  static void SetLogPerfomTest();

  static bool IsPrintLog(LogLevel level) { return Value(level) >= Value(ConsoleMinLevel()); }
  static bool IsFileLogAllowed(LogLevel level) { return Value(level) >= Value(FileMinLevel()); }
  static bool IsLogLevelAllowed(LogLevel level) {
    return IsPrintLog(level) || IsFileLogAllowed(level);
  }
  static bool IsLogLevelAllowed(engine::LogType type) { return IsLogLevelAllowed(GetLogLevel(type)); }

  static engine::LogType GetLogType(LogLevel level);
  static LogLevel GetLogLevel(engine::LogType type);

  // The lower of the two thresholds, for the scripts.
  static LogLevel LogLevelToLua();
  // False only when both thresholds are ALL.
  static bool IsEnable();
  // True while GLog is handing a line to the engine's console logger on this thread; the log
  // system's engine handler uses it to pass such lines straight through.
  static bool IsInternalPrinting();

  // Outlets. Both are safe to change from any thread.
  static WriteFileAction& writeFileAction();
  static LogEmittedEvent& OnLogEmitted();

  // Initial settings again: thresholds, switches, writer, listeners and the repeat filter.
  static void ResetForTests();

 private:
  static constexpr std::memory_order kOrder = std::memory_order_relaxed;
  static constexpr int Value(LogLevel level) { return static_cast<int>(level); }

  static inline std::atomic<LogLevel> s_ConsoleMinLevel{LogLevel::ALL};
  static inline std::atomic<LogLevel> s_FileMinLevel{LogLevel::Debug};
  static inline std::atomic<bool> s_ImmediateWriteLog{false};
};

}  // namespace vg::core
