#pragma once
// Registers the scene's base types (objects, data objects, components, behaviours, nodes) with
// the TypeRegistry; every other folder's types derive from them. Idempotent; called first by
// RegisterEngineTypes.

namespace vg::engine {

void RegisterSceneTypes();

}  // namespace vg::engine
