#pragma once
// The application's in-process event bus: a static table from event name to one listener chain
// of zero to four typed arguments. A chain's signature is its exact argument type list; a
// broadcast with other argument types reaches nobody and reports nothing.
//
//   Messenger::AddListener<std::string, std::string>("ON_CHECK_NET_STATUS", onCheck);
//   Messenger::Broadcast<std::string, std::string>("ON_CHECK_NET_STATUS", a, b);
//   Messenger::RemoveListener<std::string, std::string>("ON_CHECK_NET_STATUS", onCheck);
//
// A name holds listeners of one signature; adding another throws. The names listed in
// MessengerType::kSeveralFormEvents are sent in more than one form: they keep one chain per
// signature, and each listener hears only the broadcasts of its own signature.
//
// Main thread only (no lock). Listeners run inside Broadcast, in the order added, over the chain
// as it was when the broadcast began; a listener's exception ends the broadcast and reaches the
// broadcaster.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/messaging/MessengerTypeName.h"
#include "engine/base/Delegate.h"

namespace vg::core {

template <class... Args>
using MessengerCallback = engine::Delegate<void(Args...)>;

class Messenger {
 public:
  class ListenerException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Throws ListenerException when the name holds listeners of another signature (unless the
  // name is sent in several forms).
  template <class... Args>
  static void AddListener(std::string_view eventType,
                          std::type_identity_t<MessengerCallback<Args...>> handler) {
    using List = std::vector<MessengerCallback<Args...>>;
    Chain& chain = CheckAdding(eventType, SignatureOf<Args...>());
    if (!handler) return;  // a null handler leaves the chain as it is
    auto current = std::static_pointer_cast<const List>(chain.listeners);
    auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
    next->push_back(std::move(handler));
    chain.signature = SignatureOf<Args...>();
    chain.listeners = std::move(next);
  }

  // Removes the last occurrence of the handler; an unknown handler changes nothing. Throws
  // ListenerException for an unknown name, a name without listeners or another signature.
  template <class... Args>
  static void RemoveListener(std::string_view eventType,
                             std::type_identity_t<MessengerCallback<Args...>> handler) {
    using List = std::vector<MessengerCallback<Args...>>;
    Chain& chain = CheckRemoving(eventType, SignatureOf<Args...>());
    auto current = std::static_pointer_cast<const List>(chain.listeners);
    for (auto it = current->rbegin(); it != current->rend(); ++it) {
      if (!(*it == handler)) continue;
      if (current->size() == 1) {
        DropChain(eventType, SignatureOf<Args...>());
        return;
      }
      auto next = std::make_shared<List>(*current);
      next->erase(next->begin() + (std::distance(it, current->rend()) - 1));
      chain.listeners = std::move(next);
      return;
    }
  }

  template <class... Args>
  static void Broadcast(std::string_view eventType, const std::type_identity_t<Args>&... args) {
    using List = std::vector<MessengerCallback<Args...>>;
    const Entry* entry = FindEntry(eventType);
    if (entry == nullptr) return;
    const std::type_index type(typeid(MessengerCallback<Args...>));
    const Chain* chain = &entry->chain;
    if (chain->signature.type != type) {
      if (entry->otherForms.empty()) return;
      chain = FindOtherForm(*entry, type);
      if (chain == nullptr) return;
    }
    if (!chain->listeners) return;
    // Holding the list keeps it alive and unchanged while listeners add or remove.
    const auto listeners = std::static_pointer_cast<const List>(chain->listeners);
    for (const auto& listener : *listeners) listener(args...);
  }

  static void MarkAsPermanent(std::string_view eventType);
  // Drops every name that is not permanent, with its listeners.
  static void Cleanup();

  // Empties the table and the permanent names.
  static void ResetForTests();

 private:
  struct Signature {
    std::type_index type = std::type_index(typeid(void));
    std::string_view name;
  };
  // Type-erased chain: an immutable std::vector<MessengerCallback<Args...>> replaced on change.
  struct Chain {
    Signature signature;
    std::shared_ptr<const void> listeners;
  };
  // The first chain of a name, and the chains of its other forms (names sent in several forms).
  struct Entry {
    Chain chain;
    std::vector<Chain> otherForms;
  };

  template <class... Args>
  static Signature SignatureOf() {
    return {std::type_index(typeid(MessengerCallback<Args...>)),
            messenger_detail::CallbackTypeName<Args...>()};
  }

  struct State;
  static State& GetState();
  static Chain& CheckAdding(std::string_view eventType, const Signature& signature);
  static Chain& CheckRemoving(std::string_view eventType, const Signature& signature);
  static const Entry* FindEntry(std::string_view eventType);
  static const Chain* FindOtherForm(const Entry& entry, std::type_index type);
  // Forgets the chain of the signature; the name goes when it has no chain left.
  static void DropChain(std::string_view eventType, const Signature& signature);
  static void EraseEntry(std::string_view eventType);
};

}  // namespace vg::core
