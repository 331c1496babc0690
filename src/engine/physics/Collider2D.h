#pragma once
// 2D colliders in the XY plane of their node, for point tests. Hand-written: the 3D collision
// world has no 2D shapes.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class Collider2D : public Component {
 public:
  ~Collider2D() override;
  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled) { m_Enabled = enabled; }
  bool isTrigger = false;
  Vector2 offset{0, 0};
  bool isActiveAndEnabled() const;
  // The world point (its x, y) inside the collider? Edges count as inside.
  bool OverlapPoint(Vector2 worldPoint) const;

 protected:
  Collider2D() = default;
  void DestroyNow() override;
  // The point in the collider's local plane, offset removed.
  virtual bool ContainsLocal(Vector2 local) const = 0;

 private:
  void AttachedToNode() override;
  bool m_Enabled = true;
};

class PolygonCollider2D final : public Collider2D {
 public:
  // One closed path; fewer than three points contain nothing.
  const std::vector<Vector2>& points() const { return m_Points; }
  void SetPoints(std::vector<Vector2> points) { m_Points = std::move(points); }

 protected:
  bool ContainsLocal(Vector2 local) const override;

 private:
  std::vector<Vector2> m_Points;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vector2 size{1, 1};

 protected:
  bool ContainsLocal(Vector2 local) const override;
};

}  // namespace vg::engine
