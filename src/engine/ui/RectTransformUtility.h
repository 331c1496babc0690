#pragma once
// Screen points and UI rectangles. Screen space has its origin at the bottom-left, in pixels.
// Each conversion takes the event camera of the rectangle's canvas: with a camera the screen
// point is the camera's ray (a point behind the camera does not meet the rectangle); with none
// (screen-space overlay) screen space is world space and the ray runs straight along +Z. The
// forms without a camera are the overlay ones.

#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

class Camera;
class CameraProjection;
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

  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector3& worldPoint);
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                           const Camera* camera);
  // The camera's screen point of a world point (x, y; the depth dropped); the point itself
  // without a camera.
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
  // The same two with a camera's matrices taken once for a pass (Camera::TakeProjection).
  static Vector2 WorldToScreenPoint(const CameraProjection& camera, Vector3 worldPoint);
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                 const CameraProjection& camera, Vector2& localPoint);
  // The camera's ray through the screen point; without one, the +Z ray from the point.
  static Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);
  // Where a screen point's ray (ScreenPointToRay) meets the rectangle's plane, in its local
  // space; `camera` tells a camera's ray (which must meet the plane ahead) from the overlay one.
  // What ScreenPointToLocalPointInRectangle does, for one ray tested against many rectangles.
  static bool RayToLocalPointInRectangle(const RectTransform& rect, const Ray& ray, bool camera,
                                         Vector2& localPoint);
};

}  // namespace vg::engine
