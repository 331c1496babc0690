/*
 * Converts one JSON value at a time into an integer, float, bool or text, giving nullopt where no
 * acceptable result exists. Each typed conversion switches on the JSON type: numbers are checked
 * against the target's range, booleans become 1 or 0, and strings go through ParseInteger,
 * ParseFloating or both. Text for an integer target is tried as an integer first, because the
 * outcome decides whether a floating reading is still allowed. Objects, arrays and nulls are
 * refused by the typed conversions, while ToText serializes non-string values. Nothing is kept
 * between calls, so they may come in any order.
 */
#include "assets/memory/HotUpdateValue.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace vg::assets {

using nlohmann::json;

namespace {

// White space as the invariant number parsers skip it: tab to carriage return, and space.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result is a view into the caller's characters, so it lives only as long as they do and need
// not end in a terminator.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Folds only A to Z in `text`; `lowerWord` is compared as given, so it has to be lower case
// already or nothing with letters can match.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerWord[i]) return false;
  }
  return true;
}

// The value of a double in [min, max] truncated toward zero; `max` may be exclusive where the
// upper end has no exact double.
template <class I>
std::optional<I> Truncated(double value, double min, double max, bool maxInclusive) {
  // The range is tested before truncation, because casting a double outside the target type's
  // range is undefined. It also means 2147483647.5 is refused for a 32-bit int although its
  // truncated value would fit, and -0.5 is refused for an unsigned target.
  if (!(value >= min)) return std::nullopt;  // NaN too
  if (maxInclusive ? !(value <= max) : !(value < max)) return std::nullopt;
  return static_cast<I>(std::trunc(value));
}

std::optional<double> NumberAsDouble(const json& value) {
  switch (value.type()) {
    case json::value_t::number_integer:
      // Integers beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.
      return static_cast<double>(value.get<std::int64_t>());
    case json::value_t::number_unsigned:
      return static_cast<double>(value.get<std::uint64_t>());
    case json::value_t::number_float:
      return value.get<double>();
    default:
      return std::nullopt;
  }
}

