#pragma once
// The engine's own logger: a replaceable handler (the console printer by default) and an event
// that sees every message. Safe to call from any thread.
//
//   engine::Debug::Log("[Foo] started");          // LogType::Log
//   engine::Debug::LogError("[Foo] failed");      // LogType::Error
//   try { ... } catch (const std::exception& e) { engine::Debug::LogException(e); }

#include <exception>
#include <string>
#include <string_view>

#include "engine/base/Delegate.h"

namespace vg::engine {

class Object;

// Numbered as the platform numbers them.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

std::string_view LogTypeName(LogType type);

// Receives every message of the engine's logger. Implementations must be thread-safe.
class ILogHandler {
 public:
  virtual ~ILogHandler() = default;
  virtual void LogFormat(LogType type, const Object* context, std::string_view message) = 0;
  virtual void LogException(const std::exception& exception, const Object* context) = 0;
};

// Writes each message as one line to standard output; types other than Log are prefixed with
// their name ("Error: ...").
class ConsoleLogHandler final : public ILogHandler {
 public:
  void LogFormat(LogType type, const Object* context, std::string_view message) override;
  void LogException(const std::exception& exception, const Object* context) override;
};

class Logger {
 public:
  // The handler that receives messages; SetHandler(nullptr) restores the console printer.
  static ILogHandler& Handler();
  static void SetHandler(ILogHandler* handler);
  static ILogHandler& DefaultHandler();

  // Messages below are first raised on MessageReceived (condition, stack trace, type), then
  // handed to the handler. A handler exception passes to the caller.
  static void Log(LogType type, std::string_view message, const Object* context = nullptr);
  static void LogException(const std::exception& exception, const Object* context = nullptr);

  // Raised for every message, on the logging thread. Listener exceptions are swallowed.
  static Event<std::string_view, std::string_view, LogType>& MessageReceived();
};

namespace Debug {
inline void Log(std::string_view m, const Object* c = nullptr) { Logger::Log(LogType::Log, m, c); }
inline void LogWarning(std::string_view m, const Object* c = nullptr) {
  Logger::Log(LogType::Warning, m, c);
}
inline void LogError(std::string_view m, const Object* c = nullptr) {
  Logger::Log(LogType::Error, m, c);
}
inline void LogException(const std::exception& e, const Object* c = nullptr) {
  Logger::LogException(e, c);
}
// For use inside a catch block: logs the exception being handled, whatever its type.
void LogCurrentException(const Object* context = nullptr);
}  // namespace Debug

// Text of an exception pointer, for log lines ("unknown exception" for non-std types).
std::string DescribeException(const std::exception_ptr& exception);

}  // namespace vg::engine
