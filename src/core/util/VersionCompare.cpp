#include "core/util/VersionCompare.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/log/GLog.h"
#include "core/util/VersionUtility.h"

namespace vg::core {
namespace {

std::vector<std::string_view> SplitKeepingEmpty(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

// Versions of different lengths compare equal; said once per pair, as a warning.
void WarnLengthMismatchOnce(std::string_view a, std::string_view b) {
  static std::mutex s_Mutex;
  static std::set<std::pair<std::string, std::string>> s_Seen;
  constexpr std::size_t kRemembered = 256;
  {
    std::lock_guard lock(s_Mutex);
    auto key = std::make_pair(std::string(a), std::string(b));
    if (s_Seen.contains(key)) return;
    if (s_Seen.size() < kRemembered) s_Seen.insert(std::move(key));
  }
  GLog::Warning("[VersionUtil] Compare version error: " + std::string(a) + " " + std::string(b));
}

}  // namespace

int VersionCompare::PaddingWithZero(std::string_view a, std::string_view b) {
  const std::vector<std::int32_t> partsA = VersionUtility::GenerateVersion(a);
  const std::vector<std::int32_t> partsB = VersionUtility::GenerateVersion(b);
  const std::size_t count = std::max(partsA.size(), partsB.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t partA = i < partsA.size() ? partsA[i] : 0;
    const std::int32_t partB = i < partsB.size() ? partsB[i] : 0;
    if (partA > partB) return 1;
    if (partA < partB) return -1;
  }
  return 0;
}

int VersionCompare::EqualWhenLengthsDiffer(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) {
    GLog::Error("[VersionUtil] Compare version error: " + std::string(a) + " " + std::string(b));
    return 0;
  }
  const std::vector<std::string_view> partsA = SplitKeepingEmpty(a);
  const std::vector<std::string_view> partsB = SplitKeepingEmpty(b);
  if (partsA.size() != partsB.size()) {
    WarnLengthMismatchOnce(a, b);
    return 0;
  }
  for (std::size_t i = 0; i < partsA.size(); ++i) {
    const std::optional<std::int32_t> numberA = ParsePart(partsA[i]);
    const std::optional<std::int32_t> numberB = ParsePart(partsB[i]);
    if (!numberA || !numberB) continue;
    if (*numberA > *numberB) return 1;
    if (*numberA < *numberB) return -1;
  }
  return 0;
}

std::optional<std::int32_t> VersionCompare::ParsePart(std::string_view text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace vg::core
