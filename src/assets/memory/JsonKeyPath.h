#pragma once
// A key path into a JSON document, as the tuning file's readers write them: property names
// separated by dots, each optionally followed by array indexes in brackets.
//
//   "Memory.FullCleanPassCount"   member FullCleanPassCount of the object under "Memory"
//   "Levels[2].Name"              member Name of the third element of the array "Levels"
//
// A dotted key never matches one property whose name contains the dot. The grammar is bounded:
// the key length, the number of segments and every index have limits, and anything else (empty
// names, unbalanced brackets, wildcards, quotes, white space) is refused with a message.
// Parsing and evaluation allocate nothing beyond the segment list and never throw.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vg::assets {

class JsonKeyPath {
 public:
  static constexpr std::size_t kMaxKeyLength = 256;
  static constexpr std::size_t kMaxSegments = 16;
  static constexpr std::uint32_t kMaxIndex = 1u << 20;

  struct Segment {
    // A property name, or an array index when `isIndex`.
    std::string name;
    std::uint32_t index = 0;
    bool isIndex = false;
  };

  // The path, or nullopt with `error` set to why the key is refused.
  static std::optional<JsonKeyPath> Parse(std::string_view key, std::string& error);

  const std::vector<Segment>& Segments() const { return m_Segments; }

  // The value at this path in `root`, or null when a step finds nothing (a missing member, an
  // index past the end, a name applied to a non-object or an index to a non-array).
  const nlohmann::json* Select(const nlohmann::json& root) const;

 private:
  std::vector<Segment> m_Segments;
};

}  // namespace vg::assets
