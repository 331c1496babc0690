#pragma once
// Value records carried on the message bus.

#include <cstdint>
#include <string>

namespace vg::core {

// One analytics record: what the listeners of the bus turn into an analytics event.
struct ThinkingAnalyInfo {
  std::string eventName;
  std::string msg;
  std::string url;
  std::string errorMsg;
  std::string customCode;
  std::int64_t code = 0;
  bool isSuccess = false;
};

}  // namespace vg::core
