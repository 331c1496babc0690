#pragma once
// Levels of GLog. The numbering puts Warning below Info; every threshold test is a plain numeric
// comparison of these values. As a threshold ALL lets no ordinary level through, while a line
// logged at ALL passes every threshold.

#include <cstdint>
#include <string_view>

namespace vg::core {

enum class LogLevel : std::int32_t { Debug = 0, Warning = 1, Info = 2, Error = 3, Fatal = 4, ALL = 5 };

std::string_view ToString(LogLevel level);

}  // namespace vg::core
