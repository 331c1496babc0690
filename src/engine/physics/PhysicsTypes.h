#pragma once
// Registers the collider types with the TypeRegistry. Idempotent; called by RegisterEngineTypes
// after RegisterRenderTypes.

namespace vg::engine {

void RegisterPhysicsTypes();

}  // namespace vg::engine
