/*
 * Turns UTF-8 bytes into glyphs with advances, one code point at a time, so that damaged text
 * still yields glyphs instead of stopping the decoding.
 */
#include "engine/ui/GlyphLayout.h"

namespace vg::engine::glyphs {

namespace {

// The next code point of UTF-8 text at `i` (advancing it); a bad byte reads as U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload bits: E2 82 AC has length 3, mask 0x0F, and grows from 0x2 to
  // 0x82 to 0x20AC.
  char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b >> 6) != 0x2) {
      // Steps over the lead byte alone, so C3 41 gives U+FFFD and then "A".
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(length);
  return cp;
}

}  // namespace

void Decode(std::string_view text, float fontSize, std::size_t maxBytes, std::vector<Glyph>& out) {
  out.clear();
  text = text.substr(0, std::min(text.size(), maxBytes));
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = NextCodePoint(text, i);
    if (cp == U'\r') continue;
    out.push_back(Glyph{cp, cp == U'\n' ? 0.0f : Advance(cp, fontSize)});
  }
}

}  // namespace vg::engine::glyphs
