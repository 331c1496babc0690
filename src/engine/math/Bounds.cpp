#include "engine/math/Bounds.h"

#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

namespace vg::engine {

bool Bounds::IntersectRay(const Ray& ray) const {
  float distance = 0.0f;
  return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  // Slab test: intersect the ray's parameter range with each axis' [min, max] band.
  const Vector3 origin = ray.origin();
  const Vector3 direction = ray.direction();
  const Vector3 lo = min();
  const Vector3 hi = max();
  const float origins[3] = {origin.x, origin.y, origin.z};
  const float directions[3] = {direction.x, direction.y, direction.z};
  const float lows[3] = {lo.x, lo.y, lo.z};
  const float highs[3] = {hi.x, hi.y, hi.z};

  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    if (directions[axis] == 0.0f) {
      // Parallel to this slab: inside it for the whole ray, or never (avoids 0 * inf).
      if (origins[axis] < lows[axis] || origins[axis] > highs[axis]) return false;
      continue;
    }
    float near = (lows[axis] - origins[axis]) / directions[axis];
    float far = (highs[axis] - origins[axis]) / directions[axis];
    if (near > far) std::swap(near, far);
    enter = std::fmax(enter, near);
    exit = std::fmin(exit, far);
    if (enter > exit) return false;
  }
  if (exit < 0.0f) return false;  // the box lies behind the origin
  // Only a zero direction leaves enter unbounded: it hits when the origin is inside.
  distance = std::isinf(enter) ? 0.0f : enter;
  return true;
}

std::string Bounds::ToString() const {
  return fmt::format("Center: {}, Extents: {}", center.ToString(), extents.ToString());
}

}  // namespace vg::engine
