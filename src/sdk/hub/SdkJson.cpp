/*
 * Turns message text into JSON and JSON scalars into text, reporting bad input through nullopt.
 */
#include "sdk/hub/SdkJson.h"

namespace vg::sdk {

std::optional<nlohmann::json> SdkJson::Parse(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<nlohmann::json> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.size() > kMaxMessageBytes) {
    return fail("message of " + std::to_string(text.size()) + " bytes exceeds " + std::to_string(kMaxMessageBytes));
  }
  bool tooDeep = false;
  // The outermost value has depth 0, so a number inside 32 nested arrays passes and one inside 33
  // does not. Once tooDeep is set, everything after it is refused too.
  nlohmann::json::parser_callback_t limit = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > kMaxDepth) tooDeep = true;
    return !tooDeep;
  };
  nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), limit, false);
  // Refused values are also discarded, so this test comes first to give the real reason.
  if (tooDeep) return fail("nesting deeper than " + std::to_string(kMaxDepth));
  if (document.is_discarded()) return fail("not a JSON document");
  return document;
}

std::optional<std::string> SdkJson::ScalarText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number_integer()) {
    // Unsigned values are read as such because those above the int64 maximum, such as
    // 18446744073709551615, would not fit the signed type.
    return value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>()) : std::to_string(value.get<std::int64_t>());
  }
  if (value.is_number_float()) return value.dump();
  return std::nullopt;
}

}  // namespace vg::sdk
