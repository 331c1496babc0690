/*
 * Decides each test with plain vector arithmetic on its arguments and keeps no state, so calls are
 * independent and may come in any order. The segment tests reject cheap or degenerate cases first,
 * which also keeps zero divisors away from the later divisions. Tolerances are absolute, so they
 * do not scale with the size of the input.
 */
#include "scripting/helpers/MathUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vg::scripting {

using engine::Vector2;
using engine::Vector3;

// The result is zeroed before the first test, so every early return leaves a zero point.
bool MathUtility::IsLineIntersect(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3& intersectPos) {
  intersectPos = Vector3(0, 0, 0);
  const Vector3 u = b - a;
  const Vector3 v = d - c;
  const Vector3 w = a - c;
  // The triple product is the volume spanned by the two directions and the line joining their
  // starts; it is zero when all lie in one plane.
  if (std::fabs(Vector3::Dot(u, Vector3::Cross(w, v))) > 0.000001f) return false;  // not in one plane
  const Vector3 uv = Vector3::Cross(u, v);
  const float uvSqr = uv.sqrMagnitude();
  if (uvSqr <= 0.000001f) return false;  // parallel
  const float ab[3][2] = {{std::min(a.x, b.x), std::max(a.x, b.x)},
                          {std::min(a.y, b.y), std::max(a.y, b.y)},
                          {std::min(a.z, b.z), std::max(a.z, b.z)}};
  const float cd[3][2] = {{std::min(c.x, d.x), std::max(c.x, d.x)},
                          {std::min(c.y, d.y), std::max(c.y, d.y)},
                          {std::min(c.z, d.z), std::max(c.z, d.z)}};
  // Segments whose bounding boxes are apart on some axis cannot meet.
  for (int axis = 0; axis < 3; ++axis) {
    if (ab[axis][0] > cd[axis][1] || ab[axis][1] < cd[axis][0]) return false;
  }
  // Opposite cross products mean that c and d lie on different sides of line a-b; the next test
  // asks the same of a and b. A zero product, an end lying on the other line, is rejected too.
  if (Vector3::Dot(Vector3::Cross(u, c - a), Vector3::Cross(u, d - a)) >= 0) return false;
  if (Vector3::Dot(Vector3::Cross(a - c, v), Vector3::Cross(b - c, v)) >= 0) return false;
  // For a (0,0,0), b (2,0,0), c (1,-1,0), d (1,1,0) this is 8 / 16 = 0.5, giving (1,0,0).
  const float t = Vector3::Dot(Vector3::Cross(c - a, v), uv) / uvSqr;
  intersectPos = a + u * t;
  return true;
}

bool MathUtility::IsRectOverlap(engine::Rect rect1, engine::Rect rect2) {
  const int x1 = static_cast<int>(rect1.x), y1 = static_cast<int>(rect1.y);
  const int w1 = static_cast<int>(rect1.width), h1 = static_cast<int>(rect1.height);
  const int x2 = static_cast<int>(rect2.x), y2 = static_cast<int>(rect2.y);
  const int w2 = static_cast<int>(rect2.width), h2 = static_cast<int>(rect2.height);
  const int cx1 = x1 + w1 / 2, cy1 = y1 + h1 / 2;
  const int cx2 = x2 + w2 / 2, cy2 = y2 + h2 / 2;
  // Per axis, the centres may be at most half the summed sizes apart: x 0 and 4 with widths 4 and
  // 4 give 4 <= 4, a shared edge.
  return std::abs(cx1 - cx2) <= std::abs((w1 + w2) / 2) && std::abs(cy1 - cy2) <= std::abs((h1 + h2) / 2);
}

bool MathUtility::IsLineIntersectRect(Vector2 p0, Vector2 p1, Vector2 rectMin, Vector2 rectMax) {
  const float dx = p1.x - p0.x;
  const float dy = p1.y - p0.y;
  // Clips the parameter range 0..1 against the left, right, lower and upper edges in turn. From
  // (-1,0) to (3,0) against (0,-1)-(2,1), the range shrinks to 0.25..0.75.
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {p0.x - rectMin.x, rectMax.x - p0.x, p0.y - rectMin.y, rectMax.y - p0.y};
  constexpr float kZero = 8 * std::numeric_limits<float>::denorm_min();
  float t0 = 0, t1 = 1;
  for (int edge = 0; edge < 4; ++edge) {
    // A segment parallel to this edge has no crossing to divide for; it is either wholly outside
    // it or unaffected.
    if (std::fabs(p[edge]) < kZero) {
      if (q[edge] < 0) return false;
      continue;
    }
    const float r = q[edge] / p[edge];
    // A negative p enters across the edge and raises t0, a positive one leaves and lowers t1; an
    // empty range means a miss.
    if (p[edge] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  return true;
}

bool MathUtility::IsPointHitLineSegmentXZ(Vector3 hitPoint, Vector3 start, Vector3 end, float width) {
  const float sx = end.x - start.x, sz = end.z - start.z;
  const float sqr = sx * sx + sz * sz;
  // A segment this short on the ground, a vertical one included, is never hit; this also guards
  // the division.
  if (sqr < 0.00001f) return false;
  const float t = ((hitPoint.x - start.x) * sx + (hitPoint.z - start.z) * sz) / sqr;
  // Points beyond either end miss, so the widened strip has flat ends.
  if (t < 0 || t > 1) return false;
  const float px = start.x + sx * t - hitPoint.x, pz = start.z + sz * t - hitPoint.z;
  return std::sqrt(px * px + pz * pz) <= width * 0.5f;
}

Vector3 MathUtility::GetProjectionPointOnSegment(Vector3 startPoint, Vector3 endPoint, Vector3 point) {
  const Vector3 s = endPoint - startPoint;
  const float sqr = s.sqrMagnitude();
  if (sqr == 0) return startPoint;
  // Clamping turns a projection beyond an end into that end point.
  const float t = std::clamp(Vector3::Dot(point - startPoint, s) / sqr, 0.0f, 1.0f);
  return startPoint + s * t;
}

}  // namespace vg::scripting
