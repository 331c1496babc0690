#pragma once
// Registers the video clip type with the TypeRegistry, so packages can deliver it. Idempotent;
// called by RegisterEngineTypes.

namespace vg::engine {

void RegisterVideoTypes();

}  // namespace vg::engine
