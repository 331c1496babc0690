#pragma once

namespace vg::ui {

// Registers the virtualised list layout groups with the TypeRegistry, with their serialised
// fields. Idempotent; called by RegisterUiServices.
void RegisterListGroupTypes();

}  // namespace vg::ui
