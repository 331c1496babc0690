#pragma once
// An axis-aligned box given by its center and extents (half its size). Faces count as inside
// for Contains and Intersects.

#include <string>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // Takes the full size, as the engine's constructor does; extents are half of it.
  constexpr Bounds(Vector3 center, Vector3 size) : center(center), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  constexpr void SetMinMax(Vector3 min, Vector3 max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }

  // Grows the box just enough to hold point (or other).
  constexpr void Encapsulate(Vector3 point) {
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
  }
  constexpr void Encapsulate(const Bounds& other) {
    SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
  }

  constexpr bool Contains(Vector3 point) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
           point.z >= lo.z && point.z <= hi.z;
  }
  constexpr bool Intersects(const Bounds& other) const {
    const Vector3 lo = min(), hi = max(), otherLo = other.min(), otherHi = other.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
           lo.z <= otherHi.z && hi.z >= otherLo.z;
  }

  // True when the ray meets the box at or ahead of its origin.
  bool IntersectRay(const Ray& ray) const;
  // distance: along the ray to where it enters the box. Negative when the origin is inside
  // (the entry lies behind it), as the engine reports; ray.GetPoint(distance) is that entry.
  bool IntersectRay(const Ray& ray, float& distance) const;

  std::string ToString() const;  // "Center: (0.00, 0.00, 0.00), Extents: (0.50, 0.50, 0.50)"
};

constexpr bool operator==(const Bounds& a, const Bounds& b) {
  return a.center == b.center && a.extents == b.extents;
}

}  // namespace vg::engine
