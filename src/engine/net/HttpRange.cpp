/*
 * Reads the numbers out of the two byte-range header values by narrowing a string_view step by
 * step, without copying text. Both parsers strip the unit with StartsWithUnit and convert digits
 * through Number, so overflow and stray characters are refused in one place.
 */
#include "engine/net/HttpRange.h"

#include <charconv>

namespace vg::engine {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Digits only (no sign, no spaces), without overflow.
std::optional<std::uint64_t> Number(std::string_view text) {
  // Nineteen digits reach at most 9999999999999999999, which still fits in 64 bits; longer text is
  // refused even when its value would fit.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool StartsWithUnit(std::string_view& text, char separator) {
  constexpr std::string_view kUnit = "bytes";
  // The size test comes first so that the character after the unit exists; the view is shortened
  // only on a match.
  if (text.size() <= kUnit.size() || text.substr(0, kUnit.size()) != kUnit || text[kUnit.size()] != separator) {
    return false;
  }
  text.remove_prefix(kUnit.size() + 1);
  return true;
}

}  // namespace

std::optional<ByteRange> ParseRangeHeader(std::string_view value) {
  value = Trim(value);
  if (!StartsWithUnit(value, '=')) return std::nullopt;
  value = Trim(value);
  const auto dash = value.find('-');
  if (dash == std::string_view::npos || value.find(',') != std::string_view::npos) return std::nullopt;
  // A suffix form such as "bytes=-500" has its dash at 0, so the first number is empty and
  // refused.
  const auto first = Number(Trim(value.substr(0, dash)));
  if (!first) return std::nullopt;
  ByteRange range{*first, std::nullopt};
  const std::string_view rest = Trim(value.substr(dash + 1));
  if (!rest.empty()) {
    range.last = Number(rest);
    if (!range.last || *range.last < range.first) return std::nullopt;
  }
  return range;
}

std::optional<ContentRange> ParseContentRange(std::string_view value) {
  value = Trim(value);
  if (!StartsWithUnit(value, ' ')) return std::nullopt;
  value = Trim(value);
  const auto slash = value.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view span = Trim(value.substr(0, slash));
  const std::string_view complete = Trim(value.substr(slash + 1));
  ContentRange range;
  if (complete != "*") {
    range.complete = Number(complete);
    if (!range.complete) return std::nullopt;
  }
  if (span == "*") {
    if (!range.complete) return std::nullopt;  // "bytes */*" says nothing
    return range;
  }
  const auto dash = span.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  range.first = Number(span.substr(0, dash));
  range.last = Number(span.substr(dash + 1));
  if (!range.first || !range.last || *range.last < *range.first) return std::nullopt;
  // Positions count from 0 and include the last one: "bytes 0-99/100" passes, while "bytes
  // 0-100/100" names a byte past the end.
  if (range.complete && *range.last >= *range.complete) return std::nullopt;
  return range;
}

}  // namespace vg::engine
