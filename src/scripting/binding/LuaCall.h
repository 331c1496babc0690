#pragma once
// Turns C++ functions into lua_CFunctions at compile time:
//   - arguments are read by LuaType<T>; `T&` (non-const, not an engine object) is an in-out
//     argument: read when given (default value when absent or nil) and returned as an extra
//     result after the return value; Opt<T> may be left out or nil; LuaVarArgs takes the
//     remaining arguments; lua_State* is passed through;
//   - member functions take `self` as argument 1; free functions whose first parameter is an
//     object pointer become extension methods the same way;
//   - several functions under one name are overloads, the first whose arguments match wins; the
//     choice converts each argument as it tests it, so the chosen overload runs on the values
//     read while choosing, and each argument's object handle is looked up once for all of them
//     (CallArguments);
//   - a C++ exception becomes a Lua error at the call site, raised in one place (GuardedLuaCall,
//     LuaGuard.h) after the catch has finished and every C++ frame with resources has unwound.
// Bound functions are pushed as closures whose upvalue 1 is their name, used in error messages.

#include <array>
#include <optional>
#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "scripting/binding/LuaFunction.h"
#include "scripting/binding/LuaGuard.h"

namespace vg::scripting {

template <int (*Impl)(lua_State*)>
int Protect(lua_State* L) {
  VG_LUA_ASSERT_MAIN_THREAD();
  return GuardedClosureCall<&detail::IgnoreTop<Impl>>(L);
}

// Protect for the generated bodies: they are given the argument count the guard read.
template <BoundBody Impl, bool kCheckBalance, bool kNeedsTop>
int ProtectBound(lua_State* L) {
  VG_LUA_ASSERT_MAIN_THREAD();
  return GuardedClosureCall<Impl, kCheckBalance, kNeedsTop>(L);
}

// Lua type names of the arguments from `first` on, for "no overload" messages.
std::string DescribeArguments(lua_State* L, int first);

// The remaining arguments of a call.
struct LuaVarArgs {
  lua_State* L = nullptr;
  int first = 0;
  int count = 0;
  template <class T>
  T Get(int i) const { return LuaType<T>::Check(L, first + i); }
  // tostring() of argument i, without metamethods.
  std::string ToString(int i) const;
};

// An argument that scripts may leave out or pass as nil: `value` is empty then. Meant for the
// trailing parameters of a bound function (callbacks, optional parents).
template <class T>
struct Opt {
  std::optional<T> value;
  T get() const { return value ? *value : T{}; }
};

namespace detail {

// What choosing between overloads reads of a call's arguments, each once however many overloads
// look at it: the stack top and, for every position tested as an engine object, its handle (the
// metatable look-up behind each object test).
class CallArguments {
 public:
  CallArguments(lua_State* L, int top) : m_L(L), m_Top(top) {}
  lua_State* L() const { return m_L; }
  int Top() const { return m_Top; }
  // The object handle at `index` (nullptr for any other value), looked up at the first request.
  const engine::Ref<engine::Object>* Handle(int index) {
    if (index < 1 || index > kRemembered) return ToObjectHandle(m_L, index);
    const unsigned bit = 1u << (index - 1);
    const std::size_t slot = static_cast<std::size_t>(index - 1);
    if ((m_HandlesRead & bit) == 0) {
      m_HandlesRead |= bit;
      m_Handles[slot] = Type(index) == LUA_TUSERDATA ? ObjectHandleOfUserdata(m_L, index) : nullptr;
    }
    return m_Handles[slot];
  }
  // lua_type of the argument at `index`, read at the first request.
  int Type(int index) {
    if (index < 1 || index > kRemembered) return lua_type(m_L, index);
    signed char& type = m_Types[static_cast<std::size_t>(index - 1)];
    if (type == kUnread) type = static_cast<signed char>(lua_type(m_L, index));
    return type;
  }

