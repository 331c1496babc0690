#pragma once
// A clickable UI button: a left click or a submit while it is active, enabled and interactable
// (canvas groups included) raises onClick. It has no click gap of its own.
// onClick is a persistent event (the scene data's "m_OnClick" listeners, then the run-time ones):
// Add, Remove, Clear (run-time listeners), Invoke.

#include "engine/scene/PersistentEvent.h"
#include "engine/ui/Selectable.h"

namespace vg::engine {

class Button final : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  PersistentEvent<> onClick;

 private:
  void Press();
};

}  // namespace vg::engine
