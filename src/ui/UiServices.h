#pragma once

namespace vg::ui {

// Registers the window types (src/ui/windows) with the TypeRegistry and the UI
// manager's process reset. Idempotent.
void RegisterUiServices();

}  // namespace vg::ui
