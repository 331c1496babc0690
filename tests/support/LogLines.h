#pragma once
// Counting captured log lines of one type.

#include <string_view>

#include "support/LogCapture.h"

namespace vg::test {

// Lines of `type` whose message contains `text` (every line of the type for empty text).
inline int CountOf(const LogCapture& log, engine::LogType type, std::string_view text) {
  int count = 0;
  for (const std::string& message : log.Messages(type)) {
    if (message.find(text) != std::string::npos) ++count;
  }
  return count;
}

}  // namespace vg::test
