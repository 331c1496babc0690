#pragma once
// A clickable UI button: a left click or a submit while it is active, enabled and interactable
// (canvas groups included) raises onClick. It has no click gap of its own.
// onClick: Add, Remove, Clear (remove all), Invoke.

#include "engine/base/Delegate.h"
#include "engine/ui/Selectable.h"

namespace vg::engine {

class Button final : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  Event<> onClick;

 private:
  void Press();
};

}  // namespace vg::engine
