#pragma once
// A tween of one value of an engine object: read and written through the object while it lives
// (a dead object reads as the value's default and is not written), and counted as the object's,
// so Tweens::Kill(object) and IsTweening(object) find it. The tween kinds of the areas above
// (the UI's rectangles, groups, graphics and scroll views, sprite renderers, audio sources and
// mixers) are built on it:
//
//   return TargetTween(group, end, duration, [](CanvasGroup& g) { return g.alpha(); },
//                      [](CanvasGroup& g, const float& v) { g.SetAlpha(v); });

#include <functional>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/object/Object.h"
#include "engine/tween/Tween.h"

namespace vg::engine {

// The value types a tween can drive (Tweens::To tells how each is interpolated), for lists of
// one declaration or definition per type: VG_TWEEN_VALUE_TYPES(MACRO) expands MACRO(T) for each.
#define VG_TWEEN_VALUE_TYPES(X) X(float) X(double) X(int) X(Vector2) X(Vector3) X(Vector4) X(Quaternion) X(Color) X(Rect)

// Starts a tween from the getter's value (read when it starts) to `end`, owned by `target` (may
// be null).
#define VG_TARGET_TWEEN_OF(T)                                                                          \
  Tween StartTargetTween(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration, \
                         Object* target);
VG_TWEEN_VALUE_TYPES(VG_TARGET_TWEEN_OF)
#undef VG_TARGET_TWEEN_OF

template <class Type, class T, class Get, class Set>
Tween TargetTween(Type* target, T end, float duration, Get get, Set set) {
  Ref<Type> ref(target);
  return StartTargetTween(
      std::function<T()>([ref, get]() -> T {
        Type* self = ref.Get();
        return self ? T(get(*self)) : T{};
      }),
      std::function<void(const T&)>([ref, set](const T& v) {
        if (Type* self = ref.Get()) set(*self, v);
      }),
      end, duration, target);
}

}  // namespace vg::engine
