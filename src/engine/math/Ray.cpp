/*
 * Builds a ray's display text from the ToString results of its two vectors.
 */
#include "engine/math/Ray.h"

#include <fmt/format.h>

namespace vg::engine {

std::string Ray::ToString() const {
  return fmt::format("Origin: {}, Dir: {}", m_Origin.ToString(), m_Direction.ToString());
}

}  // namespace vg::engine
