#pragma once
// The text package's single-line input field, headless: its text, focus and the four events
// that report it. Selecting the field focuses it and raises onSelect; deselecting it ends the
// edit (onEndEdit) and raises onDeselect; submitting ends the edit. Each event carries the
// field's text. The text component, when set, shows the text.

#include <string>

#include "engine/base/Delegate.h"
#include "engine/ui/Selectable.h"

namespace vg::engine {

class Text;

class InputField final : public Selectable, public ISubmitHandler, public IPointerClickHandler {
 public:
  const std::string& text() const { return m_Text; }
  // Raises onValueChanged when the text really changes; cut to the character limit (bytes)
  // when there is one.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  int characterLimit() const { return m_CharacterLimit; }
  void SetCharacterLimit(int limit);
  bool readOnly() const { return m_ReadOnly; }
  void SetReadOnly(bool value) { m_ReadOnly = value; }
  void SetTextComponent(Text* text);

  bool isFocused() const { return m_Focused; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnDisable() override;

  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;
  Event<std::string> onSelect;
  Event<std::string> onDeselect;

 private:
  friend void RegisterUiTypes();
  bool Apply(std::string text);

  std::string m_Text;
  int m_CharacterLimit = 0;
  bool m_ReadOnly = false;
  bool m_Focused = false;
  Ref<Text> m_TextComponent;
};

}  // namespace vg::engine
