#pragma once
// Network byte order for the frame headers. Reads are bounds-checked: a short input throws
// std::out_of_range instead of reading past the end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vg::net {

class BigEndianConverter {
 public:
  static std::array<std::uint8_t, 2> GetBytes(std::int16_t value);
  static std::array<std::uint8_t, 4> GetBytes(std::int32_t value);
  static void Append(std::vector<std::uint8_t>& out, std::int16_t value);
  static void Append(std::vector<std::uint8_t>& out, std::int32_t value);

  static std::int16_t ToInt16(std::span<const std::uint8_t> bytes, std::size_t offset);
  static std::int32_t ToInt32(std::span<const std::uint8_t> bytes, std::size_t offset);
  static std::uint8_t ToByte(std::span<const std::uint8_t> bytes, std::size_t offset);
};

}  // namespace vg::net
