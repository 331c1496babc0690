#pragma once
// What a log line may say about a device identifier: whether there is one. The identifiers
// themselves (Android id, attribution id, the analytics SDK's device id, ...) never reach a log
// line at any level, since Debug lines go into the log files that are uploaded.

#include <string_view>

namespace vg::core {

inline std::string_view IdentifierPresence(std::string_view identifier) {
  return identifier.empty() ? "none" : "set";
}

}  // namespace vg::core
