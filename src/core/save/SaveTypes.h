#pragma once

namespace vg::core {

// Registers the save-file store's settings-asset types with the TypeRegistry. Idempotent.
void RegisterSaveTypes();

}  // namespace vg::core
