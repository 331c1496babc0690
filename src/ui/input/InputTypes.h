#pragma once

namespace vg::ui {

// Registers the input module, the fallback marker and the tappable scroll view with the type
// registry (scene data names them). Called by RegisterUiServices.
void RegisterInputTypes();

}  // namespace vg::ui
