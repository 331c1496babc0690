// Colour strings arrive from scripts and content: no text may crash the HTML colour parser, a
// failed parse leaves the caller's colour untouched, and a parsed colour has every channel in
// [0, 1] and writes back to the same hexadecimal digits. Input: any text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/ColorUtility.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vg::engine::Color untouched(0.25f, 0.5f, 0.75f, 0.125f);
  vg::engine::Color color = untouched;
  if (!vg::engine::ColorUtility::TryParseHtmlString(text, color)) {
    if (!color.ExactlyEquals(untouched)) std::abort();
    return 0;
  }
  for (const float channel : {color.r, color.g, color.b, color.a}) {
    if (!(channel >= 0.0f && channel <= 1.0f)) std::abort();
  }
  // The long hexadecimal form reads back as itself.
  if (text.size() == 9 && text.front() == '#') {
    std::string upper(text.substr(1));
    for (char& c : upper) {
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    if (vg::engine::ColorUtility::ToHtmlStringRGBA(color) != upper) std::abort();
  }
  return 0;
}
