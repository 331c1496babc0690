#pragma once

#include <cstddef>
#include <string>

namespace vg::engine {

// Lower-case hex digits of a byte string (digests, identifiers).
inline std::string LowerHex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    hex.push_back(kHex[bytes[i] >> 4]);
    hex.push_back(kHex[bytes[i] & 0x0f]);
  }
  return hex;
}

}  // namespace vg::engine
