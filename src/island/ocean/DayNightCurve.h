#pragma once
// A value that changes between day and night: a (day, night) pair blended by the time of day
// (0 day, 1 night, clamped), per component. A single value converts to a curve whose day and
// night are equal.
//
//   DayNightCurveColor shallow{Color(0, 0.4f, 0.5f, 1), Color(0, 0.1f, 0.2f, 1)};
//   Color dusk = shallow.Evaluate(0.5f);
//   DayNightCurveFloat visibility = 5.0f;   // 5 at every time

#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace vg::island {

namespace day_night_detail {
inline float Blend(float day, float night, float s) { return day + s * (night - day); }
inline engine::Color Blend(const engine::Color& day, const engine::Color& night, float s) {
  return {Blend(day.r, night.r, s), Blend(day.g, night.g, s), Blend(day.b, night.b, s),
          Blend(day.a, night.a, s)};
}
inline engine::Vector2 Blend(const engine::Vector2& day, const engine::Vector2& night, float s) {
  return {Blend(day.x, night.x, s), Blend(day.y, night.y, s)};
}
}  // namespace day_night_detail

template <class T>
class DayNightCurve {
 public:
  DayNightCurve(T day, T night) : m_Day(day), m_Night(night) {}
  virtual ~DayNightCurve() = default;
  const T& day() const { return m_Day; }
  const T& night() const { return m_Night; }
  virtual T Evaluate(float time) const = 0;

  T m_Day;
  T m_Night;
};

// The same shape as DayNightCurve; its colours are edited as high-dynamic-range colours.
template <class T>
class DayNightCurveHDR {
 public:
  DayNightCurveHDR(T day, T night) : m_Day(day), m_Night(night) {}
  virtual ~DayNightCurveHDR() = default;
  const T& day() const { return m_Day; }
  const T& night() const { return m_Night; }
  virtual T Evaluate(float time) const = 0;

  T m_Day;
  T m_Night;
};

// The concrete kinds: the straight blend, clamped to [0, 1].
template <class T, template <class> class Base>
class BlendedDayNightCurve final : public Base<T> {
 public:
  BlendedDayNightCurve(T day, T night) : Base<T>(day, night) {}
  BlendedDayNightCurve(T value) : Base<T>(value, value) {}  // NOLINT: implicit by design
  T Evaluate(float time) const override {
    return day_night_detail::Blend(this->m_Day, this->m_Night, engine::Mathf::Clamp01(time));
  }
};

using DayNightCurveFloat = BlendedDayNightCurve<float, DayNightCurve>;
using DayNightCurveColor = BlendedDayNightCurve<engine::Color, DayNightCurve>;
using DayNightCurveVector2 = BlendedDayNightCurve<engine::Vector2, DayNightCurve>;
using DayNightCurveColorHDR = BlendedDayNightCurve<engine::Color, DayNightCurveHDR>;

// A free keyframed curve over the time of day, as a factor: a curve without keys is the neutral
// factor 1, so an artist who never drew one changes nothing.
class TimeOfDayFactorCurve {
 public:
  engine::AnimationCurve curve;
  float Evaluate(float time) const { return curve.length() == 0 ? 1.0f : curve.Evaluate(time); }
};

}  // namespace vg::island
