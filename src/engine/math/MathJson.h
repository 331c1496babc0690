#pragma once
// JSON forms of the math types, for serialized fields of scene files and node templates:
//   Vector2 [x, y] or {"x": .., "y": ..}; Vector3 [x, y, z]; Vector4 [x, y, z, w];
//   Vector2Int [x, y] or {"x": .., "y": ..}, integers only;
//   Color   [r, g, b, a], {"r": ..} or "#RRGGBB" / "#RRGGBBAA"; Rect [x, y, width, height];
//   Bounds  {"center": [x, y, z], "extents": [x, y, z]} (half sizes; absent keys are zero).
// A value of another shape throws nlohmann::json::type_error, which the scene builder logs.

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace vg::engine {

namespace json_detail {
// Components `names` of `value`, from an array of that many numbers or an object of them.
template <std::size_t N>
void ReadFloats(const nlohmann::json& value, const char* const (&names)[N], float (&out)[N],
                std::size_t required) {
  if (value.is_array()) {
    if (value.size() < required || value.size() > N) {
      throw nlohmann::json::type_error::create(302, "wrong number of components", &value);
    }
    for (std::size_t i = 0; i < value.size(); ++i) out[i] = value[i].template get<float>();
    return;
  }
  if (value.is_object()) {
    for (std::size_t i = 0; i < N; ++i) {
      if (auto it = value.find(names[i]); it != value.end()) out[i] = it->template get<float>();
    }
    return;
  }
  throw nlohmann::json::type_error::create(302, "a vector must be an array or an object", &value);
}
}  // namespace json_detail

inline void from_json(const nlohmann::json& j, Vector2Int& v) {
  static const char* const names[] = {"x", "y"};
  int values[2] = {v.x, v.y};
  auto read = [&j](const nlohmann::json& c, int& out) {
    if (!c.is_number_integer()) throw nlohmann::json::type_error::create(302, "a grid vector holds integers", &j);
    const auto value = c.get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) {
      throw nlohmann::json::type_error::create(302, "a grid vector component is out of the int range", &j);
    }
    out = static_cast<int>(value);
  };
  if (j.is_array()) {
    if (j.size() != 2) throw nlohmann::json::type_error::create(302, "wrong number of components", &j);
    read(j[0], values[0]);
    read(j[1], values[1]);
  } else if (j.is_object()) {
    for (std::size_t i = 0; i < 2; ++i) {
      if (auto it = j.find(names[i]); it != j.end()) read(*it, values[i]);
    }
  } else {
    throw nlohmann::json::type_error::create(302, "a vector must be an array or an object", &j);
  }
  v = Vector2Int(values[0], values[1]);
}
inline void to_json(nlohmann::json& j, const Vector2Int& v) { j = {v.x, v.y}; }

inline void from_json(const nlohmann::json& j, Vector2& v) {
  static const char* const names[] = {"x", "y"};
  float f[2] = {v.x, v.y};
  json_detail::ReadFloats(j, names, f, 2);
  v = Vector2(f[0], f[1]);
}
inline void to_json(nlohmann::json& j, const Vector2& v) { j = {v.x, v.y}; }

inline void from_json(const nlohmann::json& j, Vector3& v) {
  static const char* const names[] = {"x", "y", "z"};
  float f[3] = {v.x, v.y, v.z};
  json_detail::ReadFloats(j, names, f, 2);
  v = Vector3(f[0], f[1], f[2]);
}
inline void to_json(nlohmann::json& j, const Vector3& v) { j = {v.x, v.y, v.z}; }

inline void from_json(const nlohmann::json& j, Vector4& v) {
  static const char* const names[] = {"x", "y", "z", "w"};
  float f[4] = {v.x, v.y, v.z, v.w};
  json_detail::ReadFloats(j, names, f, 4);
  v = Vector4(f[0], f[1], f[2], f[3]);
}
inline void to_json(nlohmann::json& j, const Vector4& v) { j = {v.x, v.y, v.z, v.w}; }

void from_json(const nlohmann::json& j, Color& c);
inline void to_json(nlohmann::json& j, const Color& c) { j = {c.r, c.g, c.b, c.a}; }

// Gradient {"colorKeys": [{"color": <Color>, "time": t}, ..], "alphaKeys": [{"alpha": a,
// "time": t}, ..], "mode": "Blend" | "Fixed"}; a missing list keeps the default key.
void from_json(const nlohmann::json& j, Gradient& g);

inline void from_json(const nlohmann::json& j, Rect& r) {
  static const char* const names[] = {"x", "y", "width", "height"};
  float f[4] = {r.x, r.y, r.width, r.height};
  json_detail::ReadFloats(j, names, f, 4);
  r = Rect(f[0], f[1], f[2], f[3]);
}
inline void to_json(nlohmann::json& j, const Rect& r) { j = {r.x, r.y, r.width, r.height}; }

inline void from_json(const nlohmann::json& j, Bounds& b) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "bounds must be an object", &j);
  b = Bounds();
  if (j.contains("center")) from_json(j.at("center"), b.center);
  if (j.contains("extents")) from_json(j.at("extents"), b.extents);
}
inline void to_json(nlohmann::json& j, const Bounds& b) {
  j = nlohmann::json::object();
  to_json(j["center"], b.center);
  to_json(j["extents"], b.extents);
}

}  // namespace vg::engine
