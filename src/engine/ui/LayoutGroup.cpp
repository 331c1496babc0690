/*
 * Sizes a group from its children, then divides the group's real rectangle among them.
 * CalculateLayoutInputHorizontal has to run first, because it collects m_RectChildren, which the
 * later steps on both axes walk. For each axis CalcAlongAxis stores the min, preferred and
 * flexible totals, and SetChildrenAlongAxis later compares them with the actual size to decide how
 * much each child gets. Both ask GetChildSizes for the same figures, so a change to how one counts
 * a child must be matched in the other.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/scene/Scenode.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"

namespace vg::engine {

namespace {
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector3& v, int axis) { return axis == 0 ? v.x : v.y; }

// One ignorer that takes part and says yes is enough, whatever the node's other components report.
bool IgnoresLayout(const RectTransform& rect) {
  for (const LayoutRole& role : rect.layoutRoles()) {
    if (role.ignorer != nullptr && role.TakesPart() && role.ignorer->ignoreLayout()) return true;
  }
  return false;
}
}  // namespace

void LayoutGroup::SetPadding(RectOffset padding) {
  m_Padding = padding;
  SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
  if (alignment == m_ChildAlignment) return;
  m_ChildAlignment = alignment;
  SetDirty();
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  // Rebuilt from scratch on each pass in sibling order, so children that were removed, deactivated
  // or set to ignore layout drop out.
  m_RectChildren.clear();
  Scenode* self = node();
  for (int i = 0; i < self->childCount(); ++i) {
    Scenode* child = self->GetChild(i);
    if (!child->activeInHierarchy()) continue;
    auto* rect = child->GetComponent<RectTransform>();
    if (rect == nullptr || IgnoresLayout(*rect)) continue;
    m_RectChildren.push_back(rect);
  }
  // Placement adds an entry again for each child it still drives, so children that left the group
  // do not keep one.
  m_Tracker.Clear();
}

float LayoutGroup::OwnSize(int axis) const {
  const RectTransform* rect = rectTransform();
  if (rect == nullptr) return 0;
  return At(rect->rect().size(), axis);
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  // The enum runs row by row, three to a row, so the remainder gives the column and the quotient
  // the row. MiddleRight is 5: 5 % 3 = 2 gives 1.0 horizontally, 5 / 3 = 1 gives 0.5 vertically.
  const int alignment = static_cast<int>(m_ChildAlignment);
  return axis == 0 ? (alignment % 3) * 0.5f : (alignment / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float requiredSpace =
      requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
  // Width 200, paddings 10 and 10 and content 100 leave a surplus of 80; centred, the content
  // starts at 10 + 40 = 50. Content too large makes the surplus negative, so centred content
  // overflows on both sides.
  const float surplus = OwnSize(axis) - requiredSpace;
  return static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  At(m_TotalMinSize, axis) = totalMin;
  At(m_TotalPreferredSize, axis) = totalPreferred;
  At(m_TotalFlexibleSize, axis) = totalFlexible;
}

namespace {
void DriveAxis(DrivenRectTransformTracker& tracker, const Object* driver, RectTransform* rect, int axis,
               bool size) {
  auto props = DrivenTransformProperties::Anchors |
               (axis == 0 ? DrivenTransformProperties::AnchoredPositionX : DrivenTransformProperties::AnchoredPositionY);
  if (size) props = props | (axis == 0 ? DrivenTransformProperties::SizeDeltaX : DrivenTransformProperties::SizeDeltaY);
  tracker.Add(driver, rect, props);
}
}  // namespace

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float scaleFactor) {
  if (rect == nullptr) return;
  // The size is not claimed as driven here, since this form leaves the child's size delta as it
  // was.
  DriveAxis(m_Tracker, this, rect, axis, false);
  Vector2 anchored = rect->anchoredPosition();
  const float size = At(rect->sizeDelta(), axis);
  const float pivot = At(rect->pivot(), axis);
  // `pos` runs from the left or top edge, but anchored y grows upwards, hence the minus signs. The
  // pivot, not the edge, is what gets positioned: pos 30, size 20 and pivot 0.5 give x = 40 or y =
  // -40.
  At(anchored, axis) = axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1.0f - pivot) * scaleFactor;
  rect->SetPlacement(Vector2::up, Vector2::up, rect->sizeDelta(), anchored);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size, float scaleFactor) {
  if (rect == nullptr) return;
  DriveAxis(m_Tracker, this, rect, axis, true);
  Vector2 sizeDelta = rect->sizeDelta();
  At(sizeDelta, axis) = size;
  Vector2 anchored = rect->anchoredPosition();
  const float pivot = At(rect->pivot(), axis);
  At(anchored, axis) = axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1.0f - pivot) * scaleFactor;
  rect->SetPlacement(Vector2::up, Vector2::up, sizeDelta, anchored);
}

void LayoutGroup::SetDirty() {
  // An inactive group queues nothing from here; OnDisable therefore calls the rebuilder itself.
  if (!IsActive()) return;
  // The running rebuild covers it.
  if (UIRuntime* ui = UIRuntime::Active(); ui == nullptr || ui->IsRebuildingLayout()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnDisable() {
  m_Tracker.Clear();
  // Bypasses the checks in SetDirty, so an enclosing group can be marked even as this one switches
  // off.
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Changes reported while a layout rebuild runs are dropped by SetDirty, so a group resized by its
// parent does not queue another pass.
void LayoutGroup::OnRectTransformDimensionsChange() { SetDirty(); }

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
  // A child whose size is not controlled counts with its present size as both min and preferred,
  // so it neither shrinks nor grows.
  if (!controlSize) {
    min = At(child->sizeDelta(), axis);
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Applies to uncontrolled children too: their cell grows while they keep their size, and
  // alignment places them inside it.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
  const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding;
  float totalPreferred = combinedPadding;
  float totalFlexible = 0;
  // True when the axis lies across the arrangement: the width of a column or the height of a row.
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  for (RectTransform* child : m_RectChildren) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (useScale) {
      const float scale = At(child->node()->localScale(), axis);
      min *= scale;
      preferred *= scale;
      flexible *= scale;
    }
    // Across the arrangement the largest child decides; along it the sizes add up.
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  // The loop added spacing after every child, including the last. Mins of 30 and 50, spacing 10
  // and padding 20 sum to 120, less 10 gives 110.
  if (!alongOtherAxis && !m_RectChildren.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  // Keeps preferred minus min from going negative; SetChildrenAlongAxis divides by that
  // difference.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const float size = OwnSize(axis);
  const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignmentOnAxis = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const int count = static_cast<int>(m_RectChildren.size());
  // Reverses only the order of placement; m_RectChildren itself stays in sibling order.
  auto childAt = [&](int i) { return m_RectChildren[static_cast<std::size_t>(reverseArrangement ? count - 1 - i : i)]; };
  if (alongOtherAxis) {
    const float innerSize = size - static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    for (int i = 0; i < count; ++i) {
      RectTransform* child = childAt(i);
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      const float scale = useScale ? At(child->node()->localScale(), axis) : 1.0f;
      // Fills the inner size within the child's limits. With size 200 and padding 20, a child
      // preferring 100 gets 100, a flexible one 180, and one with min 190 gets 190 and overflows.
      // The inner max keeps the upper bound from falling below min, which std::clamp requires.
      const float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
      const float start = GetStartOffset(axis, required * scale);
      if (controlSize) {
        SetChildAlongAxis(child, axis, start, required, scale);
      } else {
        // The child keeps its own size and is aligned within its cell: a 60 wide child in a 100
        // wide cell, centred, moves by 20.
        const float offsetInCell = (required - At(child->sizeDelta(), axis)) * alignmentOnAxis;
        SetChildAlongAxis(child, axis, start + offsetInCell, scale);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top);
  float itemFlexibleMultiplier = 0;
  const float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    if (GetTotalFlexibleSize(axis) == 0) {
      // With nobody to take the surplus, the children are shifted as one block. The stored total
      // includes padding and GetStartOffset adds it again, so it is taken off first.
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                     static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical()));
    } else if (GetTotalFlexibleSize(axis) > 0) {
      // Surplus per unit of flexible size: 90 spare over a total of 3 gives 30, so a child with
      // flexible 2 grows by 60.
      itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
  }
  // How far all children move from min to preferred. Totals of 100 and 200 in a size of 150 give
  // 0.5, so a child with min 20 and preferred 60 gets 40. Equal totals would divide by zero; they
  // leave 0, which starts each child at its min.
  float minMaxLerp = 0;
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
    minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
  }
  for (int i = 0; i < count; ++i) {
    RectTransform* child = childAt(i);
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    const float scale = useScale ? At(child->node()->localScale(), axis) : 1.0f;
    float childSize = Mathf::Lerp(min, preferred, minMaxLerp);
    childSize += flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxis(child, axis, pos, childSize, scale);
    } else {
      const float offsetInCell = (childSize - At(child->sizeDelta(), axis)) * alignmentOnAxis;
      SetChildAlongAxis(child, axis, pos + offsetInCell, scale);
    }
    // childSize is unscaled while the totals were built from scaled sizes, so the scale comes in
    // here: 50 at scale 2 with spacing 10 advances by 110.
    pos += childSize * scale + spacing;
  }
}

}  // namespace vg::engine
