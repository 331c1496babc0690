#pragma once
// Outside text quoted in a log line is bounded: at most `maxBytes` of it, cut at a character
// boundary (UTF-8), followed by "... (<n> bytes)" naming the whole length when it was cut.

#include <cstddef>
#include <string>
#include <string_view>

namespace vg::core {

std::string ClipForLog(std::string_view text, std::size_t maxBytes);

}  // namespace vg::core
