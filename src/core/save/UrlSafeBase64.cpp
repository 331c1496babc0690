/*
 * Converts between bytes and unpadded Base64 text. Encode and Decode keep no state and mirror each
 * other: three bytes become four characters, and a shorter tail of one or two bytes becomes two or
 * three.
 */
#include "core/save/UrlSafeBase64.h"

#include <stdexcept>

namespace vg::core::UrlSafeBase64 {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  // The standard alphabet's two characters are read too (hand-edited files).
  if (c == '-' || c == '+') return 62;
  if (c == '_' || c == '/') return 63;
  return -1;
}
}  // namespace

std::string Encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text.push_back(kAlphabet[(group >> shift) & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The missing low bytes count as zero. The single byte 0xFF gives the sextets 63 and 48, hence
    // "_w".
    std::uint32_t group = bytes[i] << 16;
    if (rest == 2) group |= bytes[i + 1] << 8;
    text.push_back(kAlphabet[(group >> 18) & 63]);
    text.push_back(kAlphabet[(group >> 12) & 63]);
    if (rest == 2) text.push_back(kAlphabet[(group >> 6) & 63]);
  }
  return text;
}

std::vector<std::uint8_t> Decode(std::string_view text) {
  // Padding that is already there is taken as it stands.
  if (text.size() % 4 == 0) {
    for (int i = 0; i < 2 && !text.empty() && text.back() == '='; ++i) text.remove_suffix(1);
  }
  // A lone trailing character cannot carry a whole byte.
  if (text.size() % 4 == 1) throw std::invalid_argument("not valid Base64: impossible length");
  std::vector<std::uint8_t> bytes;
  // Exact for unpadded text: 2 characters give 1 byte, 3 give 2 and 4 give 3.
  bytes.reserve(text.size() * 3 / 4);
  std::uint32_t group = 0;
  int bits = 0;
  for (char c : text) {
    const int sextet = SextetOf(c);
    if (sextet < 0) throw std::invalid_argument("not valid Base64: unexpected character");
    // Old bits may run off the top of group, since at most 12 are pending here. For "_w", 63 and
    // 48 make 4080 with 12 bits; shifted right by 4 that is 255 again, and the 4 spare bits are
    // dropped.
    group = (group << 6) | static_cast<std::uint32_t>(sextet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>((group >> bits) & 0xFF));
    }
  }
  return bytes;
}

}  // namespace vg::core::UrlSafeBase64
