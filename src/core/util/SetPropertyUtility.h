#pragma once
// Set-if-changed for widget properties: each setter stores the new value only when it differs and
// answers whether it stored, so the caller marks itself dirty only on a real change.

#include <cmath>
#include <concepts>
#include <memory>
#include <type_traits>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace vg::core {

template <class C>
concept ColorLike = requires(const C& c) {
  { c.r } -> std::convertible_to<float>;
  { c.g } -> std::convertible_to<float>;
  { c.b } -> std::convertible_to<float>;
  { c.a } -> std::convertible_to<float>;
};

class SetPropertyUtility {
 public:
  // Exact float comparison of every channel.
  template <ColorLike C>
  static bool SetColor(C& curValue, const C& newValue) {
    if (curValue.r == newValue.r && curValue.g == newValue.g && curValue.b == newValue.b &&
        curValue.a == newValue.a) {
      return false;
    }
    curValue = newValue;
    return true;
  }

  static bool SetVector2(engine::Vector2& curValue, const engine::Vector2& newValue) {
    if (curValue.x == newValue.x && curValue.y == newValue.y) return false;
    curValue = newValue;
    return true;
  }

  static bool SetVector3(engine::Vector3& curValue, const engine::Vector3& newValue) {
    if (curValue.x == newValue.x && curValue.y == newValue.y && curValue.z == newValue.z) {
      return false;
    }
    curValue = newValue;
    return true;
  }

  // Value types by their default equality: floats (and vector components) compare exactly with
  // two NaNs equal; the engine's approximate vector == is not used.
  template <class T>
  static bool SetStruct(T& currentValue, const T& newValue) {
    if (DefaultEquals(currentValue, newValue)) return false;
    currentValue = newValue;
    return true;
  }

  // Reference types (pointers): unchanged when both are null, or when both are set and the
  // current object equals the new one (same object, or by the type's == where it has one).
  template <class P>
    requires(std::is_pointer_v<P> || requires(const P& p) { p.get(); *p; })
  static bool SetClass(P& currentValue, const P& newValue) {
    if (currentValue == nullptr && newValue == nullptr) return false;
    if (currentValue != nullptr && SameObject(currentValue, newValue)) return false;
    currentValue = newValue;
    return true;
  }

 private:
  template <std::floating_point F>
  static bool FloatEquals(F a, F b) {
    return a == b || (std::isnan(a) && std::isnan(b));
  }

  template <class T>
  static bool DefaultEquals(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>) {
      return FloatEquals(a, b);
    } else if constexpr (std::is_same_v<T, engine::Vector2>) {
      return FloatEquals(a.x, b.x) && FloatEquals(a.y, b.y);
    } else if constexpr (std::is_same_v<T, engine::Vector3>) {
      return FloatEquals(a.x, b.x) && FloatEquals(a.y, b.y) && FloatEquals(a.z, b.z);
    } else {
      return a == b;
    }
  }

  template <class P>
  static bool SameObject(const P& current, const P& next) {
    if (current == next) return true;
    if (next == nullptr) return false;
    using Pointee = std::remove_cvref_t<decltype(*current)>;
    if constexpr (std::equality_comparable<Pointee>) {
      return *current == *next;
    } else {
      return false;
    }
  }
};

}  // namespace vg::core
