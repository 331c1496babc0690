#pragma once
// The road from the libraries below the scripting layer to the scripts' message handlers
// (Lua's Event.dispatch): the scripting layer installs the dispatcher when it registers its
// services; without one a message goes nowhere. Main thread.

#include <functional>
#include <string_view>

namespace vg::engine {
class Object;
}

namespace vg::core {

class ScriptMessenger {
 public:
  // (message, argument or null).
  using Dispatcher = std::function<void(std::string_view, engine::Object*)>;
  // Installs the dispatcher and returns the previous one (empty clears it).
  static Dispatcher SetDispatcher(Dispatcher dispatcher);
  // Sends the message to the scripts; does nothing without a dispatcher. A failing dispatcher
  // is logged, never thrown to the sender.
  static void Dispatch(std::string_view message, engine::Object* argument = nullptr);
};

}  // namespace vg::core
