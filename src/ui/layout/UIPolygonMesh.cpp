/*
 * Builds a filled shape from the child positions and tests hits against a separate 2D collider.
 * The two outlines are independent: moving a child changes the mesh input but not the collider's
 * points. Awake records the starting position, and Update compares with it to decide when the
 * collider is rewritten.
 */
#include "ui/layout/UIPolygonMesh.h"

#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace vg::ui {

void UIPolygonMesh::Awake() {
  Graphic::Awake();
  m_lastColliderPos = node()->position();
}

void UIPolygonMesh::SyncCollider() {
  engine::PolygonCollider2D* collider = Polygon2D.Get();
  if (collider == nullptr) return;
  collider->SetPoints(collider->points());
}

void UIPolygonMesh::Update() {
  // The recorded position is left alone while the option is off, so turning it on after a move
  // syncs at the next Update.
  if (!m_NeedUpdateColliderWhenPosChanged || !Polygon2D) return;
  const engine::Vector3 position = node()->position();
  if (position == m_lastColliderPos) return;
  SyncCollider();
  m_lastColliderPos = position;
}

bool UIPolygonMesh::IsRaycastLocationValid(engine::Vector2 screenPoint) const {
  const engine::PolygonCollider2D* collider = Polygon2D.Get();
  if (collider == nullptr || !raycastTarget()) return false;
  const engine::RectTransform* rect = rectTransform();
  if (rect == nullptr) return false;
  const engine::Camera* camera = nullptr;
  if (const engine::Canvas* c = canvas()) {
    // The root canvas decides, not a nested one. An overlay canvas leaves the camera null.
    const engine::Canvas* root = c->rootCanvas();
    if (root != nullptr && root->renderMode() != engine::RenderMode::ScreenSpaceOverlay) camera = root->worldCamera();
  }
  engine::Vector3 world;
  if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screenPoint, camera, world)) return false;
  return collider->OverlapPoint(engine::Vector2(world.x, world.y));
}

void UIPolygonMesh::OnPopulateMesh(engine::VertexHelper& vh) {
  // Cleared before the corner check, so dropping below three children also removes the old shape.
  vh.Clear();
  const engine::Scenode* self = node();
  const int corners = self != nullptr ? self->childCount() : 0;
  if (corners < 3) return;
  const engine::Color32 c = VertexColor();
  for (int i = 0; i < corners; ++i) {
    vh.AddVert(self->GetChild(i)->localPosition(), c, engine::Vector4(0, 0, 0, 0));
  }
  // Five corners give (0,1,2), (0,2,3) and (0,3,4). A fan matches the outline only if the whole
  // polygon is visible from the first corner, as in any convex one.
  for (int i = 0; i + 2 < corners; ++i) vh.AddTriangle(0, i + 1, i + 2);
}

}  // namespace vg::ui
