#pragma once
// The game's language codes and the publisher SDK's.

#include <optional>
#include <string>
#include <string_view>

namespace vg::sdk {

class TQLanguageMapper {
 public:
  static constexpr const char* FallbackSdkLang = "en";

  static bool IsSdkLanguage(std::string_view code);
  // "ch" -> "zh", "zh" -> "zhtc", "ind" -> "id", others unchanged; empty or not an SDK code -> "en".
  static std::string ToSdk(std::string_view gameCliCode);
  // Trimmed, then "zh" -> "ch", "zhtc" -> "zh", "id" -> "ind"; blank -> nullopt.
  static std::optional<std::string> ToGame(std::string_view sdkLang);
};

}  // namespace vg::sdk
