#pragma once
// The rectangle of a UI element, placed in its parent's rectangle.
//
//   anchorMin, anchorMax  corners of the anchor box, as fractions of the parent's rectangle
//   sizeDelta             the element's size minus the anchor box's size
//   pivot                 the point (fractions of the element's own size) it is placed and
//                         scaled around
//   anchoredPosition      the pivot's position relative to the anchor reference point (the
//                         point between the anchors that the pivot picks)
//   offsetMin, offsetMax  the lower-left and upper-right corners relative to the anchor corners
//
// The node's local position follows: x and y are the anchor reference point plus the anchored
// position, in the parent rectangle's space (its pivot at the origin). Moving the node directly
// moves the anchored position with it. A change of size or shape notifies every behaviour of
// the node (OnRectTransformDimensionsChange, UI or not) and re-places the children; the children whose
// size follows the parent (stretched anchors) are notified in turn.

#include <cstdint>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class Behaviour;
class ILayoutController;
class ILayoutElement;
class ILayoutIgnorer;

// The layout roles of the components on one node, found once (the casts are what a layout pass
// would otherwise spend its time on) and found again when the node's components change.
struct LayoutRole {
  Component* component = nullptr;
  Behaviour* behaviour = nullptr;  // null for plain components, which always take part
  ILayoutElement* element = nullptr;
  ILayoutController* controller = nullptr;
  ILayoutIgnorer* ignorer = nullptr;
  bool selfController = false;
  bool group = false;
  bool TakesPart() const;
};

class RectTransform final : public Component {
 public:
  enum class Edge : int { Left = 0, Right = 1, Top = 2, Bottom = 3 };
  enum class Axis : int { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin() const { return m_AnchorMin; }
  Vector2 anchorMax() const { return m_AnchorMax; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return m_SizeDelta; }
  Vector2 pivot() const { return m_Pivot; }
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  Vector3 anchoredPosition3D() const;

  void SetAnchorMin(Vector2 value);
  void SetAnchorMax(Vector2 value);
  void SetAnchoredPosition(Vector2 value);
  void SetSizeDelta(Vector2 value);
  // The anchored position stays, so the element moves by the change of pivot times its size.
  void SetPivot(Vector2 value);
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);
  void SetAnchoredPosition3D(Vector3 value);
  // All four at once, with one notification (what layout controllers use).
  void SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition);

  // The element's rectangle in its own space: the pivot at the origin.
  Rect rect() const;
  // Corners in local space (pivot at the origin) or world space, in the order bottom-left,
  // top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 (&corners)[4]) const;
  void GetWorldCorners(Vector3 (&corners)[4]) const;

  // Pins the element to one edge of its parent: anchors on that edge, `inset` from it, `size`
  // along the edge's axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Makes the element `size` wide (or high) without touching its anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The parent's rectangle in the parent's space; empty at the origin for a root element.
  Rect parentRect() const;
  RectTransform* parentRectTransform() const;
  // Places the node again from the anchored position and tells everyone concerned; the canvas
  // of a root element calls it when the screen changes.
  void ForceUpdateRectTransforms();

  // Counts every change of the rectangle or its placement (its own values, its parent's
  // rectangle, a new parent); never cleared. Whoever keeps something worked out from the
  // rectangle keeps the count it was worked out at, as with the node's poseVersion.
  std::uint64_t changeCount() const { return m_ChangeCount; }

  // Properties of this element that a layout or fitter drives (they are not the user's to set).
  std::uint32_t drivenProperties() const { return m_DrivenProperties; }

  // The layout roles on this node, in component order.
  const std::vector<LayoutRole>& layoutRoles() const;

  // Raised after any change of this element's rectangle (size, shape or placement).
  Event<RectTransform*> rectChanged;

 private:
  friend class DrivenRectTransformTracker;
  friend void RegisterUiTypes();

  void AttachedToNode() override;
  void NodeParentChanged() override;
  void DestroyNow() override;
  // The anchor reference point in the parent's space.
  Vector2 AnchorReference() const;
  // Writes the node's local x and y from the anchored position.
  void PlaceNode();
  // Picks up a direct move of the node into the anchored position.
  void SyncFromNode() const;
  // After a change of this element's own values.
  void Changed(bool dimensions);
  // After the parent's rectangle changed.
  void ParentRectChanged();
  void NotifyChildren();

  Vector2 m_AnchorMin{0.5f, 0.5f};
  Vector2 m_AnchorMax{0.5f, 0.5f};
  mutable Vector2 m_AnchoredPosition{0, 0};
  Vector2 m_SizeDelta{100, 100};
  Vector2 m_Pivot{0.5f, 0.5f};
  // The local x, y this element last wrote; another value means the node was moved directly.
  mutable Vector2 m_PlacedLocal{0, 0};
  // The anchor reference point and the rectangle at that placement.
  Vector2 m_PlacedReference{0, 0};
  Rect m_PlacedRect;
  mutable bool m_Placed = false;
  std::uint64_t m_ChangeCount = 0;
  std::uint32_t m_DrivenProperties = 0;
  mutable std::vector<Component*> m_RolesOf;
  mutable std::vector<LayoutRole> m_Roles;
};

}  // namespace vg::engine
