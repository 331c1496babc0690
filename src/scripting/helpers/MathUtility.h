#pragma once
// Geometry tests for scripts: segments in space and in the ground plane, integer rectangles, a
// segment against a rectangle, and the projection of a point on a segment.

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace vg::scripting {

class MathUtility {
 public:
  // Whether segments a-b and c-d cross in one plane; `intersectPos` gets the crossing point (zero
  // when they do not). Segments that only touch at an end do not cross; parallel ones never do.
  static bool IsLineIntersect(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d,
                              engine::Vector3& intersectPos);
  // Integer rectangles (x, y, width, height; fractions are cut off) that overlap or share an edge.
  static bool IsRectOverlap(engine::Rect rect1, engine::Rect rect2);
  // Whether the segment p0-p1 meets the axis-aligned rectangle (lying inside counts).
  static bool IsLineIntersectRect(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 rectMin,
                                  engine::Vector2 rectMax);
  // Whether the point lies on the segment widened to `width`, in x and z only.
  static bool IsPointHitLineSegmentXZ(engine::Vector3 hitPoint, engine::Vector3 start, engine::Vector3 end, float width);
  // The point of the segment nearest to `point`.
  static engine::Vector3 GetProjectionPointOnSegment(engine::Vector3 startPoint, engine::Vector3 endPoint,
                                                     engine::Vector3 point);
};

}  // namespace vg::scripting
