#pragma once

namespace vg::scripting {

// Registers the scripting types with the TypeRegistry (start-up asset, system, components,
// settings) and the script-facing classes with the binding layer, and creates the preload store
// so the script loader is in place. Call once at start-up after core::RegisterCoreTypes();
// idempotent.
void RegisterScriptingTypes();

}  // namespace vg::scripting
