#pragma once

namespace vg::ui {

// Registers the lists' data sources and items with the TypeRegistry. Idempotent; called by
// RegisterUiServices.
void RegisterListDataTypes();

}  // namespace vg::ui
