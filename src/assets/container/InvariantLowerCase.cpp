/*
 * Lower-cases UTF-8 by decoding one code point, mapping it by range and encoding it again. Bytes
 * that do not decode are copied singly, so the loop advances on every pass and the rest of the
 * text is still mapped.
 */
#include "assets/container/InvariantLowerCase.h"

#include <cstdint>

namespace vg::assets {
namespace {

char32_t LowerCodePoint(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // Latin-1, except the multiplication sign
  if (c >= 0x100 && c <= 0x17F) {
    // This mapping shortens the text from two bytes to one; the others here keep their encoded
    // length, so the output never outgrows the input.
    if (c == 0x130) return U'i';
    if (c == 0x178) return 0xFF;
    // Pairs sit next to each other, but the capital is odd in some runs and even in others: 0x139
    // becomes 0x13A, 0x100 becomes 0x101. 0x138, 0x149 and 0x17F fall outside both runs and stay.
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool evenUpper = (c <= 0x137 && c != 0x130) || (c >= 0x14A && c <= 0x177);
    if (oddUpper && (c % 2 == 1)) return c + 1;
    if (evenUpper && (c % 2 == 0)) return c + 1;
    return c;
  }
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
  return c;
}

// Decodes one well-formed UTF-8 sequence at text[i]; 0 when the bytes there are not one.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) { codePoint = lead; return 1; }
  // Leads 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences need no overlong
  // check below. Bytes C3 84 give (3 << 6) | 4 = 0xC4.
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; value = lead & 0x1F; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; value = lead & 0x0F; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; value = lead & 0x07; }
  else return 0;
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  // Lead 0xF4 can still carry values above 0x10FFFF, and surrogates are not valid in UTF-8.
  if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string ToLowerInvariant(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(text, i, codePoint);
    if (length == 0) {
      // Only one byte is skipped: in C3 41 the C3 is copied and the 41 then becomes 61.
      out += text[i++];
      continue;
    }
    AppendUtf8(LowerCodePoint(codePoint), out);
    i += length;
  }
  return out;
}

}  // namespace vg::assets
