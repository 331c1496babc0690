#include "engine/math/MathJson.h"

#include <cctype>
#include <string>

namespace vg::engine {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

void from_json(const nlohmann::json& j, Color& c) {
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
      throw nlohmann::json::type_error::create(302, "a colour string must be #RRGGBB or #RRGGBBAA", &j);
    }
    float parts[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
      const int high = HexDigit(text[1 + i * 2]);
      const int low = HexDigit(text[2 + i * 2]);
      if (high < 0 || low < 0) {
        throw nlohmann::json::type_error::create(302, "a colour string has a bad digit", &j);
      }
      parts[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    c = Color(parts[0], parts[1], parts[2], parts[3]);
    return;
  }
  static const char* const names[] = {"r", "g", "b", "a"};
  float f[4] = {c.r, c.g, c.b, 1.0f};
  if (j.is_object()) f[3] = c.a;
  json_detail::ReadFloats(j, names, f, 3);
  c = Color(f[0], f[1], f[2], f[3]);
}

}  // namespace vg::engine
