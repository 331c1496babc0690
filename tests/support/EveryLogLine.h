#pragma once
// Records every log line at every level, through each of the logger's sinks, while it lives: the
// engine logger's listeners (console lines and the engine's own lines), the file writers' outlet
// (the lines of the uploaded log files, formatted here) and the emitted-line listeners. It leaves
// the engine's log handler alone, so a test's LogCapture still sees what it saw. Both
// thresholds are lowered to Debug, so nothing is filtered out before a sink sees it. For checks
// that a text never reaches any log line.

#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/log/GLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/base/Delegate.h"
#include "engine/log/Logger.h"

namespace vg::test {

class EveryLogLine {
 public:
  EveryLogLine()
      : m_FileWriter([this](core::LogLevel, std::string_view format, std::span<const core::FormatArg> args) {
          std::string text;
          core::Format(text, format, args);
          Record(std::move(text));
        }),
        m_Emitted([this](core::LogLevel, std::string_view text) { Record(std::string(text)); }),
        m_Engine([this](std::string_view condition, std::string_view stack, engine::LogType) {
          Record(stack.empty() ? std::string(condition) : std::string(condition) + "\n" + std::string(stack));
        }) {
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    core::GLog::SetFileLogLevel(core::LogLevel::Debug);
    core::GLog::writeFileAction().Add(m_FileWriter);
    core::GLog::OnLogEmitted().Add(m_Emitted);
    engine::Logger::MessageReceived().Add(m_Engine);
  }
  ~EveryLogLine() {
    core::GLog::writeFileAction().Remove(m_FileWriter);
    core::GLog::OnLogEmitted().Remove(m_Emitted);
    engine::Logger::MessageReceived().Remove(m_Engine);
  }
  EveryLogLine(const EveryLogLine&) = delete;
  EveryLogLine& operator=(const EveryLogLine&) = delete;

  // Every line any sink saw.
  std::vector<std::string> Lines() const {
    std::lock_guard lock(m_Mutex);
    return m_Lines;
  }
  // The lines that contain `text`.
  std::vector<std::string> LinesWith(std::string_view text) const {
    std::vector<std::string> found;
    for (std::string& line : Lines()) {
      if (line.find(text) != std::string::npos) found.push_back(std::move(line));
    }
    return found;
  }

 private:
  void Record(std::string line) {
    std::lock_guard lock(m_Mutex);
    m_Lines.push_back(std::move(line));
  }

  mutable std::mutex m_Mutex;
  std::vector<std::string> m_Lines;
  core::GLog::WriteFileAction::Handler m_FileWriter;
  core::GLog::LogEmittedEvent::Handler m_Emitted;
  engine::Event<std::string_view, std::string_view, engine::LogType>::Handler m_Engine;
};

}  // namespace vg::test
