/*
 * Gives each log level a fixed text name; a number cast from outside the enum yields "Unknown"
 * instead of failing.
 */
#include "core/log/LogLevel.h"

namespace vg::core {

std::string_view ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "Debug";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Info: return "Info";
    case LogLevel::Error: return "Error";
    case LogLevel::Fatal: return "Fatal";
    case LogLevel::ALL: return "ALL";
  }
  return "Unknown";
}

}  // namespace vg::core
