#pragma once
// Standard numeric format strings for the composite formatter (internal to core/text).

#include <string>
#include <string_view>

#include "core/text/FormatArg.h"

namespace vg::core::detail {

// Appends a numeric argument (Int, UInt, Float or Double) formatted with `specifier`, for example
// "", "D4", "F2", "N0", "X8", "G5", "P1", "E3", "R". Throws FormatError on an unknown specifier.
void AppendNumber(std::string& out, const FormatArg& number, std::string_view specifier);

}  // namespace vg::core::detail
