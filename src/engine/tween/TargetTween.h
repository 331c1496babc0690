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

// Starts a tween from the getter's value (read when it starts) to `end`, owned by `target` (may
// be null). One overload per value type; Tweens::To tells how each is interpolated.
#define VG_TARGET_TWEEN_OF(T)                                                                          \
  Tween StartTargetTween(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration, \
                         Object* target);
VG_TARGET_TWEEN_OF(float)
VG_TARGET_TWEEN_OF(double)
VG_TARGET_TWEEN_OF(int)
VG_TARGET_TWEEN_OF(Vector2)
VG_TARGET_TWEEN_OF(Vector3)
VG_TARGET_TWEEN_OF(Vector4)
VG_TARGET_TWEEN_OF(Quaternion)
VG_TARGET_TWEEN_OF(Color)
VG_TARGET_TWEEN_OF(Rect)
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
