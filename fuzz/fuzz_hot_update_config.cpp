// The tuning file arrives with downloaded content and its keys are written by hand: no document
// text and no key path may crash the reader, and the typed conversions must agree with each
// other. Input: the key path up to the first line break, then the document text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "assets/memory/HotUpdateConfig.h"
#include "assets/memory/HotUpdateValue.h"
#include "assets/memory/JsonKeyPath.h"

namespace {

using vg::assets::HotUpdateValue;

// Every conversion of one value; a conversion that succeeds must be consistent with the others.
void Convert(const nlohmann::json& value) {
  const std::optional<std::int32_t> asInt = HotUpdateValue::ToInt(value);
  const std::optional<std::int64_t> asLong = HotUpdateValue::ToLong(value);
  const std::optional<std::uint32_t> asUInt = HotUpdateValue::ToUInt(value);
  // A value that fits int32 reads the same as int64, and as uint32 when positive (a negative
  // fraction such as -0.5 truncates to int 0 but is outside the unsigned range).
  if (asInt && (!asLong || *asLong != *asInt)) std::abort();
  if (asInt && *asInt > 0 && (!asUInt || *asUInt != static_cast<std::uint32_t>(*asInt))) {
    std::abort();
  }
  if (auto f = HotUpdateValue::ToFloat(value); f && !std::isfinite(*f)) std::abort();
  if (auto d = HotUpdateValue::ToDouble(value); d && !std::isfinite(*d)) std::abort();
  (void)HotUpdateValue::ToBool(value);
  std::string error;
  (void)HotUpdateValue::ToText(value, error);
  (void)HotUpdateValue::TypeName(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const std::string_view key = input.substr(0, lineEnd);
  const std::string_view text =
      lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);

  // The key as a path, and as text through the string conversions.
  std::string error;
  std::optional<vg::assets::JsonKeyPath> path = vg::assets::JsonKeyPath::Parse(key, error);
  if (!path && error.empty()) std::abort();
  if (path && path->Segments().size() > vg::assets::JsonKeyPath::kMaxSegments) std::abort();
  Convert(nlohmann::json(std::string(key)));

  bool notAnObject = false;
  std::string problem;
  std::optional<nlohmann::json> document =
      vg::assets::HotUpdateConfig::ParseDocument(text, notAnObject, problem);
  if (!document) {
    if (problem.empty()) std::abort();
    return 0;
  }
  if (!document->is_object()) std::abort();
  if (path) {
    if (const nlohmann::json* found = path->Select(*document)) Convert(*found);
  }
  // Every top-level member too, as the getters of "Memory.*" keys would see them.
  for (const auto& [name, value] : document->items()) {
    Convert(value);
    if (value.is_object()) {
      for (const auto& [inner, member] : value.items()) Convert(member);
    }
  }
  return 0;
}
