#pragma once
// Base64 with the URL-safe alphabet of RFC 4648 ("-" and "_" for "+" and "/") and without "="
// padding: the stored form of encrypted save-file names and values, safe in file names and on
// either side of "=".

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vg::core::UrlSafeBase64 {

std::string Encode(std::span<const std::uint8_t> bytes);

// Accepts the unpadded form, and also complete padding and the standard alphabet's "+" and "/";
// throws std::invalid_argument on any other character or an impossible length.
std::vector<std::uint8_t> Decode(std::string_view text);

}  // namespace vg::core::UrlSafeBase64
