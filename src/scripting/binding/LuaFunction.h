#pragma once
// A Lua function as a typed C++ callable. It keeps the function alive through a registry
// reference until the last copy is dropped. Calling it runs the function protected: a Lua error
// comes back as LuaError. Calling it after its state closed does nothing and returns R{}.
//
//   auto update = lua.Global().GetPath<LuaFunction<void(float, int, float)>>("LoopManager.update");
//   if (update) (*update)(time, frame, unscaled);

#include <string>
#include <tuple>
#include <type_traits>

#include "scripting/binding/LuaStack.h"
#include "scripting/binding/StackGuard.h"

namespace vg::scripting {

// Message of the error value on top of the stack (not popped).
std::string ErrorMessageAt(lua_State* L, int index);

template <class Signature>
class LuaFunction;

template <class R, class... Args>
class LuaFunction<R(Args...)> {
 public:
  LuaFunction() = default;
  explicit LuaFunction(LuaRef ref) : m_Ref(std::move(ref)) {}

  bool IsValid() const { return m_Ref.IsValid(); }
  explicit operator bool() const { return IsValid(); }
  const LuaRef& Ref() const { return m_Ref; }
  void Reset() { m_Ref.Reset(); }

  R operator()(Args... args) const {
    lua_State* L = m_Ref.State();
    if (L == nullptr) {
      if constexpr (std::is_void_v<R>) return;
      else return R{};
    }
    VG_LUA_ASSERT_MAIN_THREAD();
    // One stack check for the call. Every path below ends where the call began: the protected
    // call leaves exactly one value (the result or the error) above that, or none.
    if (!lua_checkstack(L, static_cast<int>(sizeof...(Args)) + 2)) throw LuaError("Lua stack overflow");
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_Ref.RegistryIndex());
    if constexpr ((noexcept(PushValue(L, args)) && ...)) {
      (PushValue(L, args), ...);
    } else {
      const int top = lua_gettop(L) - 1;
      try {
        (PushValue(L, args), ...);
      } catch (...) {
        ReportUnbalancedStack(L, top, "LuaFunction call");
        throw;
      }
    }
    constexpr int kResults = std::is_void_v<R> ? 0 : 1;
    if (lua_pcall(L, static_cast<int>(sizeof...(Args)), kResults, 0) != LUA_OK) {
      std::string message = ErrorMessageAt(L, -1);
      lua_pop(L, 1);
      throw LuaError(message);
    }
    if constexpr (!std::is_void_v<R>) {
      const int top = lua_gettop(L) - 1;  // a conversion that fails may leave values behind
      std::optional<R> result;
      std::string problem;
      try {
        result = LuaType<R>::Check(L, -1);
      } catch (const LuaError& e) {
        problem = e.what();
      }
      lua_settop(L, top);
      if (!result) throw LuaError("bad result of a Lua function: " + problem);
      return std::move(*result);
    }
  }

 private:
  LuaRef m_Ref;
};

template <class Signature>
struct LuaType<LuaFunction<Signature>> {
  static void Push(lua_State* L, const LuaFunction<Signature>& v) { v.Ref().Push(L); }
  static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnil(L, i); }
  static LuaFunction<Signature> Check(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return {};
    if (!lua_isfunction(L, i)) ThrowArgumentError(L, i, "function");
    return LuaFunction<Signature>(LuaRef(L, i));
  }
};

}  // namespace vg::scripting
