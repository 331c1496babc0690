/*
 * Funnels left clicks and submits into one gate, Press, so neither raises onClick while inactive
 * or not interactable.
 */
#include "engine/ui/Button.h"

namespace vg::engine {

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace vg::engine
