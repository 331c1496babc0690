#pragma once
// Registers the render types (meshes, shaders, materials, textures, sprites, cameras, renderers,
// lights, volumes) with the TypeRegistry, so scene data and type names know them. Idempotent;
// called by RegisterEngineTypes.

namespace vg::engine {

void RegisterRenderTypes();

}  // namespace vg::engine
