#pragma once
// The log system's start-up asset and the log system. This build sets the logger's thresholds
// from the root's configuration; the log files are written by the full log system.

#include <cstdint>
#include <string>

#include "core/log/LogLevel.h"
#include "core/startup/SystemStartup.h"

namespace vg::core {

class LogStartup;

class LogSystem : public SystemBase {
 public:
  // Reads the thresholds from the root's configuration and the folder settings from the asset.
  void Init(const LogStartup& startup);

  bool writeLogFile() const { return m_WriteLogFile; }
  void SetWriteLogFile(bool value) { m_WriteLogFile = value; }
  const std::string& logFilePath() const { return m_LogFilePath; }
  std::int32_t totalAmount() const { return m_TotalAmount; }
  std::int32_t expireDays() const { return m_ExpireDays; }

  // The thresholds of a configuration: console off and file Info unless configured in range;
  // a performance-test run silences the console and logs Info and above to the file.
  static LogLevel ConsoleThreshold(std::int32_t consoleLogLevel, bool performanceTesting);
  static LogLevel FileThreshold(std::int32_t fileLogLevel, bool performanceTesting);

 private:
  bool m_WriteLogFile = false;
  std::string m_LogFilePath;
  std::int32_t m_TotalAmount = 100;
  std::int32_t m_ExpireDays = 7;
};

class LogStartup : public SystemStartup {
 public:
  bool m_LogEnabled = true;
  LogLevel m_LogLevel = LogLevel::Error;
  bool m_WriteLogFile = true;
  std::string m_LogFilePath = "Log";
  std::int32_t m_TotalAmount = 100;
  std::int32_t m_ExpireDays = 7;

  bool logEnabled() const { return m_LogEnabled; }
  LogLevel logLevel() const { return m_LogLevel; }
  bool writeLogFile() const { return m_WriteLogFile; }
  const std::string& logFilePath() const { return m_LogFilePath; }
  std::int32_t totalAmount() const { return m_TotalAmount; }
  std::int32_t expireDays() const { return m_ExpireDays; }

  engine::Ref<SystemBase> CreateSystem(GameManager& manager) override;
};

}  // namespace vg::core