 private:
  static constexpr int kRemembered = 8;
  lua_State* m_L;
  int m_Top;
  // A slot of m_Handles is written before its bit is set and read only after: the array is left
  // uninitialised, since clearing it would cost more than a whole overload test.
  unsigned m_HandlesRead = 0;
  std::array<const engine::Ref<engine::Object>*, kRemembered> m_Handles;
  static constexpr signed char kUnread = -2;  // LUA_TNONE is -1
  std::array<signed char, kRemembered> m_Types{kUnread, kUnread, kUnread, kUnread,
                                               kUnread, kUnread, kUnread, kUnread};

 public:
  // The object at argument 1 as the class `type`, for overloads that share their self's class.
  const std::type_info* selfType = nullptr;
  void* self = nullptr;
};

// LuaType<T>::Is through the call's arguments: object kinds use the remembered handle.
template <class T>
bool Accepts(CallArguments& args, int i) {
  if constexpr (requires { LuaType<T>::IsHandle(nullptr); }) {
    return lua_isnil(args.L(), i) || LuaType<T>::IsHandle(args.Handle(i));
  } else {
    return LuaType<T>::Is(args.L(), i);
  }
}

// Converts argument i when it suits T (false when it does not, so that the next overload is
// tried); throws when it suits but cannot be converted, such as a destroyed object. Object kinds
// use the remembered handle; numbers are read in the same call that tests them.
template <class T>
bool Convert(CallArguments& args, int i, std::optional<T>& out) {
  lua_State* L = args.L();
  const int type = args.Type(i);
  if constexpr (requires { LuaType<T>::FromHandle(L, i, nullptr); }) {
    if (type == LUA_TNIL) {
      out.emplace(LuaType<T>::Check(L, i));
      return true;
    }
    if (type != LUA_TUSERDATA) return false;
    const engine::Ref<engine::Object>* handle = args.Handle(i);
    if (handle == nullptr) return false;
    engine::Object* object = handle->Get();
    if (object == nullptr) {
      out.emplace(LuaType<T>::FromHandle(L, i, handle));  // destroyed: refused or null, as the kind wants
      return true;
    }
    auto* cast = engine::ObjectCast<typename LuaType<T>::Pointee>(object);
    if (cast == nullptr) return false;
    out.emplace(LuaType<T>::FromPointer(cast));
    return true;
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (type != LUA_TNUMBER) return false;
    int ok = 0;
    const lua_Integer v = lua_tointegerx(L, i, &ok);
    if (!ok) return false;
    out.emplace(LuaType<T>::InRange(L, i, v));
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    int ok = 0;
    const lua_Number v = type == LUA_TNUMBER ? lua_tonumberx(L, i, &ok) : 0;
    if (!ok) return false;
    out.emplace(static_cast<T>(v));
    return true;
  } else if constexpr (std::is_same_v<T, std::string_view> || std::is_same_v<T, std::string>) {
    if (type != LUA_TSTRING) return false;
    out.emplace(LuaType<T>::Check(L, i));
    return true;
  } else {
    if (!Accepts<T>(args, i)) return false;
    out.emplace(LuaType<T>::Check(L, i));
    return true;
  }
}

template <class P, class Enable = void>
struct ArgSlot {
  using D = std::remove_cvref_t<P>;
  using Stored = D;
  static constexpr int kConsumes = 1;
  static constexpr bool kOptional = false;
  static constexpr bool kVariadic = false;
  static Stored Read(lua_State* L, int i) { return LuaType<D>::Check(L, i); }
  static bool Is(CallArguments& args, int i) { return Accepts<D>(args, i); }
  static bool TryRead(CallArguments& args, int i, std::optional<Stored>& out) { return Convert<D>(args, i, out); }
  static const D& Pass(const Stored& v) { return v; }
  static int PushBack(lua_State*, const Stored&) { return 0; }
};

// Non-const reference to a value: in-out.
template <class T>
struct ArgSlot<T&, std::enable_if_t<!std::is_const_v<T> && !std::is_base_of_v<engine::Object, T>>> {
  using Stored = T;
  static constexpr int kConsumes = 1;
  static constexpr bool kOptional = true;
  static constexpr bool kVariadic = false;
  static Stored Read(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return T{};
    return LuaType<T>::Check(L, i);
  }
  static bool Is(CallArguments& args, int i) { return lua_isnil(args.L(), i) || Accepts<T>(args, i); }
  static bool TryRead(CallArguments& args, int i, std::optional<Stored>& out) {
    if (!lua_isnil(args.L(), i)) return Convert<T>(args, i, out);
    out.emplace();
    return true;
  }
  static T& Pass(Stored& v) { return v; }
  static int PushBack(lua_State* L, const Stored& v) {
    PushValue(L, v);
    return 1;
  }
};

template <class T>
struct ArgSlot<Opt<T>> {
  using Stored = Opt<T>;
  static constexpr int kConsumes = 1;
  static constexpr bool kOptional = true;
  static constexpr bool kVariadic = false;
  static Stored Read(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return {};
    return Stored{LuaType<T>::Check(L, i)};
  }
  static bool Is(CallArguments& args, int i) { return lua_isnoneornil(args.L(), i) || Accepts<T>(args, i); }
  static bool TryRead(CallArguments& args, int i, std::optional<Stored>& out) {
    out.emplace();
    if (lua_isnoneornil(args.L(), i)) return true;
    std::optional<T> value;
    if (!Convert<T>(args, i, value)) return false;
    out->value = std::move(value);
    return true;
  }
  static const Stored& Pass(const Stored& v) { return v; }
  static int PushBack(lua_State*, const Stored&) { return 0; }
};

template <>
struct ArgSlot<lua_State*> {
  using Stored = lua_State*;
  static constexpr int kConsumes = 0;
  static constexpr bool kOptional = true;
  static constexpr bool kVariadic = false;
  static Stored Read(lua_State* L, int) { return L; }
  static bool Is(CallArguments&, int) { return true; }
  static bool TryRead(CallArguments& args, int, std::optional<Stored>& out) {
    out.emplace(args.L());
    return true;
  }
  static lua_State* Pass(Stored v) { return v; }
  static int PushBack(lua_State*, const Stored&) { return 0; }
};

template <class P>
struct ArgSlot<P, std::enable_if_t<std::is_same_v<std::remove_cvref_t<P>, LuaVarArgs>>> {
  using Stored = LuaVarArgs;
  static constexpr int kConsumes = 0;
  static constexpr bool kOptional = true;
  static constexpr bool kVariadic = true;
  static Stored Read(lua_State* L, int i) {
    const int top = lua_gettop(L);
    return LuaVarArgs{L, i, top >= i ? top - i + 1 : 0};
  }
  static bool Is(CallArguments&, int) { return true; }
  static bool TryRead(CallArguments& args, int i, std::optional<Stored>& out) {
    out.emplace(LuaVarArgs{args.L(), i, args.Top() >= i ? args.Top() - i + 1 : 0});
    return true;
  }
  static const LuaVarArgs& Pass(const Stored& v) { return v; }
  static int PushBack(lua_State*, const Stored&) { return 0; }
};

template <class R>
int PushResult(lua_State* L, R&& value) {
  using D = std::remove_cvref_t<R>;
  if constexpr (requires { std::tuple_size<D>::value; }) {
    return std::apply([L](auto&&... v) { (PushValue(L, v), ...); return static_cast<int>(sizeof...(v)); },
                      value);
  } else {
    PushValue(L, value);
    return 1;
  }
}

template <class Self, class R, class... A>
struct Invoker {
  static constexpr int kSelf = std::is_void_v<Self> ? 0 : 1;
  static constexpr int kCount = sizeof...(A);
  static constexpr std::array<int, kCount + 1> Positions() {
    std::array<int, kCount + 1> pos{};
    int next = 1 + kSelf;
    int i = 0;
    ((pos[i++] = next, next += ArgSlot<A>::kConsumes), ...);
    pos[kCount] = next;
    return pos;
  }
  static constexpr int kConsumed = (0 + ... + ArgSlot<A>::kConsumes);
  static constexpr int kRequired = (0 + ... + (ArgSlot<A>::kOptional ? 0 : ArgSlot<A>::kConsumes));
  static constexpr bool kVariadic = (false || ... || ArgSlot<A>::kVariadic);

