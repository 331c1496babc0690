// The tween kinds of the UI: a rectangle's anchored position (both coordinates or one) and
// size, a scroll view's normalized position, a group's alpha and a graphic's alpha and colour.
#include "engine/tween/TargetTween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace vg::engine {

// Each tween here hands TargetTween a getter and a setter, and the setter goes through the
// target's own Set method. This one writes both coordinates each time, so of this and an X or Y
// tween on the same rectangle, the later write wins.
Tween Tweens::AnchorPos(RectTransform* rect, Vector2 end, float duration) {
  return TargetTween(rect, end, duration, [](RectTransform& r) { return r.anchoredPosition(); },
                     [](RectTransform& r, const Vector2& v) { r.SetAnchoredPosition(v); });
}
// The setter reads y afresh at each write and changes x alone: at (10, 20), a step to 30 writes
// (30, 20). That lets an X and a Y tween share one rectangle.
Tween Tweens::AnchorPosX(RectTransform* rect, float end, float duration) {
  return TargetTween(rect, end, duration, [](RectTransform& r) { return r.anchoredPosition().x; },
                     [](RectTransform& r, const float& v) { r.SetAnchoredPosition({v, r.anchoredPosition().y}); });
}
Tween Tweens::AnchorPosY(RectTransform* rect, float end, float duration) {
  return TargetTween(rect, end, duration, [](RectTransform& r) { return r.anchoredPosition().y; },
                     [](RectTransform& r, const float& v) { r.SetAnchoredPosition({r.anchoredPosition().x, v}); });
}
Tween Tweens::NormalizedPos(ScrollRect* scroll, Vector2 end, float duration) {
  return TargetTween(scroll, end, duration, [](ScrollRect& s) { return s.normalizedPosition(); },
                     [](ScrollRect& s, const Vector2& v) { s.SetNormalizedPosition(v); });
}
Tween Tweens::SizeDelta(RectTransform* rect, Vector2 end, float duration) {
  return TargetTween(rect, end, duration, [](RectTransform& r) { return r.sizeDelta(); },
                     [](RectTransform& r, const Vector2& v) { r.SetSizeDelta(v); });
}
Tween Tweens::Fade(CanvasGroup* group, float end, float duration) {
  return TargetTween(group, end, duration, [](CanvasGroup& g) { return g.alpha(); },
                     [](CanvasGroup& g, const float& v) { g.SetAlpha(v); });
}
// Takes red, green and blue from the current colour at each write, so a colour change made during
// the fade survives.
Tween Tweens::Fade(Graphic* graphic, float end, float duration) {
  return TargetTween(graphic, end, duration, [](Graphic& g) { return g.color().a; },
                     [](Graphic& g, const float& v) { g.SetColor(Color(g.color().r, g.color().g, g.color().b, v)); });
}
// Writes alpha as well, so together with a Fade on the same graphic the later write decides the
// alpha.
Tween Tweens::ColorTo(Graphic* graphic, Color end, float duration) {
  return TargetTween(graphic, end, duration, [](Graphic& g) { return g.color(); },
                     [](Graphic& g, const Color& v) { g.SetColor(v); });
}

}  // namespace vg::engine
