#pragma once
// Reading the SDK's messages: JSON text from outside, read without exceptions and within bounds.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vg::sdk {

struct SdkJson {
  static constexpr std::size_t kMaxMessageBytes = 64 * 1024;
  static constexpr int kMaxDepth = 32;

  // The document, or nullopt with `error` set (too long, too deep, or not JSON).
  static std::optional<nlohmann::json> Parse(std::string_view text, std::string* error = nullptr);
  // The text form of a scalar: strings as they are, numbers in decimal, booleans "true"/"false";
  // nullopt for null, objects and arrays.
  static std::optional<std::string> ScalarText(const nlohmann::json& value);
};

}  // namespace vg::sdk
