#pragma once
// Screen points and UI rectangles. Screen space has its origin at the bottom-left, in pixels;
// root overlay canvases place their elements in it directly. Canvases that render through a
// camera are picked the same way, straight along +Z (this runtime has no camera projection in
// UI picking).

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

class RectTransform;

class RectTransformUtility {
 public:
  // Where the screen point meets the rectangle's plane, in world space; false when the plane is
  // edge-on.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                 Vector3& worldPoint);
  // The same point in the rectangle's local space (pivot at the origin).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                 Vector2& localPoint);
  // Edges included, as the engine's picking does.
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
  static Vector2 WorldToScreenPoint(Vector3 worldPoint) { return Vector2(worldPoint.x, worldPoint.y); }
};

}  // namespace vg::engine
