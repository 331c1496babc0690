#pragma once
// Log hooks of the TCP client. Its threads log through these; the defaults write to the engine's
// console log at information, warning and error level. Replace them only before any connection
// starts: the hooks are read from the client's threads without a lock.

#include <functional>
#include <string_view>

namespace vg::net {

class Log {
 public:
  using Hook = std::function<void(std::string_view)>;
  static Hook Info;
  static Hook Warning;
  static Hook Error;
};

// The developer option's switch; nothing in the connection reads it.
struct Diagnostics {
  static inline bool s_ShowLog = false;
};

}  // namespace vg::net
