#pragma once

namespace vg::assets {

// Registers the asset types of this library with the TypeRegistry (SpriteAtlas, RawObject and the
// skeleton data stand-in). Idempotent; call once at start-up after core::RegisterCoreTypes().
void RegisterAssetTypes();

}  // namespace vg::assets
