#pragma once
// Ground-plane tests of the buoyancy footprints, on (x, z) points held as Vector2 (x, y = z).

#include "engine/math/Vector2.h"

namespace vg::home {

struct FootprintMath {
  // Edges included.
  static bool PointInAabb(const engine::Vector2& p, const engine::Vector2& min, const engine::Vector2& max) {
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
  }
  static float Cross(const engine::Vector2& a, const engine::Vector2& b) { return a.x * b.y - a.y * b.x; }
  // Either winding; points on an edge or a vertex are inside; a degenerate triangle holds the
  // points of its segment.
  static bool PointInTriangle(const engine::Vector2& p, const engine::Vector2& a, const engine::Vector2& b,
                              const engine::Vector2& c) {
    const float d1 = Cross(b - a, p - a);
    const float d2 = Cross(c - b, p - b);
    const float d3 = Cross(a - c, p - c);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
  }
};

}  // namespace vg::home
