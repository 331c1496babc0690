/*
 * Converts a list item's world rectangle into another rectangle's local space, shifts it to fit
 * there, and can lay a follower over it. Each step builds on the one before. The item's position
 * comes from the group's stored layout, so the item itself need not be shown.
 */
#include "ui/lists/UIWrapUtility.h"

#include <algorithm>

#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "ui/lists/UIWrapLayoutGroup.h"

namespace vg::ui {

using engine::Rect;
using engine::RectTransform;

Rect UIWrapUtility::GetItemRectInRectangle(RectTransform* rect, UIWrapLayoutGroup* layoutGroup, int index) {
  if (rect == nullptr || layoutGroup == nullptr || rect->node() == nullptr) return Rect{};
  const Rect world = layoutGroup->GetWorldRect(index);
  const engine::Vector3 a = rect->node()->InverseTransformPoint(engine::Vector3(world.xMin(), world.yMin(), 0));
  const engine::Vector3 b = rect->node()->InverseTransformPoint(engine::Vector3(world.xMax(), world.yMax(), 0));
  // The corners are sorted again because a mirrored transform swaps them. An unknown index yields
  // the world origin in local space with no size, not necessarily the zero rectangle.
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

namespace {
// Moves [lo, hi] inside [min + before, max - after] when it is shorter than [min, max].
void KeepInside(float& lo, float& hi, float min, float max, float before, float after) {
  if (!(hi - lo < max - min)) return;
  if (lo - before < min) {
    // With 95..115 in 0..100 and `after` 5, the other branch shifts by 20 to 75..95.
    const float shift = min + before - lo;
    lo += shift;
    hi += shift;
  } else if (hi + after > max) {
    const float shift = hi + after - max;
    lo -= shift;
    hi -= shift;
  }
}
}  // namespace

Rect UIWrapUtility::GetInsideItemRectInRectangle(RectTransform* rect, UIWrapLayoutGroup* layoutGroup, int index,
                                                 Rect margins) {
  Rect a = GetItemRectInRectangle(rect, layoutGroup, index);
  if (rect == nullptr) return a;
  const Rect r = rect->rect();
  float xMin = a.xMin(), xMax = a.xMax(), yMin = a.yMin(), yMax = a.yMax();
  // `margins` is read by its edges, so the right margin is its x max, not its width.
  KeepInside(xMin, xMax, r.xMin(), r.xMax(), margins.xMin(), margins.xMax());
  KeepInside(yMin, yMax, r.yMin(), r.yMax(), margins.yMin(), margins.yMax());
  return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

void UIWrapUtility::FollowItemInsideInRectangle(RectTransform* rect, UIWrapLayoutGroup* layoutGroup, int index,
                                                Rect margins) {
  if (rect == nullptr || rect->node() == nullptr || rect->node()->parent() == nullptr) return;
  RectTransform* parent = rect->node()->parent()->GetComponent<RectTransform>();
  if (parent == nullptr) return;
  const Rect r = GetInsideItemRectInRectangle(parent, layoutGroup, index, margins);
  const Rect p = parent->rect();
  // Insets count from the parent's edge: with a parent from -100 to 100, a left side at -40 gives
  // 60.
  rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, r.xMin() - p.xMin(), r.width);
  rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, r.yMin() - p.yMin(), r.height);
}

}  // namespace vg::ui
