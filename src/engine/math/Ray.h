#pragma once
// A half-line from origin along direction. The direction is normalised whenever it is set, so
// GetPoint(d) is d world units from the origin.

#include <string>

#include "engine/math/Vector3.h"

namespace vg::engine {

class Ray {
 public:
  // Origin and direction zero, as the engine's default value.
  Ray() = default;
  Ray(Vector3 origin, Vector3 direction) : m_Origin(origin), m_Direction(direction.normalized()) {}

  Vector3 origin() const { return m_Origin; }
  Vector3 direction() const { return m_Direction; }
  void SetOrigin(Vector3 origin) { m_Origin = origin; }
  // A (nearly) zero direction becomes the zero vector.
  void SetDirection(Vector3 direction) { m_Direction = direction.normalized(); }

  Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }
  std::string ToString() const;  // "Origin: (0.00, 0.00, 0.00), Dir: (0.00, 0.00, 1.00)"

 private:
  Vector3 m_Origin;
  Vector3 m_Direction;
};

}  // namespace vg::engine
