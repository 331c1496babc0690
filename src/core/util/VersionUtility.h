#pragma once
// Four-part version strings ("1.2.3.4").

#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace vg::core {

class VersionUtility {
 public:
  // Texts longer than this are not searched (treated as invalid, with a warning): the regex
  // engine recurses per character.
  static constexpr std::size_t kMaxVersionBytes = 1024;

  // "(\d+)\.(\d+)\.(\d+)\.(\d+)", searched anywhere in the text.
  static const std::regex& s_ValidRegex();

  static bool IsValid(std::string_view version);
  // The text before the last dot of a valid version ("1.2.3.4" gives "1.2.3"); else "".
  static std::string GetAppVersion(std::string_view version);
  // Splits at every dot (empty parts kept) and parses each part with TryParse.
  static std::vector<std::int32_t> GenerateVersion(std::string_view version);
  // A 32-bit integer with optional surrounding whitespace and sign; anything else, overflow
  // included, gives 0.
  static std::int32_t TryParse(std::string_view verStr);
  // 1 when newVersion is higher, -1 when lower, 0 when equal; missing parts count as 0
  // (VersionCompare::PaddingWithZero with the newer-first order turned round).
  static int CompareVersion(std::string_view oldVersion, std::string_view newVersion);
};

}  // namespace vg::core
