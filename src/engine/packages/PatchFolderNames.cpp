/*
 * Sorts folder names into staging and set-aside ones by their text alone, without looking at the
 * disk. The zip form is tried first, then the "_temp_" form; both demand a target name before the
 * mark, so a bare mark or suffix does not match.
 */
#include "engine/packages/PatchFolderNames.h"

#include <cctype>

namespace vg::engine {

namespace {

bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    // The cast matters: isdigit is undefined for negative char values, which non-ASCII bytes can
    // be.
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// Empty text passes; the caller hands in exactly 32 characters.
bool AllHex(std::string_view text) {
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

}  // namespace

std::string PatchFolderNames::UnzipStagingPrefix(const std::string& target, long pid) {
  return target + std::string(kUnzipStagingMark) + std::to_string(pid) + "-";
}

bool PatchFolderNames::IsStagingFolder(std::string_view name, long* pid) {
  // "<target>.unzip-<pid>-<n>-<random>": three decimal numbers after the last mark.
  if (const auto mark = name.rfind(kUnzipStagingMark); mark != std::string_view::npos && mark > 0) {
    // Taking the last mark lets the target contain the mark itself. For "a.unzip-12-3-77" the rest
    // is "12-3-77" and pid becomes 12.
    std::string_view rest = name.substr(mark + kUnzipStagingMark.size());
    std::string_view parts[3];
    for (int i = 0; i < 3; ++i) {
      // The third part runs to the end of the name, so "12-3-7-8" fails on "7-8".
      const auto dash = i < 2 ? rest.find('-') : rest.size();
      if (dash == std::string_view::npos) return false;
      parts[i] = rest.substr(0, dash);
      if (!AllDigits(parts[i])) return false;
      rest = i < 2 ? rest.substr(dash + 1) : std::string_view();
    }
    if (pid != nullptr) *pid = std::stol(std::string(parts[0]));
    return true;
  }
  // "<target>_temp_<32 hex digits>".
  constexpr std::size_t kGuidDigits = 32;
  // Mark and digits take 38 characters, so the name needs at least 39. In a 40-character name the
  // mark must start at index 2.
  if (name.size() > kTempStagingMark.size() + kGuidDigits) {
    const std::size_t mark = name.size() - kGuidDigits - kTempStagingMark.size();
    if (name.substr(mark, kTempStagingMark.size()) == kTempStagingMark && AllHex(name.substr(name.size() - kGuidDigits))) {
      if (pid != nullptr) *pid = 0;
      return true;
    }
  }
  return false;
}

bool PatchFolderNames::IsSetAsideFolder(std::string_view name) {
  return name.size() > kSetAsideSuffix.size() && name.ends_with(kSetAsideSuffix);
}

}  // namespace vg::engine
