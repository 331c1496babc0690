#pragma once
// The text package's single-line input field, headless: its text and the four events that report
// it. Selecting the field raises onSelect; deselecting it ends the edit (onEndEdit) and raises
// onDeselect; submitting ends the edit. Each event carries the field's text.

#include <string>

#include "engine/base/Delegate.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace vg::engine {

class InputField final : public Behaviour,
                         public ISelectHandler,
                         public IDeselectHandler,
                         public ISubmitHandler {
 public:
  const std::string& text() const { return m_Text; }
  // Raises onValueChanged when the text really changes.
  void SetText(std::string text);

  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;
  Event<std::string> onSelect;
  Event<std::string> onDeselect;

 private:
  std::string m_Text;
};

}  // namespace vg::engine
