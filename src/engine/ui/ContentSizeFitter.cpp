/*
 * Measures the node's min or preferred size on an axis and writes it to the node's own rect,
 * recording that axis as driven. A layout pass calls the horizontal step and then the vertical
 * one, and both share the tracker. Changed settings only queue a rebuild, and the fitting waits
 * for that pass.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"

namespace vg::engine {

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
  if (mode == m_HorizontalFit) return;
  m_HorizontalFit = mode;
  SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
  if (mode == m_VerticalFit) return;
  m_VerticalFit = mode;
  SetDirty();
}

void ContentSizeFitter::SetLayoutHorizontal() {
  // Cleared in the horizontal step alone: the vertical step adds to the same records, and clearing
  // there would release the width just driven.
  m_Tracker.Clear();
  Fit(0);
  OnAxisFitted(0);
}

void ContentSizeFitter::SetLayoutVertical() {
  Fit(1);
  OnAxisFitted(1);
}

void ContentSizeFitter::Fit(int axis) {
  const FitMode mode = axis == 0 ? m_HorizontalFit : m_VerticalFit;
  RectTransform* rect = rectTransform();
  if (mode == FitMode::Unconstrained || rect == nullptr) return;
  m_Tracker.Add(this, rect, axis == 0 ? DrivenTransformProperties::SizeDeltaX : DrivenTransformProperties::SizeDeltaY);
  const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                              : LayoutUtility::GetPreferredSize(rect, axis);
  rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::SetDirty() {
  if (!IsActive()) return;
  // Resizing the rect during a pass can come back here through OnRectTransformDimensionsChange,
  // and queueing then would make the pass ask for another.
  if (UIRuntime* ui = UIRuntime::Active(); ui == nullptr || ui->IsRebuildingLayout()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentSizeFitter::OnDisable() {
  m_Tracker.Clear();
  // Marked directly, because the checks in SetDirty could drop the request.
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace vg::engine
