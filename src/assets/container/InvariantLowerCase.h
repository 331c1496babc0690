#pragma once
// Culture-independent lower-casing of UTF-8 text, one code point at a time (simple case mapping).
// Covers ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the full-width Latin letters;
// other code points, and bytes that are not valid UTF-8, pass through unchanged.

#include <string>
#include <string_view>

namespace vg::assets {

std::string ToLowerInvariant(std::string_view text);

}  // namespace vg::assets
