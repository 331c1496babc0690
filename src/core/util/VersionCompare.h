#pragma once
// The two comparisons of dot-separated version texts. They differ where the part counts
// differ, and each caller picks the one its data means:
//
//   PaddingWithZero("1.2", "1.2.0") == 0     PaddingWithZero("1.2", "1.2.1") == -1
//   EqualWhenLengthsDiffer("1.2", "1.2.0") == 0     EqualWhenLengthsDiffer("1.2", "1.2.1") == 0
//
// Both answer +1 when `a` is newer than `b`, -1 when it is older and 0 when they are equal.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vg::core {

class VersionCompare {
 public:
  // Missing parts count as zero; a part that is not a 32-bit integer counts as zero.
  static int PaddingWithZero(std::string_view a, std::string_view b);
  // Versions with different numbers of parts, or an empty one, are not comparable and count as
  // equal (logged: an error for an empty text, a warning once per pair otherwise). Positions
  // where either part is not a 32-bit integer are skipped. Stored installed versions rely on it.
  static int EqualWhenLengthsDiffer(std::string_view a, std::string_view b);

  // A 32-bit decimal integer with optional blanks around and a leading '+'; none otherwise.
  static std::optional<std::int32_t> ParsePart(std::string_view text);

  VersionCompare() = delete;
};

}  // namespace vg::core
