#include "ui/layout/LimitedContentSizeFitter.h"

#include "engine/ui/RectTransform.h"

namespace vg::ui {

namespace {

// Above the maximum becomes the maximum, below the minimum the minimum; the minimum is applied
// last, so it wins when the limits cross, however often the pass clamps.
float Limit(float value, float min, float max) {
  if (value > max) value = max;
  return value < min ? min : value;
}

}  // namespace

void LimitedContentSizeFitter::OnAxisFitted(int) {
  engine::RectTransform* rect = rectTransform();
  if (rect == nullptr) return;
  const engine::Vector2 size = rect->sizeDelta();
  rect->SetSizeDelta({Limit(size.x, m_minWidth, m_maxWidth), Limit(size.y, m_minHeight, m_maxHeight)});
}

}  // namespace vg::ui
