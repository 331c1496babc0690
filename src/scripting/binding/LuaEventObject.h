#pragma once
// An engine event (a type derived from engine::Event<Args...>) as an object the scripts hold,
// make and replace: E() makes an empty one, and its methods are AddListener(fn),
// RemoveListener(fn), RemoveAllListeners(), Invoke(args...) (each handler guarded) and the
// property ListenerCount. A listener added from a state that closes is removed then.
//
//   using ClickFns = scripting::LuaEventObject<MapClickEvent, Vector3, std::int64_t>;
//   ClickFns::Bind("MapSystemClickEvent");

#include <cstdint>
#include <memory>

#include "engine/base/Delegate.h"
#include "scripting/binding/LuaError.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/binding/LuaFunction.h"
#include "scripting/binding/LuaState.h"
#include "scripting/binding/SharedHandle.h"

namespace vg::scripting {

template <class E, class... Args>
struct LuaEventObject {
  using Fn = LuaFunction<void(typename OwnedArg<Args>::Type...)>;
  static inline const char kTag = 0;
  // The bound name, for the log line of a failing handler.
  static inline const char* s_Name = "event";

  static E& Live(const std::shared_ptr<E>& event) {
    if (!event) throw LuaArgumentError("self is nil (use ':' to call a method)");
    return *event;
  }
  static engine::DelegateKey Key(lua_State* L, const std::shared_ptr<E>& event) {
    engine::DelegateKey key = LuaHandlerKey(L, 2, &kTag);
    key.words[2] ^= reinterpret_cast<std::uintptr_t>(event.get()) * 0x9E3779B97F4A7C15ull;
    return key;
  }
  static void AddListener(const std::shared_ptr<E>& event, lua_State* L, Fn listener) {
    E& target = Live(event);
    if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
    const engine::DelegateKey key = Key(L, event);
    auto handler = MakeLuaHandler<Args...>(std::move(listener), key);
    target.Add(handler);
    if (LuaState* state = LuaState::From(L)) {
      state->TrackSubscription(key, [weak = std::weak_ptr<E>(event), handler] {
        if (std::shared_ptr<E> alive = weak.lock()) alive->Remove(handler);
      });
    }
  }
  static void RemoveListener(const std::shared_ptr<E>& event, lua_State* L, Fn listener) {
    E& target = Live(event);
    if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
    const engine::DelegateKey key = Key(L, event);
    target.Remove(engine::Delegate<void(Args...)>::WithKey([](Args...) {}, key));
    if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
  }
  static void RemoveAllListeners(const std::shared_ptr<E>& event) { Live(event).Clear(); }
  static void Invoke(const std::shared_ptr<E>& event, Args... args) { Live(event).InvokeGuarded(s_Name, args...); }
  static int ListenerCount(const std::shared_ptr<E>& event) { return static_cast<int>(Live(event).Count()); }
  static std::shared_ptr<E> Make() { return std::make_shared<E>(); }

  // `name` must outlive the binding (a literal).
  static void Bind(const char* name) {
    s_Name = name;
    BindSharedHandle<E>(name)
        .template Constructor<&Make>()
        .template Method<&AddListener>("AddListener")
        .template Method<&RemoveListener>("RemoveListener")
        .template Method<&RemoveAllListeners>("RemoveAllListeners")
        .template Method<&Invoke>("Invoke")
        .template Property<&ListenerCount>("ListenerCount");
  }
};

}  // namespace vg::scripting
