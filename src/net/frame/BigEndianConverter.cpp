/*
 * Converts signed 16- and 32-bit integers to bytes, highest byte first, and back, using shifts so
 * that the host's own byte order plays no part. The readers pass one shared bounds check before
 * they touch a byte, and the Append overloads build on GetBytes.
 */
#include "net/frame/BigEndianConverter.h"

#include <stdexcept>

namespace vg::net {

namespace {
void Require(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
  // The offset is tested first because the unsigned subtraction would wrap for an offset past the
  // end. With 11 bytes, reading 4 at offset 7 passes, while offset 8 leaves 3 and throws.
  if (offset > bytes.size() || bytes.size() - offset < count) {
    throw std::out_of_range("BigEndianConverter: reading past the end of the bytes");
  }
}
}  // namespace

std::array<std::uint8_t, 2> BigEndianConverter::GetBytes(std::int16_t value) {
  const auto u = static_cast<std::uint16_t>(value);
  return {static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
}

std::array<std::uint8_t, 4> BigEndianConverter::GetBytes(std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
}

void BigEndianConverter::Append(std::vector<std::uint8_t>& out, std::int16_t value) {
  const auto bytes = GetBytes(value);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void BigEndianConverter::Append(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto bytes = GetBytes(value);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

std::int16_t BigEndianConverter::ToInt16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  Require(bytes, offset, 2);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]));
}

std::int32_t BigEndianConverter::ToInt32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  Require(bytes, offset, 4);
  // Each byte is widened to unsigned first; as a plain int, a byte of 0x80 or more shifted by 24
  // would run into the sign bit.
  const std::uint32_t u = (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
                          (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
  return static_cast<std::int32_t>(u);
}

std::uint8_t BigEndianConverter::ToByte(std::span<const std::uint8_t> bytes, std::size_t offset) {
  Require(bytes, offset, 1);
  return bytes[offset];
}

}  // namespace vg::net
