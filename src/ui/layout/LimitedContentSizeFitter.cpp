#include "ui/layout/LimitedContentSizeFitter.h"

#include "engine/ui/RectTransform.h"

namespace vg::ui {

namespace {

float Limit(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

}  // namespace

void LimitedContentSizeFitter::OnAxisFitted(int) {
  engine::RectTransform* rect = rectTransform();
  if (rect == nullptr) return;
  const engine::Vector2 size = rect->sizeDelta();
  rect->SetSizeDelta({Limit(size.x, m_minWidth, m_maxWidth), Limit(size.y, m_minHeight, m_maxHeight)});
}

}  // namespace vg::ui
