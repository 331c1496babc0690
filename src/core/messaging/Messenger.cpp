#include "core/messaging/Messenger.h"

#include <algorithm>

#include "engine/log/Logger.h"

namespace vg::core {

struct Messenger::State {
  // Ordinal, case-sensitive names; std::less<> finds a name without building a string.
  std::map<std::string, Chain, std::less<>> s_EventTable;
  std::vector<std::string> s_PermanentMessages;  // duplicates are harmless
  std::vector<std::string> s_MessagesToRemove;   // scratch of Cleanup
};

Messenger::State& Messenger::GetState() {
  static State state;
  return state;
}

Messenger::Chain& Messenger::CheckAdding(std::string_view eventType, const Signature& signature) {
  auto& table = GetState().s_EventTable;
  auto it = table.find(eventType);
  if (it == table.end()) it = table.emplace(std::string(eventType), Chain{}).first;
  const Chain& chain = it->second;
  if (chain.listeners && chain.signature.type != signature.type) {
    throw ListenerException("Attempting to add listener with inconsistent signature for event type " +
                            std::string(eventType) + ". Current listeners have type " +
                            std::string(chain.signature.name) +
                            " and listener being added has type " + std::string(signature.name) +
                            ".");
  }
  return it->second;
}

Messenger::Chain& Messenger::CheckRemoving(std::string_view eventType, const Signature& signature) {
  auto& table = GetState().s_EventTable;
  auto it = table.find(eventType);
  if (it == table.end()) {
    throw ListenerException("Attempting to remove listener for type " + std::string(eventType) +
                            " but Messenger doesn't know about this event type.");
  }
  const Chain& chain = it->second;
  if (!chain.listeners) {
    throw ListenerException("Attempting to remove listener with for event type " +
                            std::string(eventType) + " but current listener is null.");
  }
  if (chain.signature.type != signature.type) {
    throw ListenerException(
        "Attempting to remove listener with inconsistent signature for event type " +
        std::string(eventType) + ". Current listeners have type " +
        std::string(chain.signature.name) + " and listener being removed has type " +
        std::string(signature.name) + ".");
  }
  return it->second;
}

const Messenger::Chain* Messenger::FindEntry(std::string_view eventType) {
  auto& table = GetState().s_EventTable;
  auto it = table.find(eventType);
  return it == table.end() ? nullptr : &it->second;
}

void Messenger::EraseEntry(std::string_view eventType) {
  auto& table = GetState().s_EventTable;
  auto it = table.find(eventType);
  if (it != table.end()) table.erase(it);
}

void Messenger::MarkAsPermanent(std::string_view eventType) {
  engine::Debug::Log("[Message] MarkAsPermanent [" + std::string(eventType) + "]");
  GetState().s_PermanentMessages.emplace_back(eventType);
}

void Messenger::Cleanup() {
  engine::Debug::Log("[Message] Cleanup()");
  State& state = GetState();
  state.s_MessagesToRemove.clear();
  for (const auto& [name, chain] : state.s_EventTable) {
    const auto& permanent = state.s_PermanentMessages;
    if (std::find(permanent.begin(), permanent.end(), name) == permanent.end()) {
      state.s_MessagesToRemove.push_back(name);
    }
  }
  for (const auto& name : state.s_MessagesToRemove) EraseEntry(name);
}

void Messenger::ResetForTests() {
  State& state = GetState();
  state.s_EventTable.clear();
  state.s_PermanentMessages.clear();
  state.s_MessagesToRemove.clear();
}

}  // namespace vg::core
