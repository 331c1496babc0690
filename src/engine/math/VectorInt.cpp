/*
 * Formats the integer vectors as parenthesised, comma-separated text, so components 1 and -2 give
 * "(1, -2)".
 */
#include <fmt/format.h>

#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3Int.h"

namespace vg::engine {

std::string Vector2Int::ToString() const { return fmt::format("({}, {})", x, y); }

std::string Vector3Int::ToString() const { return fmt::format("({}, {}, {})", x, y, z); }

}  // namespace vg::engine
