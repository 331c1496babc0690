// The tween kinds of the renderers: a sprite renderer's colour alpha.
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TargetTween.h"
#include "engine/tween/Tweens.h"

namespace vg::engine {

Tween Tweens::Fade(SpriteRenderer* sprite, float end, float duration) {
  return TargetTween(sprite, end, duration, [](SpriteRenderer& s) { return s.color().a; },
                     [](SpriteRenderer& s, const float& v) {
                       const Color& c = s.color();
                       s.SetColor(Color(c.r, c.g, c.b, v));
                     });
}

}  // namespace vg::engine
