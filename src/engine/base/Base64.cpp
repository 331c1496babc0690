/*
 * Converts between bytes and Base64 text, with both directions built on one alphabet string. The
 * decoder looks characters up in a reverse table computed at compile time, gathers four of them
 * into 24 bits and emits three bytes. Neither function keeps state between calls.
 */
#include "engine/base/Base64.h"

#include <array>

namespace vg::engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  // Entries left at -1 mark characters outside the alphabet, '=' included, so padding that was not
  // stripped makes decoding fail.
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr std::array<std::int8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  if (text.size() % 4 == 0 && !text.empty()) {
    // Up to two padding characters, at the end only.
    std::size_t pad = 0;
    while (pad < 2 && text[text.size() - 1 - pad] == '=') ++pad;
    text.remove_suffix(pad);
  }
  // One left-over character holds 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const std::int8_t value = kDecode[static_cast<unsigned char>(c)];
    if (value < 0) return std::nullopt;
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    if (++count == 4) {
      bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
      bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
      bytes.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // Two left-over characters hold 12 bits, of which the low 4 are filler; three hold 18, with 2
  // filler. "TWE" gives 79236: shifted by 10 it is 77, by 2 its low byte is 97, so "Ma".
  if (count == 2) {
    bytes.push_back(static_cast<std::uint8_t>(bits >> 4));
  } else if (count == 3) {
    bytes.push_back(static_cast<std::uint8_t>(bits >> 10));
    bytes.push_back(static_cast<std::uint8_t>(bits >> 2));
  }
  return bytes;
}

std::string EncodeBase64(const std::uint8_t* bytes, std::size_t count) {
  std::string text;
  // Rounds up to whole groups: 4 bytes need 8 characters.
  text.reserve((count + 2) / 3 * 4);
  for (std::size_t i = 0; i < count; i += 3) {
    const std::size_t n = count - i < 3 ? count - i : 3;
    std::uint32_t bits = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (n > 1) bits |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) bits |= bytes[i + 2];
    text.push_back(kAlphabet[bits >> 18 & 63]);
    text.push_back(kAlphabet[bits >> 12 & 63]);
    text.push_back(n > 1 ? kAlphabet[bits >> 6 & 63] : '=');
    text.push_back(n > 2 ? kAlphabet[bits & 63] : '=');
  }
  return text;
}

}  // namespace vg::engine
