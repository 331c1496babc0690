#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace vg::engine {

void Selectable::SetInteractable(bool interactable) { m_Interactable = interactable; }

bool Selectable::IsInteractable() const {
  if (!m_GroupsChecked) {
    m_GroupsAllow = CanvasGroup::AllowsInteraction(node());
    m_GroupsChecked = true;
  }
  return m_Interactable && m_GroupsAllow;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_PointerDown) return SelectionState::Pressed;
  if (m_HasSelection) return SelectionState::Selected;
  if (m_PointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  EventSystem* system = EventSystem::current();
  if (system == nullptr || system->alreadySelecting()) return;
  system->SetSelectedGameObject(node());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  if (IsInteractable()) {
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(node(), &eventData);
  }
  m_PointerDown = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  m_PointerDown = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { m_PointerInside = true; }
void Selectable::OnPointerExit(PointerEventData&) { m_PointerInside = false; }
void Selectable::OnSelect(BaseEventData&) { m_HasSelection = true; }
void Selectable::OnDeselect(BaseEventData&) { m_HasSelection = false; }

void Selectable::OnEnable() { m_GroupsChecked = false; }

void Selectable::OnDisable() {
  m_PointerInside = false;
  m_PointerDown = false;
  m_HasSelection = false;
}

}  // namespace vg::engine
