#include "core/util/VersionUtility.h"

#include "core/util/VersionCompare.h"
#include "engine/log/Logger.h"

namespace vg::core {

namespace {
// The whitespace a .NET-style integer parse skips around the number.
bool IsParseSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

const std::regex& VersionUtility::s_ValidRegex() {
  static const std::regex s_Regex(R"((\d+)\.(\d+)\.(\d+)\.(\d+))");
  return s_Regex;
}

bool VersionUtility::IsValid(std::string_view version) {
  if (version.size() > kMaxVersionBytes) {
    engine::Debug::LogWarning("[VersionUtility] version text of " + std::to_string(version.size()) +
                              " bytes is too long to be a version");
    return false;
  }
  return std::regex_search(version.begin(), version.end(), s_ValidRegex());
}

std::string VersionUtility::GetAppVersion(std::string_view version) {
  if (!IsValid(version)) return {};
  return std::string(version.substr(0, version.rfind('.')));
}

std::vector<std::int32_t> VersionUtility::GenerateVersion(std::string_view version) {
  std::vector<std::int32_t> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = version.find('.', start);
    parts.push_back(TryParse(version.substr(start, dot == std::string_view::npos ? dot : dot - start)));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

std::int32_t VersionUtility::TryParse(std::string_view text) {
  while (!text.empty() && IsParseSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsParseSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  // Accumulate the magnitude; -2147483648 is the one value whose magnitude exceeds INT32_MAX.
  constexpr std::int64_t kLimit = 2147483648LL;
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kLimit) return 0;
  }
  if (!negative && magnitude == kLimit) return 0;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

int VersionUtility::CompareVersion(std::string_view oldVersion, std::string_view newVersion) {
  return VersionCompare::PaddingWithZero(newVersion, oldVersion);
}

}  // namespace vg::core
