#pragma once

namespace vg::ui {

// Registers the chat keyboard adaptation (AdaptMobileKeyboard) with the TypeRegistry, with its
// template settings. Idempotent.
void RegisterKeyboardTypes();

}  // namespace vg::ui
