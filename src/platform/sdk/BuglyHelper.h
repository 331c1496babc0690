#pragma once
// The native crash reporter's hook for attaching the log file to crash uploads. This application
// does not upload logs with native crashes, so the call accepts its arguments and does nothing.

#include <string_view>

namespace vg::platform {

class BuglyHelper {
 public:
  static void SetBuglyCrashUplodLogUrl(std::string_view logPath, std::string_view logFileName) {}
};

}  // namespace vg::platform
