#pragma once
// The log system's start-up asset: creates the LogSystem with this asset's folder settings.

#include <cstdint>
#include <string>

#include "core/log/LogLevel.h"
#include "core/log/LogSystem.h"
#include "core/startup/SystemStartup.h"

namespace vg::core {

class LogStartup : public SystemStartup {
 public:
  // Carried by the asset; the log system reads only the folder, the count and the age.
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
