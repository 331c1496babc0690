#include "engine/ui/LayoutElement.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace vg::engine {

void LayoutElement::Set(float& field, float value) {
  if (field == value) return;
  field = value;
  SetDirty();
}

void LayoutElement::SetLayoutPriority(int v) {
  if (m_LayoutPriority == v) return;
  m_LayoutPriority = v;
  SetDirty();
}

void LayoutElement::SetIgnoreLayout(bool v) {
  if (m_IgnoreLayout == v) return;
  m_IgnoreLayout = v;
  SetDirty();
}

void LayoutElement::SetDirty() {
  // Disabled too: the parent group must hear that this element left.
  if (node() == nullptr) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace vg::engine
