/*
 * Keeps each toggle's on state in step with the group it belongs to. A change made through Set may
 * be refused by the group, then switches the others off, and last raises onValueChanged, so
 * handlers of the toggles turned off run before those of the one turned on. Toggles join the
 * group's list in SetGroup or OnEnable and leave it in OnDisable. The group writes m_IsOn of its
 * members directly instead of going through Set.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace vg::engine {

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = m_Group.Get()) old->UnregisterToggle(this);
  m_Group = Ref<ToggleGroup>(group);
  if (group != nullptr && IsActive()) {
    group->RegisterToggle(this);
    if (m_IsOn) group->NotifyToggleOn(this);
  }
}

void Toggle::Set(bool value, bool notify) {
  if (m_IsOn == value) return;
  ToggleGroup* group = m_Group.Get();
  // With A on, B off and allowSwitchOff false, turning A off finds nobody else on and returns
  // before m_IsOn changes, so A stays on and no event is raised.
  if (group != nullptr && IsActive() && !value && !group->allowSwitchOff && !group->AnyTogglesOnBesides(this)) {
    return;  // the last one on stays on
  }
  m_IsOn = value;
  if (group != nullptr && IsActive() && value) group->NotifyToggleOn(this, notify);
  if (notify) onValueChanged.Invoke(m_IsOn);
}

void Toggle::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* group = m_Group.Get()) {
    group->RegisterToggle(this);
    // Silent: enabling a toggle that is on turns the others off without raising their events.
    if (m_IsOn) group->NotifyToggleOn(this, false);
  }
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* group = m_Group.Get()) group->UnregisterToggle(this);
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  for (const auto& t : m_Toggles) {
    if (t.Get() == toggle) return;
  }
  m_Toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  // Also clears out references whose toggle has died.
  std::erase_if(m_Toggles, [toggle](const Ref<Toggle>& t) { return !t.IsAlive() || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  // Iterates a copy, since a handler may register or unregister toggles and so change m_Toggles
  // during the loop.
  const std::vector<Ref<Toggle>> toggles = m_Toggles;
  for (const auto& ref : toggles) {
    Toggle* t = ref.Get();
    if (t == nullptr || t == toggle || !t->m_IsOn) continue;
    t->m_IsOn = false;
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(m_Toggles.begin(), m_Toggles.end(), [](const Ref<Toggle>& t) { return t.IsAlive() && t->isOn(); });
}

bool ToggleGroup::AnyTogglesOnBesides(const Toggle* toggle) const {
  return std::any_of(m_Toggles.begin(), m_Toggles.end(),
                     [toggle](const Ref<Toggle>& t) { return t.IsAlive() && t.Get() != toggle && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (const auto& t : m_Toggles) {
    if (t.IsAlive() && t->isOn()) on.push_back(t.Get());
  }
  return on;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const std::vector<Ref<Toggle>> toggles = m_Toggles;
  for (const auto& ref : toggles) {
    Toggle* t = ref.Get();
    if (t == nullptr || !t->m_IsOn) continue;
    t->m_IsOn = false;
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

}  // namespace vg::engine