  // Whether the body can leave the stack unbalanced: only one that is handed the lua_State.
  static constexpr bool kTouchesStack = (false || ... || std::is_same_v<std::remove_cvref_t<A>, lua_State*>);
  using SelfPtr = std::conditional_t<kSelf == 1, Self*, std::nullptr_t>;
  // Whether Run reads the argument count it is given (to refuse too few arguments).
  static constexpr bool kReadsTop = kSelf == 0 && !kVariadic && kRequired > 0;

  // Calls Fn on the converted values and pushes its results, then the in-out values.
  template <auto Fn>
  static int Invoke(lua_State* L, [[maybe_unused]] SelfPtr self, typename ArgSlot<A>::Stored&... values) {
    int results = 0;
    if constexpr (kSelf == 1) {
      if constexpr (std::is_void_v<R>) {
        (self->*Fn)(ArgSlot<A>::Pass(values)...);
      } else {
        results = PushResult(L, (self->*Fn)(ArgSlot<A>::Pass(values)...));
      }
    } else {
      if constexpr (std::is_void_v<R>) {
        Fn(ArgSlot<A>::Pass(values)...);
      } else {
        results = PushResult(L, Fn(ArgSlot<A>::Pass(values)...));
      }
    }
    ((results += ArgSlot<A>::PushBack(L, values)), ...);
    return results;
  }

