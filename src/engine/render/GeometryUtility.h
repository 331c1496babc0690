#pragma once
// Frustum planes and the plane-box test that culling uses.

#include <array>
#include <span>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"

namespace vg::engine {

class Camera;

class GeometryUtility {
 public:
  // The six planes of a world-to-clip matrix, normals pointing inwards, in the order left,
  // right, bottom, top, near, far.
  static std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToProjection);
  static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
  // True when the box is inside or crosses every plane (on their positive sides).
  static bool TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds);
  // The world-space box around a local box transformed by an affine matrix.
  static Bounds TransformBounds(const Matrix4x4& localToWorld, const Bounds& local);
};

}  // namespace vg::engine
