#pragma once

namespace vg::engine {

// Registers the engine's own object types with the TypeRegistry. Idempotent.
void RegisterEngineTypes();

}  // namespace vg::engine
