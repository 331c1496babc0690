#pragma once
// A UI graphic that fills the polygon whose corners are its child objects (their local
// positions, in child order, as a fan from the first), and takes clicks only inside a 2D
// polygon collider. With fewer than three children it draws nothing. When the collider must
// follow the object (needUpdateColliderWhenPosChanged), it is refreshed in the frames the
// object's world position changed.

#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Graphic.h"

namespace vg::ui {

void RegisterMeshShapeTypes();

class UIPolygonMesh final : public engine::Graphic, public engine::ICanvasRaycastFilter {
 public:
  engine::PolygonCollider2D* polygon2D() const { return Polygon2D.Get(); }
  void SetPolygon2D(engine::PolygonCollider2D* collider) { Polygon2D = engine::Ref<engine::PolygonCollider2D>(collider); }
  bool needUpdateColliderWhenPosChanged() const { return m_NeedUpdateColliderWhenPosChanged; }
  void SetNeedUpdateColliderWhenPosChanged(bool value) { m_NeedUpdateColliderWhenPosChanged = value; }

  // Rewrites the collider's path with itself, so its shape follows the object.
  void SyncCollider();

  // Without a collider, or while not a raycast target, nothing is hit; otherwise the screen
  // point, taken to the graphic's plane through the canvas's camera, must lie in the collider.
  bool IsRaycastLocationValid(engine::Vector2 screenPoint) const override;

 protected:
  void Awake() override;
  void Update() override;
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  friend void RegisterMeshShapeTypes();
  engine::Ref<engine::PolygonCollider2D> Polygon2D;
  bool m_NeedUpdateColliderWhenPosChanged = false;
  engine::Vector3 m_lastColliderPos;
};

}  // namespace vg::ui
