#pragma once
// How water settings read from data: a day/night curve is one value (day and night equal) or
// {"day": v, "night": v}; a colour is [r, g, b, a] or {"r": ...}; basic waves and waves are
// objects with their field names; the stencil enums are their integer values. A free curve is
// {"keys": [{"time": t, "value": v}, ...]}, at most 64 keys.

#include <nlohmann/json.hpp>

#include "engine/math/MathJson.h"
#include "island/ocean/DayNightCurve.h"
#include "island/ocean/WaveTypes.h"

namespace vg::island {

template <class T, template <class> class Base>
void from_json(const nlohmann::json& j, BlendedDayNightCurve<T, Base>& curve) {
  if (j.is_object() && (j.contains("day") || j.contains("night"))) {
    if (j.contains("day")) j.at("day").get_to(curve.m_Day);
    if (j.contains("night")) j.at("night").get_to(curve.m_Night);
    return;
  }
  T value = curve.m_Day;
  j.get_to(value);
  curve.m_Day = value;
  curve.m_Night = value;
}

void from_json(const nlohmann::json& j, BasicWaves& waves);
void from_json(const nlohmann::json& j, Wave& wave);
void from_json(const nlohmann::json& j, TimeOfDayFactorCurve& curve);

}  // namespace vg::island
