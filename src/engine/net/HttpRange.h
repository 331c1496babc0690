#pragma once
// The byte-range headers of HTTP (RFC 9110), as downloads that resume use them:
//   "Range: bytes=N-" / "bytes=N-M"           ParseRangeHeader
//   "Content-Range: bytes N-M/T" / "bytes N-M/*" / "bytes */T"   ParseContentRange
// Both take text from outside: anything malformed, negative or overflowing gives nullopt.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vg::engine {

struct ByteRange {
  std::uint64_t first = 0;
  std::optional<std::uint64_t> last;  // open form "N-" has none
};

struct ContentRange {
  std::optional<std::uint64_t> first;  // none for "bytes */T" (an unsatisfied range)
  std::optional<std::uint64_t> last;
  std::optional<std::uint64_t> complete;  // none for "/*"
};

// One range of the "bytes" unit; several ranges or a suffix range ("bytes=-N") give nullopt.
std::optional<ByteRange> ParseRangeHeader(std::string_view value);
std::optional<ContentRange> ParseContentRange(std::string_view value);

}  // namespace vg::engine
