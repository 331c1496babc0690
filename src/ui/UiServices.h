#pragma once

namespace vg::ui {

// Registers the window types (UIView, UIPanel, UIRoot) and the model display (UISceneDisplay)
// with the TypeRegistry, and the UI manager's process reset. Idempotent.
void RegisterUiServices();

}  // namespace vg::ui
