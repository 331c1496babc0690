#include "core/log/LogStartup.h"

#include "core/log/GLog.h"
#include "core/startup/GameManager.h"
#include "core/util/PathUtility.h"

namespace vg::core {

LogLevel LogSystem::ConsoleThreshold(std::int32_t consoleLogLevel, bool performanceTesting) {
  if (performanceTesting) return LogLevel::ALL;
  return consoleLogLevel >= 0 && consoleLogLevel <= 4 ? static_cast<LogLevel>(consoleLogLevel)
                                                      : LogLevel::ALL;
}

LogLevel LogSystem::FileThreshold(std::int32_t fileLogLevel, bool performanceTesting) {
  if (performanceTesting) return LogLevel::Info;
  return fileLogLevel >= 0 && fileLogLevel <= 5 ? static_cast<LogLevel>(fileLogLevel)
                                                : LogLevel::Info;
}

void LogSystem::Init(const LogStartup& startup) {
  GameConfig config;
  if (GameManager* root = GameManager::Instance()) config = root->gameConfig();
  GLog::SetConsoleLogLevel(ConsoleThreshold(config.consoleLogLevel, config.isPerformanceTesting));
  GLog::SetFileLogLevel(FileThreshold(config.fileLogLevel, config.isPerformanceTesting));
  m_WriteLogFile = true;
  m_LogFilePath = PathUtility::GetPersistentDataPath(startup.m_LogFilePath);
  m_TotalAmount = startup.m_TotalAmount;
  m_ExpireDays = startup.m_ExpireDays;
}

engine::Ref<SystemBase> LogStartup::CreateSystem(GameManager&) {
  engine::Ref<LogSystem> system = engine::Object::Create<LogSystem>();
  system->Init(*this);
  return system;
}

}  // namespace vg::core