  // The single function of a name: every argument is converted, and refused with an error.
  template <auto Fn>
  static int Run(lua_State* L, int top) {
    return RunEach<Fn>(L, top, std::index_sequence_for<A...>{});
  }

  template <auto Fn, std::size_t... I>
  static int RunEach(lua_State* L, [[maybe_unused]] int top, std::index_sequence<I...>) {
    [[maybe_unused]] constexpr auto pos = Positions();
    if constexpr (kReadsTop) {
      if (top < kRequired) {
        throw LuaArgumentError("expected " + std::to_string(kRequired) + " argument(s), got " +
                               std::to_string(top));
      }
    }
    std::tuple<typename ArgSlot<A>::Stored...> values{ArgSlot<A>::Read(L, pos[I])...};
    SelfPtr self = nullptr;
    if constexpr (kSelf == 1) {
      self = LuaType<Self*>::Check(L, 1);
      if (self == nullptr) throw LuaArgumentError("self is nil (use ':' to call a method)");
    }
    return Invoke<Fn>(L, self, std::get<I>(values)...);
  }

  // One overload of a set: its result count, or -1 when the arguments do not suit it.
  template <auto Fn>
  static int TryRun(CallArguments& args) {
    const int given = args.Top() - kSelf;
    if (given < kRequired || (!kVariadic && given > kConsumed)) return -1;
    return TryEach<Fn>(args, std::index_sequence_for<A...>{});
  }

  template <auto Fn, std::size_t... I>
  static int TryEach(CallArguments& args, std::index_sequence<I...>) {
    [[maybe_unused]] constexpr auto pos = Positions();
    SelfPtr self = nullptr;
    if constexpr (kSelf == 1) {
      if (!TrySelf(args, self)) return -1;
    }
    std::tuple<std::optional<typename ArgSlot<A>::Stored>...> values;
    bool suits = false;
    try {
      suits = (TryOne<A>(args, pos[I], std::get<I>(values)) && ...);
    } catch (const LuaArgumentError&) {
      // An argument that suits but cannot be converted (a destroyed object) is this overload's
      // error only when every later argument suits it as well.
      if (((ArgSlot<A>::kConsumes == 0 || pos[I] > args.Top() || ArgSlot<A>::Is(args, pos[I])) && ...)) throw;
      return -1;
    }
    if (!suits) return -1;
    return Invoke<Fn>(args.L(), self, *std::get<I>(values)...);
  }

  template <class P>
  static bool TryOne(CallArguments& args, int i, std::optional<typename ArgSlot<P>::Stored>& out) {
    using Slot = ArgSlot<P>;
    if constexpr (Slot::kConsumes == 0) {
      return Slot::TryRead(args, i, out);
    } else {
      if (i > args.Top()) {
        out.emplace(Slot::Read(args.L(), i));
        return true;
      }
      return Slot::TryRead(args, i, out);
    }
  }

