#pragma once

namespace vg::core {

// Registers the application core's object types (and the engine's) with the TypeRegistry, so
// that settings assets and scene data can name them. Idempotent.
void RegisterCoreTypes();

}  // namespace vg::core
