#pragma once
// The event type of UI components that call Lua listeners: LuaEvent<> without argument,
// LuaEvent<T> and LuaEvent<T1, T2>. Raising calls each entry of the snapshot in order; an
// exception from an entry ends the raise and passes to the caller.
//
// No operation here adds entries, so an event raised by its owner reaches no listener unless
// something fills m_Calls' lists.

#include <any>
#include <string>
#include <typeinfo>
#include <vector>

#include "scripting/events/LuaEventInvokableCallList.h"

namespace vg::scripting {

class LuaEventBase {
 public:
  virtual ~LuaEventBase() = default;

  // Serialization hooks of the owning component. The lists are not stored: a loaded event
  // starts empty and rebuilds its snapshot at the next raise.
  void OnBeforeSerialize() {}
  void OnAfterDeserialize() { DirtyPersistentCalls(); }

  std::string ToString() const;

  LuaEventInvokableCallList m_Calls;

 protected:
  const std::vector<LuaEventInvokableCallList::Call>& PrepareInvoke() {
    return m_Calls.PrepareInvoke();
  }

 private:
  void DirtyPersistentCalls() { m_Calls.ClearPersistent(); }
};

template <class... Args>
class LuaEvent final : public LuaEventBase {
  static_assert(sizeof...(Args) <= 2, "events have at most two arguments");

 public:
  LuaEvent() = default;

  void Invoke(Args... args) {
    const auto& calls = PrepareInvoke();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      LuaEventBaseInvokableCall* call = calls[i].get();
      if (auto* typed = dynamic_cast<LuaEventInvokableCall<Args...>*>(call)) {
        typed->Invoke(args...);
        continue;
      }
      if constexpr (sizeof...(Args) > 0) {
        // A listener that takes only the table gets no argument.
        if (auto* tableOnly = dynamic_cast<LuaEventInvokableCall<>*>(call)) {
          tableOnly->Invoke();
          continue;
        }
      }
      if constexpr (sizeof...(Args) > 0) {
        if (m_InvokeArray.empty()) m_InvokeArray.resize(sizeof...(Args));
        std::size_t slot = 0;
        ((m_InvokeArray[slot++] = std::any(args)), ...);
      }
      call->Invoke(m_InvokeArray);
    }
  }

 private:
  // Handed to entries of kinds this event does not know; made once and reused.
  std::vector<std::any> m_InvokeArray;
};

}  // namespace vg::scripting
