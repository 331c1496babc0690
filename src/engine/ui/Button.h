#pragma once
// A clickable UI button: a left click or a submit while it is active, enabled and interactable
// raises onClick. It has no click gap of its own.

#include "engine/base/Delegate.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace vg::engine {

class Button final : public Behaviour, public IPointerClickHandler, public ISubmitHandler {
 public:
  bool interactable() const { return m_Interactable; }
  void SetInteractable(bool interactable) { m_Interactable = interactable; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  Event<> onClick;

 private:
  void Press();

  bool m_Interactable = true;
};

}  // namespace vg::engine