// A signed or unsigned JSON integer in [min, max].
std::optional<std::int64_t> IntegerIn(const json& value, std::int64_t min, std::int64_t max) {
  // The parser stores non-negative integers as unsigned and negative ones as signed, so both forms
  // arrive here. Unsigned is handled first because reading a value above the int64 maximum as
  // signed would turn it negative.
  if (value.is_number_unsigned()) {
    const std::uint64_t u = value.get<std::uint64_t>();
    // A negative `max` is excluded first, since its cast to unsigned would become a huge limit.
    if (max < 0 || u > static_cast<std::uint64_t>(max)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  const std::int64_t i = value.get<std::int64_t>();
  if (i < min || i > max) return std::nullopt;
  return i;
}

}  // namespace

std::optional<std::int64_t> HotUpdateValue::ParseInteger(std::string_view text, std::int64_t min,
                                                         std::int64_t max, bool& isInteger) {
  isInteger = false;
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Blank text or a lone sign leaves `isInteger` false, as does any non-digit below.
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
  }
  // Set before the range is examined, so a caller can tell "3000000000", an integer that does not
  // fit an int, from "12.5", which is not integer text.
  isInteger = true;
  // Magnitude with overflow detection; the limits fit in 2^63.
  std::uint64_t magnitude = 0;
  constexpr std::uint64_t kCeiling = std::uint64_t{1} << 63;
  for (char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Checks in advance that magnitude * 10 + digit stays at or below 2^63. With
    // 922337203685477580 read so far, a final 8 gives exactly 2^63 and passes, while a final 9 is
    // refused.
    if (magnitude > (kCeiling - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (negative) {
    // 2^63 is the one magnitude that cannot be cast to int64 and then negated, yet -2^63 is a
    // valid int64. It is answered directly, and only when the caller's range reaches down that
    // far.
    if (magnitude == kCeiling) {
      return min == std::numeric_limits<std::int64_t>::min() ? std::optional<std::int64_t>(min)
                                                             : std::nullopt;
    }
    const std::int64_t result = -static_cast<std::int64_t>(magnitude);
    // With `min` 0, "-0" still gives 0 but "-1" is refused.
    if (result < min) return std::nullopt;
    return result;
  }
  // The ceiling test has to come first, as it keeps the cast on its right within int64.
  if (magnitude >= kCeiling || static_cast<std::int64_t>(magnitude) > max) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

std::optional<double> HotUpdateValue::ParseFloating(std::string_view text) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // digits [. digits] | . digits, then [e|E [sign] digits]; nothing else.
  std::size_t pos = 0;
  // The whole shape is checked by hand before from_chars runs, because from_chars would also take
  // words such as "inf" and "nan" and would stop quietly at trailing characters.
  const std::size_t n = text.size();
  std::size_t intDigits = 0, fracDigits = 0;
  long leadingPosition = 0;  // decimal position of the first non-zero digit, for overflow
  bool seenNonZero = false;
  while (pos < n && IsDigit(text[pos])) {
    if (text[pos] != '0' && !seenNonZero) seenNonZero = true;
    // Leading zeros do not count: "0123" ends at 3, meaning 0.123 times 10^3.
    if (seenNonZero) ++leadingPosition;
    ++pos;
    ++intDigits;
  }
  if (pos < n && text[pos] == '.') {
    ++pos;
    while (pos < n && IsDigit(text[pos])) {
      if (!seenNonZero) {
        if (text[pos] == '0') {
          // Zeros directly after the point move the position down: "0.00123" ends at -2, meaning
          // 0.123 times 10^-2.
          --leadingPosition;
        } else {
          seenNonZero = true;
        }
      }
      ++pos;
      ++fracDigits;
    }
  }
  // One digit on either side of the point is enough, so "5." and ".5" pass while "." does not.
  if (intDigits + fracDigits == 0) return std::nullopt;
  long exponent = 0;
  if (pos < n && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    bool negativeExponent = false;
    if (pos < n && (text[pos] == '+' || text[pos] == '-')) {
      negativeExponent = text[pos] == '-';
      ++pos;
    }
    const std::size_t exponentStart = pos;
    while (pos < n && IsDigit(text[pos])) {
      // Saturate: anything past a million is overflow or underflow either way.
      if (exponent < 1000000) exponent = exponent * 10 + (text[pos] - '0');
      ++pos;
    }
    // An exponent mark needs at least one digit after it; "1e" and "1e+" are refused.
    if (pos == exponentStart) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
  }
  if (pos != n) return std::nullopt;
  // Zero is settled here whatever its exponent, so the overflow test below can rely on a non-zero
  // digit having been seen. The sign is kept as -0.0.
  if (!seenNonZero) return negative ? -0.0 : 0.0;

  double value = 0.0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + n, value, std::chars_format::general);
  // from_chars leaves `value` untouched in this case, so the result is chosen here. "1e400" has
  // position 1 and exponent 400, a positive sum, and becomes infinity; "0.001e-400" sums to -402
  // and becomes zero.
  if (ec == std::errc::result_out_of_range) {
    // The magnitude's decimal exponent tells overflow (infinity) from underflow (zero).
    value = leadingPosition + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc() || end != text.data() + n) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<std::int32_t> HotUpdateValue::ToInt(const json& value) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  switch (value.type()) {
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      if (auto i = IntegerIn(value, kMin, kMax)) return static_cast<std::int32_t>(*i);
      return std::nullopt;
    case json::value_t::number_float:
      // Both limits are exact doubles, so the upper end can be inclusive.
      return Truncated<std::int32_t>(value.get<double>(), -2147483648.0, 2147483647.0, true);
    case json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      bool isInteger = false;
      if (auto i = ParseInteger(text, kMin, kMax, isInteger)) return static_cast<std::int32_t>(*i);
      // Without this stop, oversized integer text would go on to the floating reading. Text such
      // as "12.7" does go on, and gives 12.
      if (isInteger) return std::nullopt;  // integer text must fit
      if (auto d = ParseFloating(text)) {
        return Truncated<std::int32_t>(*d, -2147483648.0, 2147483647.0, true);
      }
      return std::nullopt;
    }
    case json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    default:
      return std::nullopt;
  }
}

std::optional<std::uint32_t> HotUpdateValue::ToUInt(const json& value) {
  constexpr std::int64_t kMax = std::numeric_limits<std::uint32_t>::max();
  switch (value.type()) {
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      if (auto i = IntegerIn(value, 0, kMax)) return static_cast<std::uint32_t>(*i);
      return std::nullopt;
    case json::value_t::number_float:
      return Truncated<std::uint32_t>(value.get<double>(), 0.0, 4294967295.0, true);
    case json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      bool isInteger = false;
      if (auto i = ParseInteger(text, 0, kMax, isInteger)) return static_cast<std::uint32_t>(*i);
      if (isInteger) return std::nullopt;  // integer text must fit
      if (auto d = ParseFloating(text)) {
        return Truncated<std::uint32_t>(*d, 0.0, 4294967295.0, true);
      }
      return std::nullopt;
    }
    case json::value_t::boolean:
      return value.get<bool>() ? 1u : 0u;
    default:
      return std::nullopt;
  }
}

