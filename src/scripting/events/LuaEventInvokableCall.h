#pragma once
// Listener entries of a LuaEvent: a script table (the listening object) and a callable taking
// that table followed by the event's arguments. The binding layer makes entries; the callable
// sits in a std::any so that an entry whose callable has another signature simply has no
// Delegate and is skipped.

#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object/TypeRegistry.h"

namespace vg::scripting {

enum class LuaEventListenerMode : int {
  EventDefined = 0,
  Void = 1,
  Object = 2,
  Int = 3,
  Float = 4,
  String = 5,
  Bool = 6,
};

// A reference to a script table held in the Lua registry; the binding layer owns the reference.
struct LuaTableHandle {
  void* state = nullptr;  // the lua_State the reference belongs to
  int ref = -1;           // registry reference (LUA_NOREF when none)
};

// Wrong argument count or type handed to an entry through its argument array.
class LuaEventArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The callable of an entry with these event arguments.
template <class... Args>
using LuaEventMethod = std::function<void(const LuaTableHandle&, Args...)>;

class LuaEventBaseInvokableCall {
 public:
  LuaEventBaseInvokableCall(LuaTableHandle target, std::any method)
      : m_Target(target), m_Method(std::move(method)) {}
  virtual ~LuaEventBaseInvokableCall() = default;

  virtual void Invoke(const std::vector<std::any>& args) = 0;

  // Passes when `arg` is empty or holds a T.
  template <class T>
  static void ThrowOnInvalidArg(const std::any& arg) {
    if (!arg.has_value() || arg.type() == typeid(T)) return;
    throw LuaEventArgumentError("Passed argument 'args[0]' is of the wrong type. Type: " +
                                engine::DemangledName(arg.type()) +
                                " Expected: " + engine::DemangledName(typeid(T)));
  }

  LuaTableHandle m_Target;
  std::any m_Method;
  // Describe a listener in stored data; invocation does not read them.
  std::string m_MethodName;
  LuaEventListenerMode m_Mode = LuaEventListenerMode::EventDefined;

 protected:
  // The argument as T; an empty argument is a null pointer for pointer types.
  template <class T>
  static T Convert(const std::any& arg) {
    if constexpr (std::is_pointer_v<T>) {
      if (!arg.has_value()) return nullptr;
    }
    return std::any_cast<T>(arg);
  }
};

// LuaEventInvokableCall<> takes only the table; <T> and <T1, T2> take the event's arguments.
template <class... Args>
class LuaEventInvokableCall final : public LuaEventBaseInvokableCall {
  static_assert(sizeof...(Args) <= 2, "events have at most two arguments");

 public:
  using LuaEventBaseInvokableCall::LuaEventBaseInvokableCall;

  // m_Method as a callable of this entry's signature, or nullptr.
  const LuaEventMethod<Args...>* Delegate() const {
    return std::any_cast<LuaEventMethod<Args...>>(&m_Method);
  }

  void Invoke(Args... args) {
    if (const auto* call = Delegate(); call != nullptr && *call) (*call)(m_Target, args...);
  }

  void Invoke(const std::vector<std::any>& args) override {
    if constexpr (sizeof...(Args) == 0) {
      Invoke();
    } else {
      InvokeFromArray(args, std::index_sequence_for<Args...>{});
    }
  }

 private:
  template <std::size_t... I>
  void InvokeFromArray(const std::vector<std::any>& args, std::index_sequence<I...>) {
    if (args.size() != sizeof...(Args)) {
      throw LuaEventArgumentError("Passed argument 'args' is invalid size. Expected size is " +
                                  std::to_string(sizeof...(Args)));
    }
    (ThrowOnInvalidArg<Args>(args[I]), ...);
    if (const auto* call = Delegate(); call != nullptr && *call) {
      (*call)(m_Target, Convert<Args>(args[I])...);
    }
  }
};

}  // namespace vg::scripting
