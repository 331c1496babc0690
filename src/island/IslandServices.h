#pragma once

namespace vg::island {

// Registers the island types with the TypeRegistry (WaterSettings, Ocean, OceanSceneSettings,
// the floating-object components, ...) and their script members, and lets the asset manager hand
// loaded water settings to the live sea. Call once at start-up after
// scripting::RegisterScriptingTypes() (the script members extend its classes); idempotent.
void RegisterIslandServices();

}  // namespace vg::island
