/*
 * Switches the nodes of a list so that one is active at a time, with _lastIndex remembering which.
 */
#include "ui/layout/ScenodeGroup.h"

#include "engine/scene/Scenode.h"

namespace vg::ui {

void ScenodeGroup::SetObjectActive(int index) {
  if (index < 0 || index >= static_cast<int>(m_Objects.size()) || index == _lastIndex) return;
  for (int i = 0; i < static_cast<int>(m_Objects.size()); ++i) {
    // Empty references are skipped, yet the index is still recorded as shown.
    if (engine::Scenode* object = m_Objects[static_cast<std::size_t>(i)].Get()) object->SetActive(i == index);
  }
  _lastIndex = index;
}

void ScenodeGroup::HideAll() {
  _lastIndex = -1;
  for (const engine::Ref<engine::Scenode>& ref : m_Objects) {
    if (engine::Scenode* object = ref.Get()) object->SetActive(false);
  }
}

}  // namespace vg::ui
