/*
 * Holds a text field's string and focus flag and turns selection, submit and click input into its
 * events. Text changes pass through Apply, which cuts, compares, stores and then pushes the result
 * to the shown Text; SetText adds the change event when Apply reports a difference. Focus comes
 * from selection or a left click and ends on deselect, submit or disable, and disabling raises no
 * onEndEdit here.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/Text.h"

namespace vg::engine {

namespace {
// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
void CutUtf8(std::string& text, std::size_t limit) {
  if (text.size() <= limit) return;
  // text[end] is the first byte dropped; while it is a continuation byte the cut moves back to
  // that character's first byte. A three-byte "aé" cut to 2 leaves "a".
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}
}  // namespace

bool InputField::Apply(std::string text) {
  if (m_CharacterLimit > 0) CutUtf8(text, static_cast<std::size_t>(m_CharacterLimit));
  if (text == m_Text) return false;
  m_Text = std::move(text);
  if (Text* shown = m_TextComponent.Get()) shown->SetText(m_Text);
  return true;
}

void InputField::SetText(std::string text) {
  if (Apply(std::move(text))) onValueChanged.Invoke(m_Text);
}

void InputField::SetTextWithoutNotify(std::string text) { Apply(std::move(text)); }

void InputField::SetCharacterLimit(int limit) {
  m_CharacterLimit = limit < 0 ? 0 : limit;
  // Setting the same text again cuts it to the new limit and raises onValueChanged if that
  // shortened it.
  SetText(m_Text);
}

void InputField::SetTextComponent(Text* text) {
  m_TextComponent = Ref<Text>(text);
  if (text != nullptr) text->SetText(m_Text);
}

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable() || m_ReadOnly) return;
  m_Focused = true;
}

void InputField::DeactivateInputField() {
  if (!m_Focused) return;
  m_Focused = false;
}

void InputField::OnSelect(BaseEventData& eventData) {
  Selectable::OnSelect(eventData);
  ActivateInputField();
  onSelect.Invoke(m_Text);
}

void InputField::OnDeselect(BaseEventData& eventData) {
  DeactivateInputField();
  onEndEdit.Invoke(m_Text);
  onDeselect.Invoke(m_Text);
  Selectable::OnDeselect(eventData);
}

void InputField::OnSubmit(BaseEventData&) {
  DeactivateInputField();
  onEndEdit.Invoke(m_Text);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

}  // namespace vg::engine
