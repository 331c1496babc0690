#pragma once

namespace vg::engine {

// Registers every engine type with the TypeRegistry, each folder's own registration in layer
// order (scene, render, physics, animation, packages, audio, video, ui); the one entry point
// for callers. Idempotent.
void RegisterEngineTypes();

}  // namespace vg::engine
