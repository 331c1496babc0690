#include "assets/container/Base64.h"

#include <array>

#include "assets/container/ContainerErrors.h"

namespace vg::assets {
namespace {

constexpr std::int8_t kInvalid = -1;
constexpr std::int8_t kSkip = -2;
constexpr std::int8_t kPad = -3;

constexpr std::array<std::int8_t, 256> MakeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  }
  for (char c : {' ', '\t', '\r', '\n'}) table[static_cast<unsigned char>(c)] = kSkip;
  table['='] = kPad;
  return table;
}

constexpr auto kTable = MakeTable();

[[noreturn]] void Fail() { throw KeyFormatError("Key text is not valid Base64"); }

}  // namespace

std::vector<std::uint8_t> DecodeBase64(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t quantum = 0;
  int digits = 0;
  int padding = 0;
  for (char c : text) {
    const std::int8_t value = kTable[static_cast<unsigned char>(c)];
    if (value == kSkip) continue;
    if (value == kInvalid) Fail();
    if (value == kPad) {
      // Padding only completes a quantum that holds at least two digits.
      if (digits + padding < 2 || ++padding > 2) Fail();
      continue;
    }
    if (padding > 0) Fail();
    quantum = (quantum << 6) | static_cast<std::uint32_t>(value);
    if (++digits == 4) {
      bytes.push_back(static_cast<std::uint8_t>(quantum >> 16));
      bytes.push_back(static_cast<std::uint8_t>(quantum >> 8));
      bytes.push_back(static_cast<std::uint8_t>(quantum));
      quantum = 0;
      digits = 0;
    }
  }
  if (padding == 0) {
    if (digits != 0) Fail();
    return bytes;
  }
  if (digits + padding != 4) Fail();
  if (digits == 2) {
    bytes.push_back(static_cast<std::uint8_t>(quantum >> 4));
  } else {
    bytes.push_back(static_cast<std::uint8_t>(quantum >> 10));
    bytes.push_back(static_cast<std::uint8_t>(quantum >> 2));
  }
  return bytes;
}

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t quantum = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(quantum >> shift) & 0x3F];
  }
  if (const std::size_t left = bytes.size() - i; left > 0) {
    std::uint32_t quantum = std::uint32_t{bytes[i]} << 16;
    if (left == 2) quantum |= std::uint32_t{bytes[i + 1]} << 8;
    text += kAlphabet[(quantum >> 18) & 0x3F];
    text += kAlphabet[(quantum >> 12) & 0x3F];
    text += left == 2 ? kAlphabet[(quantum >> 6) & 0x3F] : '=';
    text += '=';
  }
  return text;
}

}  // namespace vg::assets
