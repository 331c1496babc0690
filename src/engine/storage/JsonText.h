#pragma once
// Parsing a whole JSON document from outside (scenes, manifests, settings assets, configuration,
// stored settings). A failure is described by its position and kind only:
//
//   std::string error;
//   std::optional<nlohmann::json> document = ParseJsonText(text, error);
//   if (!document) Log(path + ": " + error);   // "line 3, column 14: syntax error while parsing
//                                              //  object - unexpected end of input"
//
// The description never quotes the document, which may hold keys or personal data.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vg::engine {

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error);

// "line L, column C" of a byte offset into `text` (both counted from 1).
std::string JsonTextPosition(std::string_view text, std::size_t offset);

}  // namespace vg::engine
