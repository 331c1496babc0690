#include "core/messaging/Messenger.h"

#include <algorithm>

#include "core/messaging/MessengerType.h"
#include "engine/log/Logger.h"

namespace vg::core {

struct Messenger::State {
  // Ordinal, case-sensitive names; std::less<> finds a name without building a string.
  std::map<std::string, Entry, std::less<>> s_EventTable;
  std::vector<std::string> s_PermanentMessages;  // duplicates are harmless
  std::vector<std::string> s_MessagesToRemove;   // scratch of Cleanup
};

Messenger::State& Messenger::GetState() {
  static State state;
  return state;
}

namespace {
bool SentInSeveralForms(std::string_view eventType) {
  const auto& names = MessengerType::kSeveralFormEvents;
  return std::find(names.begin(), names.end(), eventType) != names.end();
}
}  // namespace

Messenger::Chain& Messenger::CheckAdding(std::string_view eventType, const Signature& signature) {
  auto& table = GetState().s_EventTable;
  auto it = table.find(eventType);
  if (it == table.end()) it = table.emplace(std::string(eventType), Entry{}).first;
  Entry& entry = it->second;
  if (!entry.chain.listeners || entry.chain.signature.type == signature.type) return entry.chain;
  for (Chain& form : entry.otherForms) {
    if (form.signature.type == signature.type) return form;
  }
  if (SentInSeveralForms(eventType)) return entry.otherForms.emplace_back(Chain{signature, nullptr});
  throw ListenerException("Attempting to add listener with inconsistent signature for event type " +
                          std::string(eventType) + ". Current listeners have type " +
                          std::string(entry.chain.signature.name) + " and listener being added has type " +
                          std::string(signature.name) + ".");
}

Messenger::Chain& Messenger::CheckRemoving(std::string_view eventType, const Signature& signature) {
  auto& table = GetState().s_EventTable;
  auto it = table.find(eventType);
  if (it == table.end()) {
    throw ListenerException("Attempting to remove listener for type " + std::string(eventType) +
                            " but Messenger doesn't know about this event type.");
  }
  Entry& entry = it->second;
  if (!entry.chain.listeners) {
    throw ListenerException("Attempting to remove listener with for event type " + std::string(eventType) +
                            " but current listener is null.");
  }
  if (entry.chain.signature.type == signature.type) return entry.chain;
  for (Chain& form : entry.otherForms) {
    if (form.signature.type == signature.type && form.listeners) return form;
  }
  throw ListenerException("Attempting to remove listener with inconsistent signature for event type " +
                          std::string(eventType) + ". Current listeners have type " +
                          std::string(entry.chain.signature.name) + " and listener being removed has type " +
                          std::string(signature.name) + ".");
}

const Messenger::Entry* Messenger::FindEntry(std::string_view eventType) {
  auto& table = GetState().s_EventTable;
  auto it = table.find(eventType);
  return it == table.end() ? nullptr : &it->second;
}

const Messenger::Chain* Messenger::FindOtherForm(const Entry& entry, std::type_index type) {
  for (const Chain& form : entry.otherForms) {
    if (form.signature.type == type) return &form;
  }
  return nullptr;
}

void Messenger::DropChain(std::string_view eventType, const Signature& signature) {
  auto& table = GetState().s_EventTable;
  auto it = table.find(eventType);
  if (it == table.end()) return;
  Entry& entry = it->second;
  if (entry.chain.signature.type == signature.type) {
    if (entry.otherForms.empty()) {
      table.erase(it);
      return;
    }
    // The next form becomes the first.
    entry.chain = std::move(entry.otherForms.front());
    entry.otherForms.erase(entry.otherForms.begin());
    return;
  }
  std::erase_if(entry.otherForms, [&](const Chain& form) { return form.signature.type == signature.type; });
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
  for (const auto& [name, entry] : state.s_EventTable) {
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
