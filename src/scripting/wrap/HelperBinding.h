#pragma once
// How LuaHelper's functions are bound: their raw engine-object parameters (Scenode*, Material*,
// ...) are required objects, so nil and destroyed objects are refused with the bad-argument error
// before the call; guarded parameters (engine::Ref) and optional ones (Opt) pass as they are.
//
//   ExtendClass<LuaHelper>().Static<Bound<&LuaHelper::FlipX>>("FlipX");

#include <type_traits>

#include "engine/object/Object.h"
#include "scripting/binding/LuaStack.h"

namespace vg::scripting::helper_binding {

template <class P>
struct Script {
  using type = P;
};
template <class T>
  requires std::is_base_of_v<engine::Object, T>
struct Script<T*> {
  using type = Required<T>;
};

template <auto Fn>
struct Requiring;
template <class R, class... A, R (*Fn)(A...)>
struct Requiring<Fn> {
  static R Call(typename Script<A>::type... args) { return Fn(args...); }
};

}  // namespace vg::scripting::helper_binding

namespace vg::scripting {

// What every helper is bound through.
template <auto Fn>
constexpr auto Bound = &helper_binding::Requiring<Fn>::Call;

}  // namespace vg::scripting
