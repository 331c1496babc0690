#pragma once
// Easing curves: each maps the normalised time 0..1 to the eased progress (0 at 0, 1 at 1;
// Back and Elastic overshoot in between).

namespace vg::engine {

enum class Ease : int {
  Linear = 0,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

float EaseEvaluate(Ease ease, float t);

}  // namespace vg::engine
