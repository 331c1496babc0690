#pragma once
// Installs an engine log handler that records every message for one test (and keeps the console
// quiet), restoring the previous handler after.

#include <mutex>
#include <string>
#include <vector>

#include "engine/log/Logger.h"

namespace vg::test {

class ScopedLogCapture final : public engine::ILogHandler {
 public:
  struct Line {
    engine::LogType type;
    std::string text;
  };

  ScopedLogCapture() : m_Previous(&engine::Logger::Handler()) { engine::Logger::SetHandler(this); }
  ~ScopedLogCapture() override { engine::Logger::SetHandler(m_Previous); }
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  void LogFormat(engine::LogType type, const engine::Object*, std::string_view message) override {
    std::lock_guard lock(m_Mutex);
    m_Lines.push_back({type, std::string(message)});
  }
  void LogException(const std::exception& exception, const engine::Object*) override {
    std::lock_guard lock(m_Mutex);
    m_Lines.push_back({engine::LogType::Exception, exception.what()});
  }

  std::vector<Line> Lines() const {
    std::lock_guard lock(m_Mutex);
    return m_Lines;
  }
  // Messages of this type that contain `text`.
  int Count(engine::LogType type, std::string_view text = {}) const {
    std::lock_guard lock(m_Mutex);
    int count = 0;
    for (const Line& line : m_Lines) {
      if (line.type == type && line.text.find(text) != std::string::npos) ++count;
    }
    return count;
  }

 private:
  engine::ILogHandler* m_Previous;
  mutable std::mutex m_Mutex;
  std::vector<Line> m_Lines;
};

}  // namespace vg::test
