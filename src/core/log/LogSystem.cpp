/*
 * Connects the logger, the engine's log handler and the crash reporter around one shared sink.
 * Init sets the thresholds and the folder, OnStart builds the sink and registers it with
 * process-wide events, and OnQuit and OnDestroyed take this apart again. The registered handlers
 * hold the sink by shared pointer and not the system, so a callback still running during teardown
 * finds its target alive. Crash forwarding is separate: it needs no sink and follows OnEnabled and
 * OnDisabled.
 */
#include "core/log/LogSystem.h"

#include "core/log/GLog.h"
#include "core/log/LogFileCleaner.h"
#include "core/log/LogStartup.h"
#include "core/log/LogSystemSink.h"
#include "core/log/LogTime.h"
#include "core/log/UploadLocalLogFilesToServer.h"
#include "core/startup/GameManager.h"
#include "core/util/PathUtility.h"
#include "core/util/SensitiveDataMaskerUtil.h"
#include "core/util/StorageUtility.h"
#include "engine/loop/Application.h"
#include "engine/time/WallClock.h"
#include "platform/sdk/BuglyHelper.h"
#include "platform/sdk/CrashlyticsHelper.h"
#include "platform/sdk/SdkHelper.h"

namespace vg::core {
namespace {

constexpr int Value(LogLevel level) { return static_cast<int>(level); }

// Keys of the delegates this system adds to process-wide events, so each can be removed again.
engine::DelegateKey SinkKey(const LogSystemSink* sink, std::uintptr_t which) {
  // The sink's address keeps the handlers of two systems apart, and `which` separates those of one
  // sink: 1 is the file writer, 2 the engine's messages, 3 the quitting event. Removal goes by
  // key, which is why the handlers passed to Remove can have empty bodies.
  return engine::DelegateKey::Custom(reinterpret_cast<std::uintptr_t>(sink), which);
}

GLog::LogEmittedEvent::Handler CrashForwarder() {
  return GLog::LogEmittedEvent::Handler(&LogSystem::ForwardToCrashlytics);
}

}  // namespace

LogSystem::LogSystem() = default;
LogSystem::~LogSystem() = default;

LogLevel LogSystem::ConsoleThreshold(std::int32_t consoleLogLevel, bool performanceTesting) {
  // A performance test overrides the configured level. Otherwise 0 to 4 are taken as they are, and
  // -1 or 7 turn into ALL.
  if (performanceTesting) return LogLevel::ALL;
  return consoleLogLevel >= 0 && consoleLogLevel <= 4 ? static_cast<LogLevel>(consoleLogLevel)
                                                      : LogLevel::ALL;
}

LogLevel LogSystem::FileThreshold(std::int32_t fileLogLevel, bool performanceTesting) {
  if (performanceTesting) return LogLevel::Info;
  // Unlike the console, the file accepts 5 (ALL) as a configured level; 6 or -1 fall back to Info.
  return fileLogLevel >= 0 && fileLogLevel <= 5 ? static_cast<LogLevel>(fileLogLevel)
                                                : LogLevel::Info;
}

CrashlyticsLogBudget& LogSystem::CrashlyticsBudget() {
  // Built on first use, which the language makes thread-safe; every forwarding thread draws on
  // this one budget.
  static CrashlyticsLogBudget budget;
  return budget;
}

void LogSystem::Init(const LogStartup& startup) {
  // Without a root, the defaults of GameConfig decide the thresholds.
  GameConfig config;
  if (GameManager* root = GameManager::Instance()) config = root->gameConfig();
  GLog::SetConsoleLogLevel(ConsoleThreshold(config.consoleLogLevel, config.isPerformanceTesting));
  GLog::SetFileLogLevel(FileThreshold(config.fileLogLevel, config.isPerformanceTesting));
  m_WriteLogFile = true;
  m_LogFilePath = PathUtility::GetPersistentDataPath(startup.m_LogFilePath);
  m_TotalAmount = startup.m_TotalAmount;
  m_ExpireDays = startup.m_ExpireDays;
  // The uploader gets the resolved folder, the same one OnStart puts the new file in.
  UploadLocalLogFilesToServer::Instance().logFilePath = m_LogFilePath;
}

void LogSystem::OnEnabled() {
  platform::CrashlyticsHelper::SetEnabled(true);
  // Removing first keeps a single registration when the system is enabled again, so no line is
  // forwarded twice.
  GLog::OnLogEmitted().Remove(CrashForwarder());
  GLog::OnLogEmitted().Add(CrashForwarder());
}

void LogSystem::OnStart() {
  // Must be read before the sink is installed below: this is the handler OnDestroyed puts back.
  m_BriselLogHandler = LogSystemSink::CurrentEngineHandler();
  m_Sink = std::make_shared<LogSystemSink>(m_BriselLogHandler);
  m_Sink->SetWriteLogFile(m_WriteLogFile);
  m_Sink->SetFileSizeLimit(FILE_SIZE);

  // The name is fixed before the writer starts, so a line from another thread cannot reach a
  // writer without a file.
  const std::string fileName = LogTime::FileStamp() + ".log";
  m_CurrentLogPath = PathUtility::Combine({m_LogFilePath, fileName});

  // With too little storage only the file part is left out; the sink still becomes the engine's
  // handler. The thread starts before the writer is attached, so the first line GLog hands over
  // does not arrive ahead of it.
  if (StorageUtility::HasEnoughStorageSpace(static_cast<float>(m_need_device_space))) {
    StartLogThread();
    AttachWriter();
  }

  LogSystemSink::InstallAsEngineHandler(m_Sink);
  std::shared_ptr<LogSystemSink> sink = m_Sink;
  engine::Logger::MessageReceived().Add(
      engine::Event<std::string_view, std::string_view, engine::LogType>::Handler::WithKey(
          [sink](std::string_view condition, std::string_view stack, engine::LogType type) {
            sink->OnBriselLogMessageReceived(condition, stack, type);
          },
          SinkKey(sink.get(), 2)));
  m_ListeningToEngine = true;

  // From here on LogFileWriter treats each line as urgent and flushes after every batch it takes,
  // instead of letting Debug, Warning and Info lines wait for a fifth one.
  GLog::SetImmediateWriteLog(true);

  platform::BuglyHelper::SetBuglyCrashUplodLogUrl(m_LogFilePath, fileName);
  platform::CrashlyticsHelper::SetCustomKey("log_file_name", fileName);
  platform::CrashlyticsHelper::SetCustomKey("log_file_path", m_LogFilePath);

  CleanOldLogs();
}

void LogSystem::OnQuit() {
  SystemBase::OnQuit();
  // When the system quits while the application goes on, or OnStart never ran, there is no later
  // event to wait for, so the writer stops here.
  if (!engine::Application::isQuitting() || !m_Sink) {
    StopLogThread();
    return;
  }
  // The root's systems quit first and the log system is the first of them: the scripts' exit
  // message, the memory monitor and the other quit hooks still log. The file is completed and
  // closed once the last quit hook (the application's quitting event) has run.
  std::shared_ptr<LogSystemSink> sink = m_Sink;
  // Key 3 is removed before it is added, so a repeated OnQuit leaves one pending stop.
  engine::Application::quitting().Remove(engine::Event<>::Handler::WithKey([] {}, SinkKey(sink.get(), 3)));
  engine::Application::quitting().Add(
      engine::Event<>::Handler::WithKey([sink] { sink->StopLogThread(); }, SinkKey(sink.get(), 3)));
}

void LogSystem::OnDisabled() {
  GLog::OnLogEmitted().Remove(CrashForwarder());
  platform::CrashlyticsHelper::SetEnabled(false);
}

void LogSystem::OnDestroyed() {
  // No sink means OnStart never ran, so nothing was registered or started.
  if (!m_Sink) return;
  if (m_ListeningToEngine) {
    engine::Logger::MessageReceived().Remove(
        engine::Event<std::string_view, std::string_view, engine::LogType>::Handler::WithKey(
            [](std::string_view, std::string_view, engine::LogType) {}, SinkKey(m_Sink.get(), 2)));
    m_ListeningToEngine = false;
  }
  // The stop that OnQuit may have put off is cancelled, because StopLogThread runs directly below.
  // The engine's handler is restored before that, so engine lines stop coming through the sink
  // before its thread ends.
  engine::Application::quitting().Remove(engine::Event<>::Handler::WithKey([] {}, SinkKey(m_Sink.get(), 3)));
  LogSystemSink::UninstallEngineHandler(m_Sink.get(), m_BriselLogHandler);
  StopLogThread();
  DetachWriter();
}

void LogSystem::AttachWriter() {
  std::shared_ptr<LogSystemSink> sink = m_Sink;
  GLog::writeFileAction().Add(GLog::WriteFileAction::Handler::WithKey(
      [sink](LogLevel level, std::string_view format, std::span<const FormatArg> args) {
        sink->WriteLogFile(level, format, args);
      },
      SinkKey(sink.get(), 1)));
  m_WriterAttached = true;
}

void LogSystem::DetachWriter() {
  // The writer is unattached if storage was short at OnStart, or if this has already run.
  if (!m_WriterAttached) return;
  GLog::writeFileAction().Remove(GLog::WriteFileAction::Handler::WithKey(
      [](LogLevel, std::string_view, std::span<const FormatArg>) {}, SinkKey(m_Sink.get(), 1)));
  m_WriterAttached = false;
}

void LogSystem::StartLogThread() {
  if (m_Sink) m_Sink->StartLogThread(m_CurrentLogPath);
}

void LogSystem::StopLogThread() {
  if (m_Sink) m_Sink->StopLogThread();
}

bool LogSystem::HasLogThread() const { return m_Sink && m_Sink->HasLogThread(); }

void LogSystem::CleanOldLogs() { LogFileCleaner::CleanOldLogs(m_LogFilePath, m_TotalAmount, m_ExpireDays); }

bool LogSystem::writeLogFile() const { return m_Sink ? m_Sink->writeLogFile() : m_WriteLogFile; }

void LogSystem::SetWriteLogFile(bool value) {
  // The member is kept up to date as well, since OnStart copies it into the new sink; a value set
  // between Init and OnStart is therefore not lost.
  m_WriteLogFile = value;
  if (m_Sink) m_Sink->SetWriteLogFile(value);
}

std::int64_t LogSystem::curFileSize() const { return m_Sink ? m_Sink->curFileSize() : 0; }

void LogSystem::LogFormat(engine::LogType type, const engine::Object* context, std::string_view message) {
  if (m_Sink) {
    m_Sink->LogFormat(type, context, message);
  } else {
    engine::Logger::DefaultHandler().LogFormat(type, context, message);
  }
}

void LogSystem::LogException(const std::exception& exception, const engine::Object* context) {
  if (m_Sink) {
    m_Sink->LogException(exception, context);
  } else {
    engine::Logger::DefaultHandler().LogException(exception, context);
  }
}

void LogSystem::OnBriselLogMessageReceived(std::string_view condition, std::string_view stackTrace,
                                           engine::LogType type) {
  if (m_Sink) m_Sink->OnBriselLogMessageReceived(condition, stackTrace, type);
}

void LogSystem::WriteLogFile(LogLevel logLevel, std::string_view format, std::span<const FormatArg> args) {
  if (m_Sink) m_Sink->WriteLogFile(logLevel, format, args);
}

void LogSystem::ForwardToCrashlytics(LogLevel level, std::string_view message) {
  // Debug (0) and Warning (1) end here, while Info (2) and above go on, ALL included. The cheap
  // tests come before masking, which has to go through the whole text.
  if (Value(level) < Value(kCrashlyticsMinLevel) || message.empty()) return;
  if (!platform::SdkHelper::isAvailable()) return;
  try {
    // Masked like a file line: nothing sensitive leaves the device through the crash reporter.
    thread_local std::string masked;
    masked.clear();
    SensitiveDataMaskerUtil::MaskSensitiveInformation(message, masked);
    if (!masked.empty()) masked.pop_back();  // the line feed
    std::size_t units = 0;
    // Masking comes before cutting, so the cut cannot split a sensitive value and hide it from the
    // masker. `units` receives the length of the cut text, so the budget is charged for what would
    // be sent, not for the full line.
    const std::string_view cut = CrashlyticsLogBudget::CutToTextUnits(
        masked, static_cast<std::size_t>(kCrashlyticsMaxLogLength), units);
    // A line the budget refuses is dropped whole; it is neither shortened further nor kept for
    // later.
    if (!CrashlyticsBudget().TryConsume(engine::WallClock::UnixMillis(),
                                        static_cast<std::int64_t>(units))) {
      return;
    }
    platform::CrashlyticsHelper::Log(cut);
  } catch (...) {
    // Forwarding never throws into the logger.
  }
}

}  // namespace vg::core
