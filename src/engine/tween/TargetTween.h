#pragma once
// A tween of one value of an engine object: read and written through the object while it lives
// (a dead object reads as the value's default and is not written), and counted as the object's,
// so Tweens::Kill(object) and IsTweening(object) find it. The tween kinds of the areas above
// (the UI's rectangles, groups and graphics, audio sources and mixers) are built on it:
//
//   return TargetTween(group, end, duration, [](CanvasGroup& g) { return g.alpha(); },
//                      [](CanvasGroup& g, const float& v) { g.SetAlpha(v); });

#include <functional>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/tween/Tween.h"

namespace vg::engine {

// Starts a tween from the getter's value (read when it starts) to `end`, owned by `target` (may
// be null).
Tween StartTargetTween(std::function<float()> getter, std::function<void(const float&)> setter, float end,
                       float duration, Object* target);
Tween StartTargetTween(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter, Vector2 end,
                       float duration, Object* target);
Tween StartTargetTween(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, Vector3 end,
                       float duration, Object* target);
Tween StartTargetTween(std::function<Color()> getter, std::function<void(const Color&)> setter, Color end,
                       float duration, Object* target);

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
