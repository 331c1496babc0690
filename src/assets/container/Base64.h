#pragma once
// Base64 decoding of key texts (standard alphabet, "=" padding; spaces, tabs and line breaks are
// ignored). Anything else throws KeyFormatError, whose message never quotes the text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vg::assets {

std::vector<std::uint8_t> DecodeBase64(std::string_view text);
// Standard alphabet with "=" padding, no line breaks.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);

}  // namespace vg::assets
