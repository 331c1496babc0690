#pragma once
// Records what reaches the engine's logger while it lives (and restores the previous handler).

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Logger.h"

namespace vg::test {

struct LogLine {
  engine::LogType type;
  std::string message;
};

class LogCapture final : public engine::ILogHandler {
 public:
  LogCapture();
  ~LogCapture() override;

  void LogFormat(engine::LogType type, const engine::Object* context,
                 std::string_view message) override;
  void LogException(const std::exception& exception, const engine::Object* context) override;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Messages() const;
  // Messages of the given type only.
  std::vector<std::string> Messages(engine::LogType type) const;
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex m_Mutex;
  std::vector<LogLine> m_Lines;
  engine::ILogHandler* m_Previous;
};

}  // namespace vg::test
