#pragma once
// The build's distribution channel.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vg::sdk {

enum class ChannelType : std::int32_t {
  TQ_Android = 1,
  TQ_Ios = 2,
  Google = 4,
  IPhone = 5,
  TestGoogle = 101,
  TestIPhone = 109,
};

// The enumeration's name; "" for a value that is not defined.
std::string_view ToString(ChannelType type);
// The defined channel of that value, or nullopt.
std::optional<ChannelType> ChannelTypeFromValue(std::int32_t value);

class LoginSysUtility {
 public:
  // The channel of this build, read from the build configuration at every call: 105 and 501
  // are the publisher's Android channel; an id that is not a channel gives TestGoogle.
  static ChannelType ConvertChannelId2ChannelType();
};

}  // namespace vg::sdk
