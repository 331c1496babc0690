#pragma once

namespace vg::ui {

// Registers the screen-adaptation and layout components with the TypeRegistry, their process
// resets and the fitter's start-up hook. Idempotent; called by RegisterUiServices.
void RegisterLayoutTypes();

}  // namespace vg::ui
