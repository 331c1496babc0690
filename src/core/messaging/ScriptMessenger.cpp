#include "core/messaging/ScriptMessenger.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/log/Logger.h"

namespace vg::core {

namespace {
ScriptMessenger::Dispatcher& Slot() {
  static ScriptMessenger::Dispatcher dispatcher;
  return dispatcher;
}
}  // namespace

ScriptMessenger::Dispatcher ScriptMessenger::SetDispatcher(Dispatcher dispatcher) {
  return std::exchange(Slot(), std::move(dispatcher));
}

void ScriptMessenger::Dispatch(std::string_view message, engine::Object* argument) {
  const Dispatcher& dispatcher = Slot();
  if (!dispatcher) return;
  try {
    dispatcher(message, argument);
  } catch (const std::exception& error) {
    engine::Debug::LogError("[ScriptMessenger] " + std::string(message) + " failed: " + error.what());
  }
}

}  // namespace vg::core
