/*
 * Centres a rectangle in its parent with equal side margins that appear once the parent is wider
 * than m_MaxWidth. Callbacks only mark the layout dirty; the layout pass then claims the driven
 * properties in the horizontal step and writes the offsets in the vertical one.
 */
#include "ui/layout/ClampMaxWidthLayout.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "ui/layout/LayoutSupport.h"

namespace vg::ui {

using engine::DrivenTransformProperties;

void ClampMaxWidthLayout::SetDirty() { MarkOwnLayoutDirty(*this); }
void ClampMaxWidthLayout::OnEnable() { SetDirty(); }
void ClampMaxWidthLayout::OnRectTransformDimensionsChange() { SetDirty(); }
void ClampMaxWidthLayout::OnTransformParentChanged() { SetDirty(); }

void ClampMaxWidthLayout::OnDisable() {
  m_Tracker.Clear();
  engine::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ClampMaxWidthLayout::SetLayoutHorizontal() {
  m_Tracker.Clear();
  m_Tracker.Add(this, rectTransform(),
                DrivenTransformProperties::Anchors | DrivenTransformProperties::AnchoredPositionX |
                    DrivenTransformProperties::SizeDeltaX);
}

void ClampMaxWidthLayout::SetLayoutVertical() { Apply(); }

void ClampMaxWidthLayout::Apply() {
  engine::RectTransform* rect = rectTransform();
  engine::RectTransform* parent = rect != nullptr ? rect->parentRectTransform() : nullptr;
  if (parent == nullptr) return;
  const float parentWidth = parent->rect().width;
  if (parentWidth <= 0.0f) return;
  // A parent 1600 wide with a limit of 1200 gives margins of 200; at 1000 the negative result is
  // clamped to 0 and the rectangle fills the parent.
  const float margin = m_MaxWidth <= 0.0f ? 0.0f : std::max((parentWidth - m_MaxWidth) / 2.0f, 0.0f);
  rect->SetAnchorMin({0.0f, 0.0f});
  rect->SetAnchorMax({1.0f, 1.0f});
  // Read after the anchors are set, because offsets are measured from them.
  const engine::Vector2 offsetMin = rect->offsetMin();
  const engine::Vector2 offsetMax = rect->offsetMax();
  // Skips needless writes, whose dimension changes would mark the layout dirty again.
  if (engine::Mathf::Approximately(offsetMin.x, margin) && engine::Mathf::Approximately(offsetMax.x, -margin)) return;
  rect->SetOffsetMin({margin, offsetMin.y});
  rect->SetOffsetMax({-margin, offsetMax.y});
}

}  // namespace vg::ui