  // The live object of the class Self at argument 1, shared by the overloads of that class.
  static bool TrySelf(CallArguments& args, SelfPtr& self) {
    if constexpr (requires { LuaType<Self*>::FromHandle(args.L(), 1, nullptr); }) {
      using Plain = std::remove_const_t<Self>;
      if (args.selfType == &typeid(Plain)) {
        self = static_cast<Plain*>(args.self);
        return self != nullptr;
      }
      const engine::Ref<engine::Object>* handle = args.Handle(1);
      if (handle == nullptr) return false;
      engine::Object* object = handle->Get();
      if (object == nullptr) LuaType<Self*>::FromHandle(args.L(), 1, handle);  // names the destroyed object
      self = engine::ObjectCast<Self>(object);
      if (self == nullptr) return false;
      args.selfType = &typeid(Plain);
      args.self = const_cast<Plain*>(self);
      return true;
    } else {
      if (lua_isnil(args.L(), 1) || !Accepts<Self*>(args, 1)) return false;
      self = LuaType<Self*>::Check(args.L(), 1);
      return self != nullptr;
    }
  }
};

template <class F>
struct InvokerOf;
template <class R, class... A>
struct InvokerOf<R (*)(A...)> { using Type = Invoker<void, R, A...>; };
template <class R, class... A>
struct InvokerOf<R (*)(A...) noexcept> { using Type = Invoker<void, R, A...>; };
template <class C, class R, class... A>
struct InvokerOf<R (C::*)(A...)> { using Type = Invoker<C, R, A...>; };
template <class C, class R, class... A>
struct InvokerOf<R (C::*)(A...) const> { using Type = Invoker<const C, R, A...>; };
template <class C, class R, class... A>
struct InvokerOf<R (C::*)(A...) noexcept> { using Type = Invoker<C, R, A...>; };
template <class C, class R, class... A>
struct InvokerOf<R (C::*)(A...) const noexcept> { using Type = Invoker<const C, R, A...>; };

template <auto Fn>
using InvokerFor = typename InvokerOf<decltype(Fn)>::Type;

template <auto Fn>
int CallOne(lua_State* L, int top) {
  return InvokerFor<Fn>::template Run<Fn>(L, top);
}

template <auto... Fns>
int CallOverloaded(lua_State* L, int top) {
  int results = -1;
  CallArguments args(L, top);
  ((results < 0 ? (results = InvokerFor<Fns>::template TryRun<Fns>(args), 0) : 0), ...);
  if (results < 0) {
    throw LuaArgumentError("no overload takes (" + DescribeArguments(L, 1) + ")");
  }
  return results;
}

// Field access through a data member pointer: get (self) and set (self, value).
template <class M>
struct MemberTraits;
template <class C, class V>
struct MemberTraits<V C::*> {
  using Class = C;
  using Value = V;
};

template <auto Member>
int GetField(lua_State* L) {
  using C = typename MemberTraits<decltype(Member)>::Class;
  C* self = LuaType<C*>::Check(L, 1);
  if (self == nullptr) throw LuaArgumentError("self is nil");
  PushValue(L, self->*Member);
  return 1;
}

template <auto Member>
int SetField(lua_State* L) {
  using Traits = MemberTraits<decltype(Member)>;
  typename Traits::Class* self = LuaType<typename Traits::Class*>::Check(L, 1);
  if (self == nullptr) throw LuaArgumentError("self is nil");
  self->*Member = LuaType<typename Traits::Value>::Check(L, 2);
  return 0;
}

}  // namespace detail

// The lua_CFunction for one function or an overload set.
template <auto... Fns>
constexpr lua_CFunction BindFunction() {
  constexpr bool kCheckBalance = (false || ... || detail::InvokerFor<Fns>::kTouchesStack);
  if constexpr (sizeof...(Fns) == 1) {
    return &ProtectBound<&detail::CallOne<Fns...>, kCheckBalance, (detail::InvokerFor<Fns>::kReadsTop && ...)>;
  } else {
    return &ProtectBound<&detail::CallOverloaded<Fns...>, kCheckBalance, true>;
  }
}

// Pushes a bound function as a closure named `name`.
void PushBoundFunction(lua_State* L, lua_CFunction fn, std::string_view name);

}  // namespace vg::scripting
