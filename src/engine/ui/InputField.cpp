#include "engine/ui/InputField.h"

namespace vg::engine {

void InputField::SetText(std::string text) {
  if (text == m_Text) return;
  m_Text = std::move(text);
  onValueChanged.Invoke(m_Text);
}

void InputField::OnSelect(BaseEventData&) { onSelect.Invoke(m_Text); }

void InputField::OnDeselect(BaseEventData&) {
  onEndEdit.Invoke(m_Text);
  onDeselect.Invoke(m_Text);
}

void InputField::OnSubmit(BaseEventData&) { onEndEdit.Invoke(m_Text); }

}  // namespace vg::engine
