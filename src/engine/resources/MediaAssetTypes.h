#pragma once

namespace vg::engine {

// Registers the texture, audio-clip and video-clip asset types with the TypeRegistry, so that
// packages can deliver them. Called by RegisterPackageTypes. Idempotent.
void RegisterMediaAssetTypes();

}  // namespace vg::engine
