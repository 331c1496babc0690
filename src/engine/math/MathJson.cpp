/*
 * Reads colours and gradients from JSON, reporting a bad shape by throwing type_error. A gradient
 * reads each of its colour keys through the Color overload.
 */
#include "engine/math/MathJson.h"

#include <string>

#include "engine/math/ColorUtility.h"

namespace vg::engine {

void from_json(const nlohmann::json& j, Color& c) {
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    // Narrower than TryParseHtmlString, which would also accept names and the short hex forms.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
      throw nlohmann::json::type_error::create(302, "a colour string must be #RRGGBB or #RRGGBBAA", &j);
    }
    if (!ColorUtility::TryParseHtmlString(text, c)) {
      throw nlohmann::json::type_error::create(302, "a colour string has a bad digit", &j);
    }
    return;
  }
  static const char* const names[] = {"r", "g", "b", "a"};
  // An array of three numbers means opaque, while an object that omits a channel keeps the value c
  // already had, alpha included.
  float f[4] = {c.r, c.g, c.b, 1.0f};
  if (j.is_object()) f[3] = c.a;
  json_detail::ReadFloats(j, names, f, 3);
  c = Color(f[0], f[1], f[2], f[3]);
}

void from_json(const nlohmann::json& j, Gradient& g) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a gradient must be an object", &j);
  std::vector<GradientColorKey> colors;
  std::vector<GradientAlphaKey> alphas;
  if (const auto it = j.find("colorKeys"); it != j.end()) {
    for (const nlohmann::json& key : *it) {
      GradientColorKey read;
      key.at("color").get_to(read.color);
      read.time = key.value("time", 0.0f);
      colors.push_back(read);
    }
  }
  if (const auto it = j.find("alphaKeys"); it != j.end()) {
    for (const nlohmann::json& key : *it) {
      GradientAlphaKey read;
      read.alpha = key.value("alpha", 1.0f);
      read.time = key.value("time", 0.0f);
      alphas.push_back(read);
    }
  }
  // Both lists are complete before g changes, so a malformed key leaves it untouched.
  g.SetKeys(std::move(colors), std::move(alphas));
  // Any string other than "Fixed" selects Blend.
  g.mode = j.value("mode", std::string("Blend")) == "Fixed" ? GradientMode::Fixed : GradientMode::Blend;
}

}  // namespace vg::engine
