#pragma once
// The winding of the cameras' limit polygons on the ground: their clamps keep the inside on the
// right of every edge, which is the clockwise order seen from above.

#include <cstddef>
#include <span>

#include "engine/math/Vector2.h"

namespace vg::worldrender {

// Twice the signed area: positive when the polygon turns counter-clockwise in (x, y).
inline float TwiceSignedArea(std::span<const engine::Vector2> points) {
  double sum = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const engine::Vector2 a = points[i];
    const engine::Vector2 b = points[(i + 1) % points.size()];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return static_cast<float>(sum);
}

}  // namespace vg::worldrender
