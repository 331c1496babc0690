#pragma once

namespace vg::ui {

// Registers the window, layout and model-display types with the TypeRegistry, the UI manager's
// process reset, the foldable-display manager's look-up of the root's canvas scaler and the
// start-up hook that gives the default canvas material the shader "UI/Default". Idempotent.
void RegisterUiServices();

}  // namespace vg::ui
