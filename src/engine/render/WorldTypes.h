#pragma once
// Registers the world runtime's types (render, physics, animation) with the TypeRegistry, so
// scene data and type names know them. Idempotent; called by RegisterEngineTypes.

namespace vg::engine {

void RegisterWorldTypes();

}  // namespace vg::engine
