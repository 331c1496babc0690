#pragma once
// The log system: sets the logger's thresholds from the root's configuration, writes one log
// file per run in the "Log" folder of persistent data on the "LogWriter" thread, becomes the
// engine's log handler so engine lines reach the same file, deletes old log files and forwards
// Info, Error and Fatal lines (masked) to the crash reporter under a character budget.
//
// Calling sequence (main thread, driven by the start-up framework):
//   LogStartup::CreateSystem   Object::Create -> OnEnabled (crash-report forwarding on), Init
//   OnStart                    file logging (with 50 MB free), engine handler, clean-up
//   OnQuit                     stops the writer: queued lines are written, the file is closed
//   OnDisabled, OnDestroyed    forwarding off, engine handler restored, writer unplugged

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/log/CrashlyticsLogBudget.h"
#include "core/log/LogLevel.h"
#include "core/startup/SystemBase.h"
#include "core/text/FormatArg.h"
#include "engine/log/Logger.h"

namespace vg::core {

class LogStartup;
class LogSystemSink;

class LogSystem : public SystemBase, public engine::ILogHandler {
 public:
  static constexpr std::string_view kFileNameFormat = "yyyyMMddHHmmss";
  static constexpr std::string_view kDefaultFormat = "{0}";
  static constexpr std::string_view kLogFormat = "[{0}][{1}]{2}";
  static constexpr LogLevel kCrashlyticsMinLevel = LogLevel::Info;
  static constexpr std::int32_t kCrashlyticsMaxLogLength = CrashlyticsLogBudget::kMaxLogLength;
  static constexpr std::int32_t kCrashlyticsBudgetCharsPerMinute =
      CrashlyticsLogBudget::kBudgetCharsPerMinute;
  static constexpr std::int32_t kCrashlyticsBudgetWindowMs = CrashlyticsLogBudget::kBudgetWindowMs;

  LogSystem();
  ~LogSystem() override;

  // Reads the thresholds from the root's configuration and the folder settings from the asset.
  void Init(const LogStartup& startup);

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnStart() override;
  void OnQuit() override;

  // The engine's handler interface; before OnStart these pass straight to the console.
  void LogFormat(engine::LogType type, const engine::Object* context, std::string_view message) override;
  void LogException(const std::exception& exception, const engine::Object* context) override;
  void OnBriselLogMessageReceived(std::string_view condition, std::string_view stackTrace,
                                  engine::LogType type);
  // GLog's file writer; does nothing until the writer thread runs. Any thread.
  void WriteLogFile(LogLevel logLevel, std::string_view format, std::span<const FormatArg> args);
  // Listener of GLog::OnLogEmitted. Any thread; never throws.
  static void ForwardToCrashlytics(LogLevel level, std::string_view message);

  void CleanOldLogs();
  void StartLogThread();
  void StopLogThread();

  bool writeLogFile() const;
  void SetWriteLogFile(bool value);
  const std::string& logFilePath() const { return m_LogFilePath; }
  const std::string& currentLogPath() const { return m_CurrentLogPath; }
  std::int32_t totalAmount() const { return m_TotalAmount; }
  std::int32_t expireDays() const { return m_ExpireDays; }
  std::int64_t curFileSize() const;
  bool HasLogThread() const;

  // The thresholds of a configuration: console off and file Info unless configured in range;
  // a performance-test run silences the console and logs Info and above to the file.
  static LogLevel ConsoleThreshold(std::int32_t consoleLogLevel, bool performanceTesting);
  static LogLevel FileThreshold(std::int32_t fileLogLevel, bool performanceTesting);

  static CrashlyticsLogBudget& CrashlyticsBudget();

  // Most bytes written to one file; read when the file logging starts.
  std::int64_t FILE_SIZE = 52428800;
  // Free storage needed for file logging, in MB.
  std::int32_t m_need_device_space = 50;

 private:
  void AttachWriter();
  void DetachWriter();

  std::shared_ptr<LogSystemSink> m_Sink;
  engine::ILogHandler* m_BriselLogHandler = nullptr;
  bool m_WriterAttached = false;
  bool m_ListeningToEngine = false;
  bool m_WriteLogFile = false;
  std::string m_LogFilePath;
  std::string m_CurrentLogPath;
  std::int32_t m_TotalAmount = 100;
  std::int32_t m_ExpireDays = 7;
};

}  // namespace vg::core
