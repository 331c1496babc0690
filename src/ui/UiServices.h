#pragma once

namespace vg::ui {

// Registers the window, layout, model-display, drag and keyboard types with the TypeRegistry, the UI manager's
// process reset, the foldable-display manager's look-up of the root's canvas scaler and the
// start-up hook that gives the default canvas material the shader "UI/Default" and the one
// that makes the engine's soft keyboard measure through KeyboardHeightManager. Idempotent.
void RegisterUiServices();

}  // namespace vg::ui
