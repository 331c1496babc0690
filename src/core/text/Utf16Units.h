#pragma once
// Text lengths in UTF-16 code units, the unit in which the crash reporter and the memory
// estimates of script-facing strings count characters. Invalid UTF-8 bytes count one unit each.

#include <cstddef>
#include <string_view>

namespace vg::core {

// The UTF-8 sequence that starts at `pos`: its length in bytes and in UTF-16 units (2 for a
// character outside the basic plane, else 1; a stray byte is 1 byte and 1 unit).
void Utf16SequenceAt(std::string_view text, std::size_t pos, std::size_t& bytes, std::size_t& units);

std::size_t Utf16Length(std::string_view text);

}  // namespace vg::core
