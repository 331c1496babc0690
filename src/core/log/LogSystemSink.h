#pragma once
// The part of the log system that other threads reach: GLog's file writer, the engine's log
// handler and the engine's log-message listener. It is shared (the writer delegate, the engine
// listener and the engine's handler slot each hold it), so a thread that is still inside one of
// these calls keeps it alive while the log system object itself goes away on the main thread.
//
// What reaches where:
//   GLog line          console by GLog itself (passed straight through here), file by WriteLogFile
//   engine line        repeat filter, then console and file by the converted level
//   engine exception   console and file as Fatal while the thresholds allow Fatal
//   engine event       exceptions and assertions only, as a Fatal "[BriselException] " line

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "core/log/LogLevel.h"
#include "core/text/FormatArg.h"
#include "engine/log/Logger.h"

namespace vg::core {

class LogFileWriter;

class LogSystemSink final : public engine::ILogHandler {
 public:
  static constexpr std::int64_t kDefaultFileSize = 52428800;
  static constexpr std::string_view kBriselExceptionFormat = "[BriselException] {0}\n{1}";

  // `previousHandler` receives the console output; it must outlive the sink.
  explicit LogSystemSink(engine::ILogHandler* previousHandler);
  ~LogSystemSink() override;

  engine::ILogHandler* previousHandler() const { return m_BriselLogHandler; }

  // Starts the writer thread for the file at `path` (nothing if one runs).
  void StartLogThread(const std::string& path);
  // Closes the queue, waits up to 3000 ms for the thread and forgets it.
  void StopLogThread();
  bool HasLogThread() const;

  // GLog's file writer: builds "[level][local time]message" and queues it. Any thread.
  void WriteLogFile(LogLevel logLevel, std::string_view format, std::span<const FormatArg> args);

  void LogFormat(engine::LogType type, const engine::Object* context, std::string_view message) override;
  void LogException(const std::exception& exception, const engine::Object* context) override;
  void OnBriselLogMessageReceived(std::string_view condition, std::string_view stackTrace,
                                  engine::LogType type);

  bool writeLogFile() const { return m_WriteLogFile.load(std::memory_order_relaxed); }
  void SetWriteLogFile(bool value) { m_WriteLogFile.store(value, std::memory_order_relaxed); }
  std::int64_t curFileSize() const { return m_CurFileSize.load(std::memory_order_relaxed); }
  std::int64_t fileSizeLimit() const { return m_FileSize.load(std::memory_order_relaxed); }
  void SetFileSizeLimit(std::int64_t bytes) { m_FileSize.store(bytes, std::memory_order_relaxed); }
  std::string lastHandledException() const;

  // The engine's handler while a log system runs is one process-wide slot that forwards to the
  // attached sink (to the console when none is attached), so no thread ever calls a freed handler.
  static void InstallAsEngineHandler(const std::shared_ptr<LogSystemSink>& sink);
  // Restores `handler` if `sink` is still the attached one.
  static void UninstallEngineHandler(const LogSystemSink* sink, engine::ILogHandler* handler);
  // The engine's current handler, looking through the slot to the handler behind it.
  static engine::ILogHandler* CurrentEngineHandler();

 private:
  engine::ILogHandler* m_BriselLogHandler;
  std::atomic<std::shared_ptr<LogFileWriter>> m_Writer;
  std::atomic<bool> m_WriteLogFile{true};
  std::atomic<std::int64_t> m_CurFileSize{0};
  std::atomic<std::int64_t> m_FileSize{kDefaultFileSize};

  mutable std::mutex m_ExceptionMutex;
  std::string m_LastHandledException;  // guarded by m_ExceptionMutex
};

}  // namespace vg::core
