/*
 * Tests world points against flat shapes. OverlapPoint brings the point into the node's space and
 * takes off the offset, then ContainsLocal decides, so the shapes know nothing of transforms.
 * OverlapPoint does not look at the enabled state; a caller that cares asks isActiveAndEnabled.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

Collider2D::~Collider2D() = default;

void Collider2D::AttachedToNode() { PhysicsWorld::Current().Add(this); }

void Collider2D::DestroyNow() {
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->Remove(this);
  Component::DestroyNow();
}

bool Collider2D::isActiveAndEnabled() const {
  return m_Enabled && !IsDestroyed() && node() != nullptr && node()->activeInHierarchy();
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
  if (node() == nullptr) return false;
  const Vector3 local = node()->InverseTransformPoint(Vector3(worldPoint.x, worldPoint.y, node()->position().z));
  return ContainsLocal(Vector2(local.x - offset.x, local.y - offset.y));
}

bool PolygonCollider2D::ContainsLocal(Vector2 p) const {
  const std::size_t n = m_Points.size();
  if (n < 3) return false;
  bool inside = false;
  // j trails i by one and starts at the last point, so the closing edge is covered too.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vector2 a = m_Points[i], b = m_Points[j];
    // On an edge counts as inside.
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    // A cross product near zero only puts p on the edge's line; the range checks keep it to the
    // segment. For the edge (0,0)-(2,0), (1,0) passes and (3,0) does not.
    if (std::fabs(cross) < 1e-6f && p.x >= std::fmin(a.x, b.x) - 1e-6f &&
        p.x <= std::fmax(a.x, b.x) + 1e-6f && p.y >= std::fmin(a.y, b.y) - 1e-6f &&
        p.y <= std::fmax(a.y, b.y) + 1e-6f) {
      return true;
    }
    // Counts the edges crossed to the right of p; an odd number means inside. A horizontal edge
    // fails the first test, so the division never meets a zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

bool BoxCollider2D::ContainsLocal(Vector2 p) const {
  return std::fabs(p.x) <= std::fabs(size.x) * 0.5f && std::fabs(p.y) <= std::fabs(size.y) * 0.5f;
}

}  // namespace vg::engine
