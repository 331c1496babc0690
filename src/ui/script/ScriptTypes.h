#pragma once

namespace vg::ui {

// The script-facing helpers' types and hooks (the inactivity listener, the extension operations).
void RegisterScriptTypes();

}  // namespace vg::ui
