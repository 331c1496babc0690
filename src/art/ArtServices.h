#pragma once

namespace vg::art {

// Registers the scene-art types with the TypeRegistry (CameraRendererSwitcher). Call once at
// start-up after core::RegisterCoreTypes(); idempotent.
void RegisterArtServices();

}  // namespace vg::art
