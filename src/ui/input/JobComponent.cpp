/*
 * Relays the end of a drag and a click to replaceable callbacks, calling a copy of each so that
 * the callback may clear or replace itself while running.
 */
#include "ui/input/JobComponent.h"

namespace vg::ui {

void JobComponent::RemoveAllListeners() {
  _onEndDrag = nullptr;
  _onClick = nullptr;
  onValueChanged.Clear();
}

void JobComponent::OnEndDrag(engine::PointerEventData& eventData) {
  engine::ScrollRect::OnEndDrag(eventData);
  if (_onEndDrag) {
    const Callback callback = _onEndDrag;  // the callback may replace itself
    callback();
  }
}

void JobComponent::OnPointerClick(engine::PointerEventData&) {
  if (_onClick) {
    const Callback callback = _onClick;
    callback();
  }
}

void JobComponent::OnDisable() {
  _onEndDrag = nullptr;
  engine::ScrollRect::OnDisable();
}

}  // namespace vg::ui
