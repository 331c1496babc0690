#pragma once
// A scroll view that can also be tapped: the content scrolls as in any scroll view, and the end
// of a drag and a click are relayed to two callbacks the scripts set.
//
// The view is both the press target and the drag target of a touch on it, so beginning a drag
// does not cancel its press: a drag released over it reports the click first, then the end of
// the drag. Disabling drops the end-drag callback (the click callback stays).

#include <functional>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollRect.h"

namespace vg::ui {

class JobComponent final : public engine::ScrollRect, public engine::IPointerClickHandler {
 public:
  using Callback = std::function<void()>;

  void SetOnEndDrag(Callback callback) { _onEndDrag = std::move(callback); }
  void SetOnClick(Callback callback) { _onClick = std::move(callback); }
  // Drops both callbacks and every listener of the value-changed event.
  void RemoveAllListeners();

  void OnEndDrag(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnDisable() override;

 private:
  Callback _onEndDrag;
  Callback _onClick;
};

}  // namespace vg::ui
