/*
 * Computes easing curves from closed formulas, without any state. EaseEvaluate settles the two
 * ends and then picks a formula by curve; Power serves the Quad to Quint families and OutBounce
 * the three Bounce curves. The in-out curves pass through 0.5 at t = 0.5, where their halves meet.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace vg::engine {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas of equal steepness, joined where they reach 1; 7.5625 is 2.75 squared. The added
// constants are the low points between bounces: t = 0.5 falls in the second arc and gives 0.0156 +
// 0.75 = 0.7656.
float OutBounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

float Power(float t, int power, int mode) {  // mode 0 in, 1 out, 2 in-out
  if (mode == 0) return std::pow(t, static_cast<float>(power));
  if (mode == 1) return 1 - std::pow(1 - t, static_cast<float>(power));
  // With power 2, t = 0.25 gives 0.5 * 0.5 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
  return t < 0.5f ? std::pow(2 * t, static_cast<float>(power)) / 2
                  : 1 - std::pow(-2 * t + 2, static_cast<float>(power)) / 2;
}
}  // namespace

float EaseEvaluate(Ease ease, float t) {
  // The ends are returned exactly because some formulas only come near them: InExpo at 0 would
  // give 2^-10, about 0.001.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return Power(t, 2, 0);
    case Ease::OutQuad: return Power(t, 2, 1);
    case Ease::InOutQuad: return Power(t, 2, 2);
    case Ease::InCubic: return Power(t, 3, 0);
    case Ease::OutCubic: return Power(t, 3, 1);
    case Ease::InOutCubic: return Power(t, 3, 2);
    case Ease::InQuart: return Power(t, 4, 0);
    case Ease::OutQuart: return Power(t, 4, 1);
    case Ease::InOutQuart: return Power(t, 4, 2);
    case Ease::InQuint: return Power(t, 5, 0);
    case Ease::OutQuint: return Power(t, 5, 1);
    case Ease::InOutQuint: return Power(t, 5, 2);
    case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InElastic:
      return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
      const float c = 2 * kPi / 4.5f;
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                      : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c) / 2 + 1;
    }
    // Dips to about -0.1 near t = 0.42 before rising, so callers must expect values outside 0..1.
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      const float c = kBack * 1.525f;
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
    }
    // The out curve turned about its centre: time and result are both mirrored.
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value that matches no case, which then eases like Linear.
  return t;
}

}  // namespace vg::engine
