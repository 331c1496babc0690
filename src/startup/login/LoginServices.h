#pragma once

namespace vg::startup {

// Registers the start-up screens' types (login screen, dialog views, notice panel, first-load
// procedure, sound manager, splash view), their script bindings, their
// process resets, and the localisation manager's start-up text copy. Idempotent.
void RegisterLoginTypes();

}  // namespace vg::startup
