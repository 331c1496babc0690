/*
 * Puts itself in place as the engine's log handler on construction and gives the earlier handler
 * back on destruction, so captures have to end in the reverse order of their start. Both log
 * callbacks append under the mutex, and the queries work on the copy that Lines() takes.
 */
#include "support/LogCapture.h"

namespace vg::test {

LogCapture::LogCapture() : m_Previous(&engine::Logger::Handler()) { engine::Logger::SetHandler(this); }

LogCapture::~LogCapture() {
  // Handing itself back would leave the logger with a destroyed handler, so null is passed in that
  // case.
  engine::Logger::SetHandler(m_Previous == this ? nullptr : m_Previous);
}

void LogCapture::LogFormat(engine::LogType type, const engine::Object*, std::string_view message) {
  std::lock_guard lock(m_Mutex);
  m_Lines.push_back({type, std::string(message)});
}

void LogCapture::LogException(const std::exception& exception, const engine::Object*) {
  std::lock_guard lock(m_Mutex);
  m_Lines.push_back({engine::LogType::Exception, exception.what()});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(m_Mutex);
  return m_Lines;
}

std::vector<std::string> LogCapture::Messages() const {
  std::vector<std::string> out;
  for (const auto& line : Lines()) out.push_back(line.message);
  return out;
}

std::vector<std::string> LogCapture::Messages(engine::LogType type) const {
  std::vector<std::string> out;
  for (const auto& line : Lines()) {
    if (line.type == type) out.push_back(line.message);
  }
  return out;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts lines, not occurrences; empty text matches every line.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& line : Lines()) {
    if (line.message.find(text) != std::string::npos) ++n;
  }
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(m_Mutex);
  m_Lines.clear();
}

}  // namespace vg::test
