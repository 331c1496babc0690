#include "assets/container/Base64.h"

#include "assets/container/ContainerErrors.h"
#include "engine/base/Base64.h"

namespace vg::assets {

// The engine's decoder, with the key texts' rules around it: spaces, tabs and line breaks are
// skipped, and the padding must be there.
std::vector<std::uint8_t> DecodeBase64(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') digits.push_back(c);
  }
  std::optional<std::vector<std::uint8_t>> bytes;
  if (digits.size() % 4 == 0) bytes = engine::DecodeBase64(digits);
  if (!bytes) throw KeyFormatError("Key text is not valid Base64");
  return std::move(*bytes);
}

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
  return engine::EncodeBase64(bytes.data(), bytes.size());
}

}  // namespace vg::assets
