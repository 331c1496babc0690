/*
 * Carries a line from the threshold test through formatting and the repeat filter to the outlets.
 * Per-thread state lets an outlet log again while an outer line is still being delivered: a depth
 * counter picks the text buffer, and a flag marks lines on their way to the console.
 */
#include "core/log/GLog.h"

#include <string>

#include "core/log/CompareStringComponentUtil.h"
#include "core/text/CompositeFormat.h"

namespace vg::core {
namespace {

thread_local bool s_InternalPrinting = false;

// Each thread formats into one reused buffer; a line logged from inside a listener or the console
// handler (nested) gets its own string so the outer line stays intact.
thread_local std::string t_LineBuffer;
thread_local int t_LineDepth = 0;

class LineText {
 public:
  // The post-increment gives the outermost line depth 0 and so the shared buffer; a nested line
  // sees 1 or more and uses m_Own.
  LineText() : m_Reused(t_LineDepth++ == 0) {
    if (m_Reused) t_LineBuffer.clear();
  }
  ~LineText() { --t_LineDepth; }
  LineText(const LineText&) = delete;
  LineText& operator=(const LineText&) = delete;
  std::string& Text() { return m_Reused ? t_LineBuffer : m_Own; }

 private:
  bool m_Reused;
  std::string m_Own;
};

// Restores the earlier value instead of false, so a nested console line does not clear the flag
// for the outer one.
class InternalPrintingScope {
 public:
  InternalPrintingScope() : m_Previous(s_InternalPrinting) { s_InternalPrinting = true; }
  ~InternalPrintingScope() { s_InternalPrinting = m_Previous; }
  InternalPrintingScope(const InternalPrintingScope&) = delete;
  InternalPrintingScope& operator=(const InternalPrintingScope&) = delete;

 private:
  bool m_Previous;
};

void RaiseLogEmitted(LogLevel level, std::string_view text) {
  // Each listener is guarded on its own so a failing one does not mute the others.
  GLog::OnLogEmitted().ForEachHandler([&](const auto& listener) {
    try {
      listener(level, text);
    } catch (...) {
    }
  });
}

}  // namespace

void GLog::LogFormat(LogLevel logLevel, const engine::Object* context, std::string_view format,
                     std::span<const FormatArg> args) {
  if (!IsLogLevelAllowed(logLevel)) return;
  LineText line;
  std::string& text = line.Text();
  Format(text, format, args);
  // Only the text is compared, so the same text at another level is dropped too. The filter's lock
  // is already released here, which lets the listeners below log without deadlocking.
  if (CompareStringComponentUtil::CheckSameLogNoGC(text)) return;

  // Depends on the level alone: an Info line admitted only by the file threshold still reaches the
  // listeners.
  if (Value(logLevel) >= Value(LogLevel::Info)) RaiseLogEmitted(logLevel, text);

  if (IsPrintLog(logLevel)) {
    InternalPrintingScope printing;
    engine::Logger::Log(GetLogType(logLevel), text, context);
  }

  if (IsFileLogAllowed(logLevel)) {
    // The arguments are views that may point into the caller's stack, so a writer that defers its
    // work has to copy what it needs.
    writeFileAction().ForEachHandler([&](const auto& writer) { writer(logLevel, format, args); });
  }
}

void GLog::SetLogPerfomTest() {
  SetConsoleLogLevel(LogLevel::ALL);
  SetFileLogLevel(LogLevel::Info);
}

engine::LogType GLog::GetLogType(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return engine::LogType::Warning;
    case LogLevel::Info: return engine::LogType::Log;
    case LogLevel::Error: return engine::LogType::Error;
    case LogLevel::Fatal: return engine::LogType::Exception;
    default: return engine::LogType::Log;
  }
}

// Not the inverse of GetLogType: Info becomes Log, and Log comes back as Debug.
LogLevel GLog::GetLogLevel(engine::LogType type) {
  switch (type) {
    case engine::LogType::Error: return LogLevel::Error;
    case engine::LogType::Assert: return LogLevel::Error;
    case engine::LogType::Warning: return LogLevel::Warning;
    case engine::LogType::Log: return LogLevel::Debug;
    case engine::LogType::Exception: return LogLevel::Fatal;
  }
  return LogLevel::Info;
}

LogLevel GLog::LogLevelToLua() {
  const LogLevel console = ConsoleMinLevel();
  const LogLevel file = FileMinLevel();
  // Taking the lower value keeps a script-side check from rejecting a line that one of the outlets
  // would accept.
  return Value(console) < Value(file) ? console : file;
}

bool GLog::IsEnable() {
  return !(ConsoleMinLevel() == LogLevel::ALL && FileMinLevel() == LogLevel::ALL);
}

bool GLog::IsInternalPrinting() { return s_InternalPrinting; }

GLog::WriteFileAction& GLog::writeFileAction() {
  static WriteFileAction action;
  return action;
}

GLog::LogEmittedEvent& GLog::OnLogEmitted() {
  static LogEmittedEvent event;
  return event;
}

// The values repeat the initializers in the class, so the two places have to change together.
// Clearing the filter keeps a new test's first line from being dropped as a repeat.
void GLog::ResetForTests() {
  SetConsoleLogLevel(LogLevel::ALL);
  SetFileLogLevel(LogLevel::Debug);
  SetImmediateWriteLog(false);
  writeFileAction().Clear();
  OnLogEmitted().Clear();
  CompareStringComponentUtil::ResetForTests();
}

}  // namespace vg::core
