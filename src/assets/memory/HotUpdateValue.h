#pragma once
// The typed conversions of the tuning file's values (see HotUpdateConfig): JSON numbers, text,
// booleans to the getters' types, with the ranges and the invariant-culture text rules the
// getters promise.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vg::assets {

// The typed conversions of one JSON value, as the getters apply them. Each gives nullopt where
// the getter gives its default: a null, a type it does not take, a number out of range, text
// that does not parse. Pure; never throws.
class HotUpdateValue {
 public:
  static std::optional<std::int32_t> ToInt(const nlohmann::json& value);
  static std::optional<std::uint32_t> ToUInt(const nlohmann::json& value);
  static std::optional<std::int64_t> ToLong(const nlohmann::json& value);
  // Also nullopt for a NaN or infinite result.
  static std::optional<float> ToFloat(const nlohmann::json& value);
  static std::optional<double> ToDouble(const nlohmann::json& value);
  static std::optional<bool> ToBool(const nlohmann::json& value);
  // A string's value, or the compact JSON text of any other non-null value; nullopt with
  // `error` set when that text cannot be made (a string that is not valid UTF-8).
  static std::optional<std::string> ToText(const nlohmann::json& value, std::string& error);

  // Integer text in the invariant culture: surrounding white space and one sign allowed.
  // `isInteger` tells whether the text had that form at all (then nullopt means out of range).
  static std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min,
                                                  std::int64_t max, bool& isInteger);
  // Floating-point text in the invariant culture: white space, a sign, digits with one
  // decimal point, an optional exponent. Overflow gives an infinity, underflow zero.
  static std::optional<double> ParseFloating(std::string_view text);

  // The JSON type's name as messages print it ("Object", "Array", "Integer", "Float", ...).
  static std::string_view TypeName(const nlohmann::json& value);
};

}  // namespace vg::assets
