#pragma once
// Colours written as text, the way style sheets and rich text write them:
//   "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hexadecimal, either case; a missing alpha is opaque)
//   or one of the colour names red, cyan, blue, darkblue, lightblue, purple, yellow, lime,
//   fuchsia, white, silver, grey, black, orange, brown, maroon, green, olive, navy, teal, aqua,
//   magenta (any case), with their usual web values.

#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace vg::engine {

class ColorUtility {
 public:
  ColorUtility() = delete;

  // False for anything else (the output is left as it was, so a caller's default stays).
  static bool TryParseHtmlString(std::string_view text, Color& color);
  // "RRGGBB" / "RRGGBBAA" in upper case, without "#"; channels clamped to [0, 1] and rounded.
  static std::string ToHtmlStringRGB(const Color& color);
  static std::string ToHtmlStringRGBA(const Color& color);
};

}  // namespace vg::engine
