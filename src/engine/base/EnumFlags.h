#pragma once
// Bitwise operators for enum classes used as flag sets. A flag enum opts in once, beside its
// declaration, and then combines with | and & and is tested with HasFlags / HasAnyFlag:
//
//   enum class HideFlags : std::uint32_t { None = 0, HideInHierarchy = 1, ... };
//   template <> struct EnableEnumFlags<HideFlags> : std::true_type {};
//   if (HasFlags(object.hideFlags(), HideFlags::DontSave)) ...

#include <type_traits>

namespace vg::engine {

template <class E>
struct EnableEnumFlags : std::false_type {};

template <class E>
concept FlagEnum = std::is_enum_v<E> && EnableEnumFlags<E>::value;

template <FlagEnum E>
constexpr E operator|(E a, E b) {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
}

template <FlagEnum E>
constexpr E operator&(E a, E b) {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));
}

// Every flag of `flags` is set in `value`.
template <FlagEnum E>
constexpr bool HasFlags(E value, E flags) {
  return (value & flags) == flags;
}

// At least one flag of `flags` is set in `value`.
template <FlagEnum E>
constexpr bool HasAnyFlag(E value, E flags) {
  return static_cast<std::underlying_type_t<E>>(value & flags) != 0;
}

}  // namespace vg::engine
