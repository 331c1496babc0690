// The logging end of Event::InvokeGuarded.
#include <exception>
#include <string>

#include "engine/base/Delegate.h"
#include "engine/log/Logger.h"

namespace vg::engine {

void ReportHandlerFailure(const char* eventName) noexcept {
  try {
    const std::string what = DescribeException(std::current_exception());
    Debug::LogError(std::string(eventName ? eventName : "event") + " handler error: " + what);
  } catch (...) {
    // Logging itself failed (out of memory); the raise goes on regardless.
  }
}

}  // namespace vg::engine
