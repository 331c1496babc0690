#pragma once
// Lua functions as handlers of C++ events (engine::Event). A handler's identity is (state, Lua
// function), so Remove with the same function undoes Add. Subscriptions still in place when the
// state closes are removed then. An event raised off the main thread reaches its Lua handlers on
// the main thread's next frame (through MainThreadDispatcher::Main()), with owned copies of the
// arguments. A Lua error in a handler is written to the engine's exception log; the raiser and
// the other handlers carry on.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/base/Delegate.h"
#include "engine/threading/MainThread.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "scripting/binding/LuaFunction.h"
#include "scripting/binding/LuaState.h"

namespace vg::scripting {

// The key that identifies the Lua function at `index` as a handler of one event.
engine::DelegateKey LuaHandlerKey(lua_State* L, int index, const void* eventTag);

void LogHandlerFailure(const std::exception& error);

// A Lua function as a stored callback without arguments (empty for nil): a Lua error is logged
// like a handler's and the caller goes on.
std::function<void()> StoredCallback(LuaFunction<void()> fn);

template <class T>
struct OwnedArg {
  using Type = std::decay_t<T>;
};
template <>
struct OwnedArg<std::string_view> {
  using Type = std::string;
};

// A handler that calls `fn` on the main thread.
template <class... Args>
engine::Delegate<void(Args...)> MakeLuaHandler(LuaFunction<void(typename OwnedArg<Args>::Type...)> fn,
                                               engine::DelegateKey key) {
  return engine::Delegate<void(Args...)>::WithKey(
      [fn = std::move(fn)](Args... args) {
        auto call = [fn](const typename OwnedArg<Args>::Type&... owned) {
          try {
            fn(owned...);
          } catch (const std::exception& error) {
            LogHandlerFailure(error);
          }
        };
        if (engine::IsMainThread()) {
          call(typename OwnedArg<Args>::Type(args)...);
        } else {
          engine::MainThreadDispatcher::Main().Post(
              [call, owned = std::make_tuple(typename OwnedArg<Args>::Type(args)...)] {
                std::apply(call, owned);
              });
        }
      },
      key);
}

namespace detail {

template <class E>
struct EventArgs;
template <class... Args>
struct EventArgs<engine::Event<Args...>> {
  template <auto Accessor>
  static int Add(lua_State* L) {
    using Fn = LuaFunction<void(typename OwnedArg<Args>::Type...)>;
    if (!lua_isfunction(L, 2)) ThrowArgumentError(L, 2, "function");
    LuaState* state = LuaState::From(L);
    if (state == nullptr) throw LuaError("events need a LuaState");
    const engine::DelegateKey key = LuaHandlerKey(L, 2, reinterpret_cast<const void*>(&Add<Accessor>));
    auto handler = MakeLuaHandler<Args...>(Fn(LuaRef(L, 2)), key);
    Accessor().Add(handler);
    state->TrackSubscription(key, [handler] { Accessor().Remove(handler); });
    return 0;
  }
  template <auto Accessor>
  static int Remove(lua_State* L) {
    if (!lua_isfunction(L, 2)) ThrowArgumentError(L, 2, "function");
    LuaState* state = LuaState::From(L);
    if (state == nullptr) throw LuaError("events need a LuaState");
    const engine::DelegateKey key = LuaHandlerKey(L, 2, reinterpret_cast<const void*>(&Add<Accessor>));
    Accessor().Remove(engine::Delegate<void(Args...)>::WithKey([](Args...) {}, key));
    state->UntrackSubscription(key);
    return 0;
  }
};

template <auto Accessor>
using EventOf = EventArgs<std::remove_cvref_t<decltype(Accessor())>>;

// (proxy table, function): `Cls.event:Add(fn)`.
template <auto Accessor>
int EventAdd(lua_State* L) { return EventOf<Accessor>::template Add<Accessor>(L); }
template <auto Accessor>
int EventRemove(lua_State* L) { return EventOf<Accessor>::template Remove<Accessor>(L); }

}  // namespace detail
}  // namespace vg::scripting
