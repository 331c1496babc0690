/*
 * Builds view frustum planes from a combined matrix and tests boxes against them, with no state
 * kept between calls. The camera overload multiplies its two matrices and hands the product to the
 * matrix overload, whose planes can then go to the box test. That test expects the box in the same
 * space as the planes, so a local box goes through the bounds transform first.
 */
#include "engine/render/GeometryUtility.h"

#include <cmath>

#include "engine/render/Camera.h"

namespace vg::engine {

namespace {
// Dividing all four terms by the normal's length makes plane distances true lengths, which the box
// test compares with the box's reach. A zero normal keeps the default plane instead of dividing by
// zero.
Plane FromRow(float a, float b, float c, float d) {
  const float length = std::sqrt(a * a + b * b + c * c);
  Plane plane;
  if (length > 0.0f) {
    plane.normal = Vector3(a / length, b / length, c / length);
    plane.distance = d / length;
  }
  return plane;
}
}  // namespace

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m) {
  // Each plane is the bottom row plus or minus another row (clip space -w..w per axis).
  return {
      FromRow(m.m30 + m.m00, m.m31 + m.m01, m.m32 + m.m02, m.m33 + m.m03),
      FromRow(m.m30 - m.m00, m.m31 - m.m01, m.m32 - m.m02, m.m33 - m.m03),
      FromRow(m.m30 + m.m10, m.m31 + m.m11, m.m32 + m.m12, m.m33 + m.m13),
      FromRow(m.m30 - m.m10, m.m31 - m.m11, m.m32 - m.m12, m.m33 - m.m13),
      FromRow(m.m30 + m.m20, m.m31 + m.m21, m.m32 + m.m22, m.m33 + m.m23),
      FromRow(m.m30 - m.m20, m.m31 - m.m21, m.m32 - m.m22, m.m33 - m.m23),
  };
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
  // The projection stands on the left because points are column vectors: the view matrix applies
  // first.
  return CalculateFrustumPlanes(camera.projectionMatrix() * camera.worldToCameraMatrix());
}

bool GeometryUtility::TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds) {
  for (const Plane& plane : planes) {
    const Vector3& n = plane.normal;
    // The box's reach towards the plane's positive side.
    const float reach = std::fabs(n.x) * bounds.extents.x + std::fabs(n.y) * bounds.extents.y +
                        std::fabs(n.z) * bounds.extents.z;
    // A centre at -3 with reach 2 gives -1, wholly outside; with reach 3 it gives 0 and still
    // counts as touching. A box near a frustum corner can pass every plane while lying outside, so
    // true means possibly visible.
    if (plane.GetDistanceToPoint(bounds.center) + reach < 0.0f) return false;
  }
  return true;
}

Bounds GeometryUtility::TransformBounds(const Matrix4x4& m, const Bounds& local) {
  Bounds out;
  out.center = m.MultiplyPoint3x4(local.center);
  const Vector3 e = local.extents;
  // Absolute values keep extents positive under rotation. A quarter turn about z takes extents (2,
  // 1, 1) to (1, 2, 1).
  out.extents = Vector3(std::fabs(m.m00) * e.x + std::fabs(m.m01) * e.y + std::fabs(m.m02) * e.z,
                        std::fabs(m.m10) * e.x + std::fabs(m.m11) * e.y + std::fabs(m.m12) * e.z,
                        std::fabs(m.m20) * e.x + std::fabs(m.m21) * e.y + std::fabs(m.m22) * e.z);
  return out;
}

}  // namespace vg::engine
