#pragma once
// The publisher's Android SDK as Java sees it: the class "com.quorlin.plugin.Vantel" with static
// methods called by name (see JavaInterop.h), and the event interface "com.quorlin.plugin.IEvent"
// that the client implements and hands to "setEventHandle". The SDK calls onEvent on a thread
// of its own.

#include <optional>
#include <string>
#include <string_view>

#include "platform/android/JavaInterop.h"

namespace vg::platform {

struct VantelJava {
  static constexpr const char* kClassName = "com.quorlin.plugin.Vantel";
  static constexpr const char* kEventInterface = "com.quorlin.plugin.IEvent";
};

class VantelEventProxy : public JavaProxy {
 public:
  std::string_view InterfaceName() const override { return VantelJava::kEventInterface; }
  // `msg` is nullopt for a Java null.
  virtual void onEvent(int code, const std::optional<std::string>& msg) = 0;
};

}  // namespace vg::platform
