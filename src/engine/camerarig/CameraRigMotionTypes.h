#pragma once
// Registers the camera rig's paths, path follower and impulse source with the TypeRegistry, so
// scene data can carry them. Idempotent; part of RegisterCameraRigTypes.

namespace vg::engine {

void RegisterCameraRigMotionTypes();

}  // namespace vg::engine
