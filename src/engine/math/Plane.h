#pragma once
// A plane: the points p with Dot(normal, p) + distance == 0. The normal points to the positive
// side.

#include <cmath>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

struct Plane {
  Vector3 normal{0, 0, 0};
  float distance = 0.0f;

  constexpr Plane() = default;
  // normal is normalised.
  Plane(Vector3 inNormal, Vector3 inPoint)
      : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
  Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
  // Through three points, clockwise seen from the positive side.
  Plane(Vector3 a, Vector3 b, Vector3 c)
      : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

  constexpr float GetDistanceToPoint(Vector3 point) const {
    return Vector3::Dot(normal, point) + distance;
  }
  constexpr bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
  Vector3 ClosestPointOnPlane(Vector3 point) const {
    return point - normal * GetDistanceToPoint(point);
  }
  // enter: along the ray to the plane. False for a ray parallel to the plane (enter 0) or one
  // that meets it behind its origin (enter negative).
  bool Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction(), normal);
    const float toPlane = -Vector3::Dot(ray.origin(), normal) - distance;
    if (std::fabs(along) < 1e-6f) {
      enter = 0.0f;
      return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
  }
};

}  // namespace vg::engine