std::optional<std::int64_t> HotUpdateValue::ToLong(const json& value) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // 2^63 has no int64: the upper end is exclusive.
  constexpr double kTwo63 = 9223372036854775808.0;
  switch (value.type()) {
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return IntegerIn(value, kMin, kMax);
    case json::value_t::number_float:
      return Truncated<std::int64_t>(value.get<double>(), -kTwo63, kTwo63, false);
    case json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      bool isInteger = false;
      // Integer text beyond the range is read as a floating number here.
      if (auto i = ParseInteger(text, kMin, kMax, isInteger)) return i;
      // "9223372036854775808" reads as 2^63 and fails the exclusive upper end, while
      // "-9223372036854775809" rounds to -2^63 and gives the int64 minimum.
      if (auto d = ParseFloating(text)) return Truncated<std::int64_t>(*d, -kTwo63, kTwo63, false);
      return std::nullopt;
    }
    case json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    default:
      return std::nullopt;
  }
}

std::optional<double> HotUpdateValue::ToDouble(const json& value) {
  std::optional<double> result;
  switch (value.type()) {
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      result = NumberAsDouble(value);
      break;
    case json::value_t::string:
      result = ParseFloating(value.get_ref<const std::string&>());
      break;
    case json::value_t::boolean:
      result = value.get<bool>() ? 1.0 : 0.0;
      break;
    default:
      break;
  }
  // Overflowing text such as "1e400" arrives as infinity and is refused here; underflow arrives as
  // zero and is kept.
  if (result && !std::isfinite(*result)) return std::nullopt;
  return result;
}

std::optional<float> HotUpdateValue::ToFloat(const json& value) {
  std::optional<double> wide;
  switch (value.type()) {
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      wide = NumberAsDouble(value);
      break;
    case json::value_t::string:
      wide = ParseFloating(value.get_ref<const std::string&>());
      break;
    case json::value_t::boolean:
      wide = value.get<bool>() ? 1.0 : 0.0;
      break;
    default:
      break;
  }
  if (!wide) return std::nullopt;
  const auto narrow = static_cast<float>(*wide);  // beyond the float range: infinity
  // The check follows the narrowing so that values finite as a double but too large for a float,
  // such as 1e39, are refused as well.
  if (!std::isfinite(narrow)) return std::nullopt;
  return narrow;
}

std::optional<bool> HotUpdateValue::ToBool(const json& value) {
  switch (value.type()) {
    case json::value_t::boolean:
      return value.get<bool>();
    case json::value_t::number_integer:
      return value.get<std::int64_t>() != 0;
    case json::value_t::number_unsigned:
      return value.get<std::uint64_t>() != 0;
    case json::value_t::number_float:
      // No truncation takes place, so 0.5 is true; NaN compares unequal to zero and is true too.
      return value.get<double>() != 0.0;
    case json::value_t::string: {
      const std::string_view text = Trimmed(value.get_ref<const std::string&>());
      if (EqualsIgnoringCase(text, "true")) return true;
      if (EqualsIgnoringCase(text, "false")) return false;
      bool isInteger = false;
      // Other text must be an integer within 32 bits: " -3 " is true, but "2.5" and "3000000000"
      // give nullopt, even though the JSON number 3000000000 is true.
      if (auto i = ParseInteger(text, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max(), isInteger)) {
        return *i != 0;
      }
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::string> HotUpdateValue::ToText(const json& value, std::string& error) {
  // Clearing first lets the caller tell a null, which leaves `error` empty, from a failed
  // serialization.
  error.clear();
  if (value.is_null()) return std::nullopt;
  // Returned as stored, without the quotes and escapes that dump would add, and without its UTF-8
  // check.
  if (value.is_string()) return value.get<std::string>();
  try {
    return value.dump();
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

// The views refer to string literals, so they stay valid after `value` is gone.
std::string_view HotUpdateValue::TypeName(const json& value) {
  switch (value.type()) {
    case json::value_t::object:
      return "Object";
    case json::value_t::array:
      return "Array";
    case json::value_t::string:
      return "String";
    case json::value_t::boolean:
      return "Boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "Integer";
    case json::value_t::number_float:
      return "Float";
    case json::value_t::binary:
      return "Bytes";
    case json::value_t::null:
      return "Null";
    case json::value_t::discarded:
    default:
      return "Undefined";
  }
}

}  // namespace vg::assets
