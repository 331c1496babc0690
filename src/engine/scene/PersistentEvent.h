#pragma once
// An event whose listeners come from data as well as from code, for the callback lists set on
// components in scene files and templates (a button's click, a behaviour's "on call" list).
//
// Persistent listeners name a target object, a method callable by name on it (Messages.h) and
// optionally a fixed argument. In a component's fields they are written as
//   "m_OnClick": [ { "target": { "path": "Shop/Panel", "type": "Store" },
//                    "method": "Buy", "argument": 3 } ]
// (the target is a reference into the same document, SceneReferences.h; the argument a string,
// number, bool or another reference, or absent). A listener without an argument passes the
// event's own argument when the event has one the method can take (a string, int, float, bool
// or engine object), else none.
//
// Run-time listeners are delegates, as on Event<>: AddListener, RemoveListener and
// RemoveAllListeners act on them only, so the persistent listeners survive RemoveAllListeners.
// Add, Remove and Clear are the same three under Event<>'s names, so a field can become
// persistent without its users changing; Empty is true without a listener of either kind.
//
// Invoke calls the persistent listeners first, in their order, then the run-time ones, each
// guarded (an exception is logged and the next listener still runs). A persistent listener whose
// target has been destroyed (or is being destroyed this frame) is skipped. Run-time listeners follow Event<>'s rules for changes
// during a raise: one removed meanwhile is not called, one added meanwhile runs from the next.
//
// A copy carries the persistent listeners only (what the data holds); run-time listeners belong
// to whoever subscribed and stay where they are. In a copied tree (Object::Instantiate) the
// targets and object arguments inside the tree lead to the copies, those outside stay. Main thread only, apart from the run-time
// listener list, which is Event<>'s.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Delegate.h"
#include "engine/scene/Messages.h"

namespace vg::engine {

struct PersistentCall {
  Ref<Object> target;
  std::string method;
  std::optional<MessageArgument> argument;  // fixed; none: the event's own, when it fits
};

// The persistent listeners of one event.
class PersistentCallList {
 public:
  static constexpr std::size_t kMaxCalls = 256;
  static constexpr std::size_t kMaxMethodLength = 256;

  PersistentCallList() = default;
  PersistentCallList(const PersistentCallList& other);
  PersistentCallList& operator=(const PersistentCallList& other);

  void Add(PersistentCall call);
  std::size_t Count() const { return m_Calls->size(); }

  // Replaces the listeners with those of a JSON array (entries that cannot be read are logged
  // and skipped; references are resolved by the build under way).
  void Read(const nlohmann::json& data);

  // Points targets and object arguments inside a copied tree at their copies.
  void RemapReferences(const ObjectRemap& remap);

  // Calls each listener whose target lives, guarded; `eventArgument` is the event's own.
  void Invoke(const MessageArgument* eventArgument) const;

 private:
  // Shared with the reference resolution of a build under way, which fills the targets in once
  // the tree is complete (and finds nothing to fill when the list has gone).
  std::shared_ptr<std::vector<PersistentCall>> m_Calls = std::make_shared<std::vector<PersistentCall>>();
};

// Event arguments that persistent listeners can be handed.
template <class T>
constexpr bool kMessageArgumentType =
    std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> || std::is_same_v<T, const char*> ||
    std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
    std::is_same_v<T, bool> ||
    (std::is_pointer_v<T> && !std::is_const_v<std::remove_pointer_t<T>> &&
     std::is_base_of_v<Object, std::remove_pointer_t<T>>);

template <class... Args>
class PersistentEvent {
  static_assert(sizeof...(Args) <= 1, "a persistent event passes one argument at most");

 public:
  using Handler = Delegate<void(Args...)>;

  PersistentEvent() = default;
  PersistentEvent(const PersistentEvent& other) : m_Persistent(other.m_Persistent) {}
  PersistentEvent& operator=(const PersistentEvent& other) {
    m_Persistent = other.m_Persistent;
    return *this;
  }

  // Run-time listeners.
  void AddListener(Handler handler) { m_Runtime.Add(std::move(handler)); }
  void RemoveListener(const Handler& handler) { m_Runtime.Remove(handler); }
  void RemoveAllListeners() { m_Runtime.Clear(); }
  void Add(Handler handler) { AddListener(std::move(handler)); }
  void Remove(const Handler& handler) { RemoveListener(handler); }
  void Clear() { RemoveAllListeners(); }

  // Persistent listeners (from data, or set up by code as data would).
  void AddPersistentListener(Object& target, std::string method,
                             std::optional<MessageArgument> argument = std::nullopt) {
    m_Persistent.Add({Ref<Object>(&target), std::move(method), std::move(argument)});
  }
  // No listener of either kind.
  bool Empty() const { return m_Persistent.Count() == 0 && m_Runtime.Empty(); }

  void Invoke(Args... args) const {
    if constexpr (sizeof...(Args) == 1 && (kMessageArgumentType<std::remove_cvref_t<Args>> && ...)) {
      const MessageArgument argument(args...);
      m_Persistent.Invoke(&argument);
    } else {
      m_Persistent.Invoke(nullptr);
    }
    m_Runtime.InvokeGuarded("PersistentEvent", args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  friend void from_json(const nlohmann::json& data, PersistentEvent& event) { event.m_Persistent.Read(data); }
  // A copy of a tree (Object::Instantiate) calls this on the copied field.
  void RemapReferences(const ObjectRemap& remap) { m_Persistent.RemapReferences(remap); }

 private:
  PersistentCallList m_Persistent;
  Event<Args...> m_Runtime;
};

}  // namespace vg::engine
