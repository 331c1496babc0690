/*
 * Computes a UI rectangle from anchors, pivot, size delta and anchored position relative to the
 * parent's rectangle, and keeps the node's local position in step with it. Setters first call
 * SyncFromNode to take in moves made directly on the node, then store the value and call Changed,
 * which places the node, raises rectChanged and, for a change of dimensions, walks down through
 * the children. The placed local position, reference and rectangle recorded by PlaceNode are what
 * later calls compare against, so the sync must come before a new placement.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// Roles are cached, so destruction and the enabled state are asked afresh on each call. A
// component that is not a Behaviour has no enabled state and takes part until destroyed.
bool LayoutRole::TakesPart() const {
  if (component->IsDestroyed()) return false;
  return behaviour == nullptr || behaviour->isActiveAndEnabled();
}

const std::vector<LayoutRole>& RectTransform::layoutRoles() const {
  if (node() == nullptr) {
    m_Roles.clear();
    return m_Roles;
  }
  const std::vector<Component*>& components = node()->components();
  // The casts below run again only when the component list differs from the one the roles were
  // built from.
  if (components == m_RolesOf) return m_Roles;
  m_RolesOf = components;
  m_Roles.clear();
  for (Component* c : components) {
    LayoutRole role;
    role.component = c;
    role.element = dynamic_cast<ILayoutElement*>(c);
    role.controller = dynamic_cast<ILayoutController*>(c);
    role.ignorer = dynamic_cast<ILayoutIgnorer*>(c);
    if (role.element == nullptr && role.controller == nullptr && role.ignorer == nullptr) continue;
    role.behaviour = dynamic_cast<Behaviour*>(c);
    role.selfController = dynamic_cast<ILayoutSelfController*>(c) != nullptr;
    role.group = dynamic_cast<ILayoutGroup*>(c) != nullptr;
    m_Roles.push_back(role);
  }
  return m_Roles;
}

RectTransform* RectTransform::parentRectTransform() const {
  Scenode* parent = node() ? node()->parent() : nullptr;
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
  const RectTransform* parent = parentRectTransform();
  return parent ? parent->rect() : Rect();
}

// The point, in the parent's space, that the anchored position is measured from: the pivot's place
// between the two anchors. For a parent from x = -100 with width 200, anchors 0 and 1 with pivot
// 0.5 give -100 + 200 * 0.5 = 0.
Vector2 RectTransform::AnchorReference() const {
  const Rect parent = parentRect();
  return Vector2(parent.x + parent.width * Lerp(m_AnchorMin.x, m_AnchorMax.x, m_Pivot.x),
                 parent.y + parent.height * Lerp(m_AnchorMin.y, m_AnchorMax.y, m_Pivot.y));
}

void RectTransform::SyncFromNode() const {
  if (!m_Placed || node() == nullptr) return;
  const Vector3& local = node()->localPosition();
  // Exact comparison is right here, as it checks for the very values PlaceNode stored. Only x and
  // y matter; z belongs to the node alone.
  if (local.x == m_PlacedLocal.x && local.y == m_PlacedLocal.y) return;
  // The reference of the last placement is used, not a fresh one, because the parent's rectangle
  // may have changed since. Placed at 50 + 10 = 60 and then moved to 75, the node yields an
  // anchored position of 25.
  m_AnchoredPosition = Vector2(local.x, local.y) - m_PlacedReference;
  m_PlacedLocal = Vector2(local.x, local.y);
}

void RectTransform::PlaceNode() {
  // Every change of the rectangle passes here.
  ++m_ChangeCount;
  if (node() == nullptr) return;
  const Vector2 reference = AnchorReference();
  Vector3 local = node()->localPosition();
  local.x = reference.x + m_AnchoredPosition.x;
  local.y = reference.y + m_AnchoredPosition.y;
  node()->SetLocalPosition(local);
  m_PlacedLocal = Vector2(local.x, local.y);
  m_PlacedReference = reference;
  // ParentRectChanged compares against this to decide whether the children need to hear of a
  // change.
  m_PlacedRect = rect();
  m_Placed = true;
}

Vector2 RectTransform::anchoredPosition() const {
  SyncFromNode();
  return m_AnchoredPosition;
}

Vector3 RectTransform::anchoredPosition3D() const {
  const Vector2 p = anchoredPosition();
  return Vector3(p.x, p.y, node() ? node()->localPosition().z : 0.0f);
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition() - Vector2::Scale(m_SizeDelta, m_Pivot);
}

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2::Scale(m_SizeDelta, Vector2::one - m_Pivot);
}

void RectTransform::SetAnchorMin(Vector2 value) {
  SyncFromNode();
  if (value.ExactlyEquals(m_AnchorMin)) return;
  m_AnchorMin = value;
  Changed(true);
}

void RectTransform::SetAnchorMax(Vector2 value) {
  SyncFromNode();
  if (value.ExactlyEquals(m_AnchorMax)) return;
  m_AnchorMax = value;
  Changed(true);
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
  SyncFromNode();
  if (value.ExactlyEquals(m_AnchoredPosition)) return;
  m_AnchoredPosition = value;
  Changed(false);
}

// The z value lives only on the node and is written straight there, so a change of z alone does
// not reach Changed. Leaving x and y as they were keeps SyncFromNode from seeing a move.
void RectTransform::SetAnchoredPosition3D(Vector3 value) {
  if (node() != nullptr) {
    Vector3 local = node()->localPosition();
    local.z = value.z;
    node()->SetLocalPosition(local);
  }
  SetAnchoredPosition(Vector2(value.x, value.y));
}

// Sets four values with one placement and one round of notifications. A move without new anchors
// or size is reported as position only, which spares the children.
void RectTransform::SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition) {
  SyncFromNode();
  const bool dimensions = !anchorMin.ExactlyEquals(m_AnchorMin) || !anchorMax.ExactlyEquals(m_AnchorMax) ||
                          !sizeDelta.ExactlyEquals(m_SizeDelta);
  if (!dimensions && anchoredPosition.ExactlyEquals(m_AnchoredPosition)) return;
  m_AnchorMin = anchorMin;
  m_AnchorMax = anchorMax;
  m_SizeDelta = sizeDelta;
  m_AnchoredPosition = anchoredPosition;
  Changed(dimensions);
}

void RectTransform::SetSizeDelta(Vector2 value) {
  SyncFromNode();
  if (value.ExactlyEquals(m_SizeDelta)) return;
  m_SizeDelta = value;
  Changed(true);
}

void RectTransform::SetPivot(Vector2 value) {
  SyncFromNode();
  if (value.ExactlyEquals(m_Pivot)) return;
  m_Pivot = value;
  // The pivot leaves the size alone but shifts the rectangle's origin, so it counts as a change of
  // dimensions.
  Changed(true);
}

// Moves the lower left corner while the upper right one stays. With pivot 0.5, width 100 and
// anchored x 0, changing the minimum from -50 to -30 gives width 80 and x 10, and the maximum is
// still 10 + 40 = 50. The call to offsetMin also does the sync.
void RectTransform::SetOffsetMin(Vector2 value) {
  const Vector2 offset = value - offsetMin();
  m_SizeDelta -= offset;
  m_AnchoredPosition += Vector2::Scale(offset, Vector2::one - m_Pivot);
  Changed(true);
}

void RectTransform::SetOffsetMax(Vector2 value) {
  const Vector2 offset = value - offsetMax();
  m_SizeDelta += offset;
  // Shifting by the pivot's share of the growth keeps offsetMin fixed: 20 more width at pivot 0.5
  // moves the position by 10.
  m_AnchoredPosition += Vector2::Scale(offset, m_Pivot);
  Changed(true);
}

// The rectangle is in the node's own space with the pivot at (0, 0), so the anchored position
// plays no part. Parent width 200, anchors 0.25 and 0.75 and a size delta of 20 give width 120,
// from -60 to 60 at pivot 0.5. Each call goes up through the parents again.
Rect RectTransform::rect() const {
  const Rect parent = parentRect();
  const Vector2 size(parent.width * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x,
                     parent.height * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y);
  return Rect(-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y);
}

void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const {
  const Rect r = rect();
  corners[0] = Vector3(r.xMin(), r.yMin(), 0);
  corners[1] = Vector3(r.xMin(), r.yMax(), 0);
  corners[2] = Vector3(r.xMax(), r.yMax(), 0);
  corners[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
  GetLocalCorners(corners);
  if (node() == nullptr) return;
  const Matrix4x4 toWorld = node()->localToWorldMatrix();
  for (Vector3& corner : corners) corner = toWorld.MultiplyPoint3x4(corner);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  SyncFromNode();
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  auto at = [axis](Vector2& v) -> float& { return axis == 0 ? v.x : v.y; };
  at(m_AnchorMin) = anchor;
  at(m_AnchorMax) = anchor;
  at(m_SizeDelta) = size;
  const float pivot = axis == 0 ? m_Pivot.x : m_Pivot.y;
  // Converts an inset of the edge into a pivot position. Right edge, inset 10, size 40, pivot 0.5:
  // -10 - 20 = -30, which puts the right side at -10 from the anchor.
  at(m_AnchoredPosition) = end ? -inset - size * (1.0f - pivot) : inset + size * pivot;
  Changed(true);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  SyncFromNode();
  const Rect parent = parentRect();
  if (axis == Axis::Horizontal) {
    // Takes off what the anchors already contribute: a wanted 150 with half of a 200 wide parent
    // leaves a delta of 50.
    m_SizeDelta.x = size - parent.width * (m_AnchorMax.x - m_AnchorMin.x);
  } else {
    m_SizeDelta.y = size - parent.height * (m_AnchorMax.y - m_AnchorMin.y);
  }
  Changed(true);
}

void RectTransform::ForceUpdateRectTransforms() {
  SyncFromNode();
  Changed(true);
}

void RectTransform::AttachedToNode() { PlaceNode(); }

// The canvases must be told before the base call, while the node and its graphics can still be
// reached from here.
void RectTransform::DestroyNow() {
  // The canvases of the graphics on this node keep this rectangle for their raycasts.
  if (node() != nullptr) {
    for (Component* c : node()->components()) {
      auto* graphic = dynamic_cast<Graphic*>(c);
      if (graphic != nullptr && graphic->canvas() != nullptr) graphic->canvas()->RaycastShapesChanged();
    }
  }
  Component::DestroyNow();
}

void RectTransform::NodeParentChanged() {
  // The node keeps its world place (or its local values): the anchored position follows.
  if (node() != nullptr) {
    const Vector3& local = node()->localPosition();
    // Measured against the new parent's reference, so the placement that follows writes back the
    // position the node already has. SyncFromNode would be wrong here, as it uses the old parent's
    // reference.
    m_AnchoredPosition = Vector2(local.x, local.y) - AnchorReference();
  }
  PlaceNode();
  NotifyBehaviours(node(), &Behaviour::OnRectTransformDimensionsChange);
  NotifyChildren();
}

// The node is placed before anyone is told, so listeners read the new position. Children depend on
// this rectangle but not on where it sits, hence the early return for a mere move.
void RectTransform::Changed(bool dimensions) {
  PlaceNode();
  rectChanged.Invoke(this);
  if (!dimensions) return;
  NotifyBehaviours(node(), &Behaviour::OnRectTransformDimensionsChange);
  NotifyChildren();
}

void RectTransform::ParentRectChanged() {
  SyncFromNode();
  // Must be read before PlaceNode overwrites it with the new rectangle.
  const Rect before = m_PlacedRect;
  // The parent changed under us: the anchored position holds, the node moves.
  PlaceNode();
  const Rect after = rect();
  rectChanged.Invoke(this);
  // Stops the walk down when this rectangle kept its size, as with equal anchors, where a parent's
  // resize only moves the node.
  if (before == after) return;
  NotifyBehaviours(node(), &Behaviour::OnRectTransformDimensionsChange);
  NotifyChildren();
}

// A child node without a RectTransform is skipped along with everything below it; the parent
// rectangle seen from under such a node is empty anyway.
void RectTransform::NotifyChildren() {
  Scenode* self = node();
  if (self == nullptr) return;
  for (int i = 0; i < self->childCount(); ++i) {
    if (auto* child = self->GetChild(i)->GetComponent<RectTransform>()) child->ParentRectChanged();
  }
}

}  // namespace vg::engine
