#pragma once
// Subscribes a component's handler to the UI runtime's text-changed notification (raised after a
// text object re-laid out a changed text, inside or outside a canvas). The handler is bound
// through the component's Ref, so a notification after its destruction does nothing; a runtime
// that has shut down is left alone.

#include "engine/base/Delegate.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRuntime.h"

namespace vg::worldrender {

template <class T>
void ListenTextChanged(T& owner, void (T::*handler)(engine::Text*), bool listen) {
  engine::UIRuntime* ui = engine::UIRuntime::Active();
  if (ui == nullptr) return;
  auto delegate = engine::Delegate<void(engine::Text*)>::Bind(owner, handler);
  if (listen) {
    ui->textChanged.Add(std::move(delegate));
  } else {
    ui->textChanged.Remove(delegate);
  }
}

}  // namespace vg::worldrender
