/*
 * Turns a screen point into a ray, cuts that ray with the plane of a UI rectangle and gives the
 * hit in world or local space. The local forms all end in RayToLocalPointInRectangle, which takes
 * the node's matrix once and runs Intersect and then ToLocal on it; the containment test compares
 * that result with the rectangle. A null camera selects the overlay ray and lifts the demand that
 * the hit lie ahead. The output point is written even when a conversion returns false.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"

namespace vg::engine {

namespace {
// Where the ray meets the plane of a rectangle whose node has the matrix `toWorld`; false when
// the plane is edge-on, or lies behind a camera's ray (`forwardOnly`). The overlay ray (no
// camera) meets the plane on either side of the screen.
bool Intersect(const Matrix4x4& toWorld, const Ray& ray, bool forwardOnly, Vector3& worldPoint) {
  const Vector3 origin = ray.origin();
  const Vector3 direction = ray.direction();
  // The ray's origin stands as the result whenever a test below fails.
  worldPoint = origin;
  const Vector3 planePoint = toWorld.MultiplyPoint3x4(Vector3(0, 0, 0));
  // The normal keeps the node's z scale. That factor cancels out of t but counts in the edge-on
  // test, so a z scale of zero reads as edge-on.
  const Vector3 normal = toWorld.MultiplyVector(Vector3(0, 0, -1));
  const float facing = Vector3::Dot(direction, normal);
  if (std::fabs(facing) < 1e-6f) return false;
  // For an overlay ray from (30, 40, 0) and an unrotated, unscaled plane at z = 5, facing is -1
  // and t is -5 / -1 = 5, so the hit is (30, 40, 5). A plane at z = -5 gives t = -5, which is
  // refused only when forwardOnly is set.
  const float t = Vector3::Dot(planePoint - origin, normal) / facing;
  if (forwardOnly && t < 0) return false;
  worldPoint = origin + direction * t;
  return true;
}

// The local point of an affine transform (what node matrices are), solved by Cramer's rule;
// the general inverse for anything else or a degenerate matrix.
Vector3 ToLocal(const Matrix4x4& m, const Vector3& world) {
  if (m.m30 == 0 && m.m31 == 0 && m.m32 == 0 && m.m33 == 1) {
    // A product of two floats fits a double exactly; in float, the subtractions would lose digits
    // when the terms nearly cancel.
    const double det = static_cast<double>(m.m00) * (static_cast<double>(m.m11) * m.m22 - static_cast<double>(m.m12) * m.m21) -
                       static_cast<double>(m.m01) * (static_cast<double>(m.m10) * m.m22 - static_cast<double>(m.m12) * m.m20) +
                       static_cast<double>(m.m02) * (static_cast<double>(m.m10) * m.m21 - static_cast<double>(m.m11) * m.m20);
    // A uniform scale of 0.001 gives a determinant of 1e-9 and is solved here; 0.00001 gives 1e-15
    // and falls through to the general inverse.
    if (std::fabs(det) > 1e-12) {
      const double x = world.x - m.m03, y = world.y - m.m13, z = world.z - m.m23;
      // dx, dy and dz are each the determinant with one matrix column replaced by the offset from
      // the node's origin; dividing by det gives that coordinate.
      const double dx = x * (static_cast<double>(m.m11) * m.m22 - static_cast<double>(m.m12) * m.m21) -
                        m.m01 * (y * m.m22 - static_cast<double>(m.m12) * z) + m.m02 * (y * m.m21 - static_cast<double>(m.m11) * z);
      const double dy = m.m00 * (y * m.m22 - static_cast<double>(m.m12) * z) - x * (static_cast<double>(m.m10) * m.m22 - static_cast<double>(m.m12) * m.m20) +
                        m.m02 * (static_cast<double>(m.m10) * z - y * m.m20);
      const double dz = m.m00 * (static_cast<double>(m.m11) * z - y * m.m21) - m.m01 * (static_cast<double>(m.m10) * z - y * m.m20) +
                        x * (static_cast<double>(m.m10) * m.m21 - static_cast<double>(m.m11) * m.m20);
      return Vector3(static_cast<float>(dx / det), static_cast<float>(dy / det), static_cast<float>(dz / det));
    }
  }
  return m.inverse().MultiplyPoint3x4(world);
}
}  // namespace

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
  if (camera != nullptr) return camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
  return Ray(Vector3(screenPoint.x, screenPoint.y, 0), Vector3(0, 0, 1));
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
  if (camera == nullptr) return WorldToScreenPoint(worldPoint);
  const Vector3 screen = camera->WorldToScreenPoint(worldPoint);
  return Vector2(screen.x, screen.y);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const CameraProjection& camera, Vector3 worldPoint) {
  const Vector3 screen = camera.WorldToScreenPoint(worldPoint);
  return Vector2(screen.x, screen.y);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const CameraProjection& camera, Vector2& localPoint) {
  localPoint = Vector2::zero;
  if (rect.node() == nullptr) return false;
  return RayToLocalPointInRectangle(rect, camera.ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0)), true,
                                    localPoint);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
  // This value survives only when the node is null, since Intersect replaces it with the ray's
  // origin or the hit.
  worldPoint = Vector3(screenPoint.x, screenPoint.y, 0);
  const Scenode* node = rect.node();
  if (node == nullptr) return false;
  return Intersect(node->localToWorldMatrix(), ScreenPointToRay(camera, screenPoint), camera != nullptr,
                   worldPoint);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              Vector3& worldPoint) {
  return ScreenPointToWorldPointInRectangle(rect, screenPoint, nullptr, worldPoint);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
  localPoint = Vector2::zero;
  if (rect.node() == nullptr) return false;
  return RayToLocalPointInRectangle(rect, ScreenPointToRay(camera, screenPoint), camera != nullptr, localPoint);
}

bool RectTransformUtility::RayToLocalPointInRectangle(const RectTransform& rect, const Ray& ray, bool camera,
                                                      Vector2& localPoint) {
  localPoint = Vector2::zero;
  const Scenode* node = rect.node();
  if (node == nullptr) return false;
  // One matrix for the plane and its inverse for the local point.
  const Matrix4x4 toWorld = node->localToWorldMatrix();
  Vector3 world;
  if (!Intersect(toWorld, ray, camera, world)) return false;
  // For a node with plain rotation and scale the hit lies in its own z = 0 plane, so dropping
  // local.z loses nothing.
  const Vector3 local = ToLocal(toWorld, world);
  localPoint = Vector2(local.x, local.y);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, nullptr, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  const Rect r = rect.rect();
  // A 100 by 40 rectangle with a centred pivot spans -50 to 50 and -20 to 20, so x = 50 is still
  // inside. Two rectangles that share an edge therefore both contain a point on it.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screenPoint) {
  return RectangleContainsScreenPoint(rect, screenPoint, nullptr);
}

}  // namespace vg::engine
