#pragma once
// Base64 of the standard alphabet ("A-Z a-z 0-9 + /"), as bundles carry raw bytes inside JSON.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vg::engine {

// The bytes of `text`; nothing for a character outside the alphabet, a bad length or stray
// padding. Padding ("=") at the end may be left out.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);
std::string EncodeBase64(const std::uint8_t* bytes, std::size_t count);

}  // namespace vg::engine
