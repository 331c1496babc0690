#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/Text.h"

namespace vg::engine {

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) m_Options.push_back(OptionData{text, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  m_Options.insert(m_Options.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  m_Options.clear();
  m_Value = 0;
  RefreshShownValue();
}

void Dropdown::Set(int value, bool notify) {
  const int last = std::max(0, static_cast<int>(m_Options.size()) - 1);
  value = std::clamp(value, 0, last);
  if (value == m_Value) return;
  m_Value = value;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(m_Value);
}

void Dropdown::SetCaptionText(Text* caption) {
  m_Caption = Ref<Text>(caption);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  Text* caption = m_Caption.Get();
  if (caption == nullptr) return;
  const bool has = m_Value >= 0 && m_Value < static_cast<int>(m_Options.size());
  caption->SetText(has ? m_Options[static_cast<std::size_t>(m_Value)].text : std::string());
}

void Dropdown::Show() {
  if (!IsActive() || !IsInteractable()) return;
  m_Expanded = true;
}

void Dropdown::Hide() { m_Expanded = false; }

void Dropdown::SelectOption(int index) {
  if (index < 0 || index >= static_cast<int>(m_Options.size())) return;
  Hide();
  SetValue(index);
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

}  // namespace vg::engine
