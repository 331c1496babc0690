#pragma once
// Registers the audio types (clips, mixers and their groups, sources) with the TypeRegistry, so
// packages can deliver them. Idempotent; called by RegisterEngineTypes.

namespace vg::engine {

void RegisterAudioTypes();

}  // namespace vg::engine
