#pragma once
// How LuaHelper's families are bound: a raw engine-object pointer parameter (Scenode*,
// RectTransform*, ...) is an object the helper cannot do without, so nil and destroyed objects
// are refused with the bad-argument error before the call ("bad argument #1 (Scenode expected,
// got nil)"). Guarded parameters (engine::Ref) and optional ones (Opt) pass as they are.
//
//   .Static<Bound<&LuaHelper::SetPosition>>("SetPosition")

#include <type_traits>

#include "engine/object/Object.h"
#include "scripting/binding/LuaStack.h"

namespace vg::scripting::helper_arguments {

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

// What every helper is bound through.
template <auto Fn>
constexpr auto Bound = &Requiring<Fn>::Call;

}  // namespace vg::scripting::helper_arguments
