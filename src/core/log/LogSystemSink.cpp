#include "core/log/LogSystemSink.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <typeinfo>

#include "core/log/CompareStringComponentUtil.h"
#include "core/log/GLog.h"
#include "core/log/LogFileWriter.h"
#include "core/log/LogTime.h"
#include "core/text/CompositeFormat.h"

namespace vg::core {
namespace {

constexpr std::chrono::milliseconds kStopWait(3000);

// Our engine raises its message event before calling the handler, so an exception handed to
// LogException has already been written by the event when it arrives. The event notes here, per
// thread, the exception text it wrote, and LogException leaves it out.
thread_local std::string t_ExceptionWrittenByEvent;

// The string the next file line of this thread is built in (one the writer has finished with).
thread_local std::string t_LineBuffer;

class EngineHandlerSlot final : public engine::ILogHandler {
 public:
  static EngineHandlerSlot& Instance() {
    static EngineHandlerSlot slot;
    return slot;
  }

  std::shared_ptr<LogSystemSink> Sink() const { return m_Sink.load(); }
  void Attach(std::shared_ptr<LogSystemSink> sink) { m_Sink.store(std::move(sink)); }
  bool Detach(const LogSystemSink* sink) {
    std::shared_ptr<LogSystemSink> current = m_Sink.load();
    if (current.get() != sink) return false;
    return m_Sink.compare_exchange_strong(current, nullptr);
  }

  void LogFormat(engine::LogType type, const engine::Object* context,
                 std::string_view message) override {
    if (auto sink = m_Sink.load()) {
      sink->LogFormat(type, context, message);
    } else {
      engine::Logger::DefaultHandler().LogFormat(type, context, message);
    }
  }
  void LogException(const std::exception& exception, const engine::Object* context) override {
    if (auto sink = m_Sink.load()) {
      sink->LogException(exception, context);
    } else {
      engine::Logger::DefaultHandler().LogException(exception, context);
    }
  }

