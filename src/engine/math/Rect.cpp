/*
 * Formats a rectangle's four stored fields with two decimals each.
 */
#include "engine/math/Rect.h"

#include <fmt/format.h>

namespace vg::engine {

std::string Rect::ToString() const {
  return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", x, y, width, height);
}

}  // namespace vg::engine
