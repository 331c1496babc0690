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

// The deepest nesting of objects and arrays in `text`, counted outside strings; it stops counting
// once past `limit` (so the answer is at most limit + 1). A reader refuses a document nested
// deeper than its format needs before parsing it, so no recursion grows with the input.
int JsonNestingDepth(std::string_view text, int limit);

// "line L, column C" of a byte offset into `text` (both counted from 1).
std::string JsonTextPosition(std::string_view text, std::size_t offset);

}  // namespace vg::engine