 private:
  std::atomic<std::shared_ptr<LogSystemSink>> m_Sink;
};

// "type: message", the text of an exception in the file.
std::string FullText(const std::exception& exception) {
  const char* mangled = typeid(exception).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string text = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  text += ": ";
  text += exception.what();
  return text;
}

constexpr int Value(LogLevel level) { return static_cast<int>(level); }

}  // namespace

LogSystemSink::LogSystemSink(engine::ILogHandler* previousHandler)
    : m_BriselLogHandler(previousHandler) {}

LogSystemSink::~LogSystemSink() { StopLogThread(); }

void LogSystemSink::StartLogThread(const std::string& path) {
  if (m_Writer.load()) return;
  // Failures go straight to the console: through GLog the report would queue another line for
  // the failing file. The reporter may outlive the sink (a writer that did not stop in time).
  engine::ILogHandler* console = m_BriselLogHandler;
  auto writer = std::make_shared<LogFileWriter>(path, [console](std::string_view message) {
    if (console) console->LogFormat(engine::LogType::Error, nullptr, message);
  });
  if (!writer->Start()) return;
  m_Writer.store(std::move(writer));
}

void LogSystemSink::StopLogThread() {
  std::shared_ptr<LogFileWriter> writer = m_Writer.exchange(nullptr);
  if (!writer) return;
  if (!writer->Stop(kStopWait)) GLog::Warning("[LOG] Log writer thread did not stop in time.");
}

bool LogSystemSink::HasLogThread() const { return m_Writer.load() != nullptr; }

void LogSystemSink::WriteLogFile(LogLevel logLevel, std::string_view format,
                                 std::span<const FormatArg> args) {
  const std::int64_t limit = fileSizeLimit();
  if (m_CurFileSize.load(std::memory_order_relaxed) > limit || !writeLogFile()) return;
  std::shared_ptr<LogFileWriter> writer = m_Writer.load();
  if (!writer) return;
  try {
    // Built in a string the writer handed back, so a warm logger allocates nothing per line.
    std::string line = std::move(t_LineBuffer);
    line.clear();
    line.reserve(32 + format.size());
    line += '[';
    line += ToString(logLevel);
    line += "][";
    LogTime::AppendLineTime(line);
    line += ']';
    Format(line, format, args);

    const auto bytes = static_cast<std::int64_t>(line.size());
    std::int64_t used = m_CurFileSize.load(std::memory_order_relaxed);
    do {
      if (used + bytes > limit) {
        t_LineBuffer = std::move(line);
        return;
      }
    } while (!m_CurFileSize.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    writer->Enqueue(LogItem{logLevel, std::move(line)}, &t_LineBuffer);
  } catch (const std::exception&) {
    // A line that cannot be built (out of memory) is dropped; the logger carries on.
  }
}

void LogSystemSink::LogFormat(engine::LogType type, const engine::Object* context,
                              std::string_view message) {
  const LogLevel level = GLog::GetLogLevel(type);
  if (GLog::IsInternalPrinting()) {
    if (m_BriselLogHandler) m_BriselLogHandler->LogFormat(type, context, message);
    return;
  }
  if (CompareStringComponentUtil::CheckSameLogNoGC(message)) return;
  if (GLog::IsPrintLog(level) && m_BriselLogHandler) {
    m_BriselLogHandler->LogFormat(type, context, message);
  }
  if (GLog::IsFileLogAllowed(level)) {
    const FormatArg args[] = {FormatArg(message)};
    WriteLogFile(level, "{0}", args);
  }
}

void LogSystemSink::LogException(const std::exception& exception, const engine::Object* context) {
  const std::string text = FullText(exception);
  if (Value(GLog::ConsoleMinLevel()) <= Value(LogLevel::Fatal) && m_BriselLogHandler) {
    m_BriselLogHandler->LogFormat(engine::LogType::Exception, context, text);
  }
  {
    std::lock_guard lock(m_ExceptionMutex);
    m_LastHandledException = exception.what();
  }
  const bool writtenByEvent = !t_ExceptionWrittenByEvent.empty() &&
                              t_ExceptionWrittenByEvent == std::string_view(exception.what());
  t_ExceptionWrittenByEvent.clear();
  if (writtenByEvent) return;
  if (Value(GLog::FileMinLevel()) <= Value(LogLevel::Fatal)) {
    const FormatArg args[] = {FormatArg(text)};
    WriteLogFile(LogLevel::Fatal, "{0}", args);
  }
}

void LogSystemSink::OnBriselLogMessageReceived(std::string_view condition, std::string_view stackTrace,
                                               engine::LogType type) {
  if (type != engine::LogType::Exception && type != engine::LogType::Assert) return;
  if (type == engine::LogType::Exception) t_ExceptionWrittenByEvent.clear();
  {
    std::lock_guard lock(m_ExceptionMutex);
    if (!m_LastHandledException.empty() &&
        condition.find(m_LastHandledException) != std::string_view::npos) {
      return;
    }
  }
  if (CompareStringComponentUtil::CheckSameLogNoGC(condition)) return;
  if (Value(GLog::FileMinLevel()) > Value(LogLevel::Fatal)) return;
  const FormatArg args[] = {FormatArg(condition), FormatArg(stackTrace)};
  WriteLogFile(LogLevel::Fatal, kBriselExceptionFormat, args);
  if (type == engine::LogType::Exception) t_ExceptionWrittenByEvent.assign(condition);
}

std::string LogSystemSink::lastHandledException() const {
  std::lock_guard lock(m_ExceptionMutex);
  return m_LastHandledException;
}

void LogSystemSink::InstallAsEngineHandler(const std::shared_ptr<LogSystemSink>& sink) {
  EngineHandlerSlot& slot = EngineHandlerSlot::Instance();
  slot.Attach(sink);
  engine::Logger::SetHandler(&slot);
}

void LogSystemSink::UninstallEngineHandler(const LogSystemSink* sink, engine::ILogHandler* handler) {
  EngineHandlerSlot& slot = EngineHandlerSlot::Instance();
  if (!slot.Detach(sink)) return;
  if (&engine::Logger::Handler() == &slot) engine::Logger::SetHandler(handler);
}

engine::ILogHandler* LogSystemSink::CurrentEngineHandler() {
  EngineHandlerSlot& slot = EngineHandlerSlot::Instance();
  engine::ILogHandler* current = &engine::Logger::Handler();
  if (current != &slot) return current;
  auto sink = slot.Sink();
  return sink ? sink->previousHandler() : &engine::Logger::DefaultHandler();
}

}  // namespace vg::core
