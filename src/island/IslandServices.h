#pragma once

namespace vg::island {

// Registers the island types with the TypeRegistry (WaterSettings, Ocean, OceanSceneSettings) and
// lets the asset manager hand loaded water settings to the live sea. Call once at start-up after
// core::RegisterCoreTypes(); idempotent.
void RegisterIslandServices();

}  // namespace vg::island
