#pragma once
// Installs itself as the engine's log handler for the life of a test and records every message;
// the previous handler comes back on destruction.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log/Logger.h"

namespace vg::testing {

class RecordingLogHandler final : public engine::ILogHandler {
 public:
  struct Entry {
    engine::LogType type;
    std::string message;
    const engine::Object* context;
  };

  RecordingLogHandler() : m_Previous(&engine::Logger::Handler()) { engine::Logger::SetHandler(this); }
  ~RecordingLogHandler() override { engine::Logger::SetHandler(m_Previous); }
  RecordingLogHandler(const RecordingLogHandler&) = delete;
  RecordingLogHandler& operator=(const RecordingLogHandler&) = delete;

  void LogFormat(engine::LogType type, const engine::Object* context,
                 std::string_view message) override {
    {
      std::lock_guard lock(m_Mutex);
      m_Entries.push_back({type, std::string(message), context});
    }
    if (onMessage) onMessage(type, message);
  }
  void LogException(const std::exception& exception, const engine::Object* context) override {
    LogFormat(engine::LogType::Exception, context, exception.what());
  }

  std::vector<Entry> Entries() const {
    std::lock_guard lock(m_Mutex);
    return m_Entries;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const auto& entry : Entries()) messages.push_back(entry.message);
    return messages;
  }

  // Called after recording, on the logging thread; may throw to simulate a failing logger.
  std::function<void(engine::LogType, std::string_view)> onMessage;

 private:
  engine::ILogHandler* m_Previous;
  mutable std::mutex m_Mutex;
  std::vector<Entry> m_Entries;
};

}  // namespace vg::testing
