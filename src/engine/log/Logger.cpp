/*
 * Passes each message to the MessageReceived listeners and then to the current handler, both on
 * the calling thread. The handler sits in an atomic pointer that is never null, so it can be
 * swapped while other threads log. The console handler, used until another is set, writes under
 * one mutex.
 */
#include "engine/log/Logger.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "engine/base/Failure.h"

namespace vg::engine {

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "Log";
}

namespace {
std::mutex& ConsoleMutex() {
  static std::mutex mutex;
  return mutex;
}

void WriteConsoleLine(LogType type, std::string_view message) {
  // Held over prefix, text and newline, so lines from different threads do not mix.
  std::lock_guard lock(ConsoleMutex());
  if (type != LogType::Log) {
    std::string_view name = LogTypeName(type);
    std::fwrite(name.data(), 1, name.size(), stdout);
    std::fwrite(": ", 1, 2, stdout);
  }
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

ConsoleLogHandler s_Console;
std::atomic<ILogHandler*> s_Handler{&s_Console};

void RaiseMessageReceived(std::string_view condition, std::string_view stack, LogType type) {
  try {
    Logger::MessageReceived().Invoke(condition, stack, type);
  } catch (...) {
    // A listener must not break logging.
  }
}
}  // namespace

void ConsoleLogHandler::LogFormat(LogType type, const Object*, std::string_view message) {
  WriteConsoleLine(type, message);
}

void ConsoleLogHandler::LogException(const std::exception& exception, const Object*) {
  WriteConsoleLine(LogType::Exception, exception.what());
}

ILogHandler& Logger::Handler() { return *s_Handler.load(std::memory_order_acquire); }

void Logger::SetHandler(ILogHandler* handler) {
  // The pointer is not owned: a handler must outlive its use here, including calls other threads
  // have already begun. Storing the console for null lets Handler() dereference without a test.
  s_Handler.store(handler ? handler : &s_Console, std::memory_order_release);
}

ILogHandler& Logger::DefaultHandler() { return s_Console; }

Event<std::string_view, std::string_view, LogType>& Logger::MessageReceived() {
  // Built on first use, so code running during static initialization can already subscribe or log.
  static Event<std::string_view, std::string_view, LogType> event;
  return event;
}

void Logger::Log(LogType type, std::string_view message, const Object* context) {
  RaiseMessageReceived(message, {}, type);
  Handler().LogFormat(type, context, message);
}

void Logger::LogException(const std::exception& exception, const Object* context) {
  RaiseMessageReceived(exception.what(), {}, LogType::Exception);
  Handler().LogException(exception, context);
}

std::string DescribeException(const std::exception_ptr& exception) {
  return ExceptionMessage(exception, "", "unknown exception");
}

namespace Debug {
void LogCurrentException(const Object* context) {
  try {
    // Rethrows the exception in flight to recover its type; with none being handled, this ends the
    // process through std::terminate.
    throw;
  } catch (const std::exception& e) {
    Logger::LogException(e, context);
  } catch (...) {
    Logger::LogException(std::runtime_error("unknown exception"), context);
  }
}
}  // namespace Debug

}  // namespace vg::engine
