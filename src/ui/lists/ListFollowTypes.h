#pragma once

namespace vg::ui {

// Registers the list item follower with the TypeRegistry, with its serialised fields.
// Idempotent; called by RegisterUiServices.
void RegisterListFollowTypes();

}  // namespace vg::ui
