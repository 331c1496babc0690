#include "engine/ui/DrivenRectTransformTracker.h"

#include "engine/ui/RectTransform.h"

namespace vg::engine {

void DrivenRectTransformTracker::Add(const Object*, RectTransform* target,
                                     DrivenTransformProperties properties) {
  if (target == nullptr) return;
  const auto bits = static_cast<std::uint32_t>(properties);
  target->m_DrivenProperties |= bits;
  // Appended without a search: a layout pass adds each child a few times, Clear drops them all.
  m_Entries.push_back(Entry{Ref<RectTransform>(target), bits});
}

void DrivenRectTransformTracker::Clear() {
  for (Entry& entry : m_Entries) {
    if (RectTransform* target = entry.target.Get()) target->m_DrivenProperties &= ~entry.properties;
  }
  m_Entries.clear();
}

}  // namespace vg::engine
