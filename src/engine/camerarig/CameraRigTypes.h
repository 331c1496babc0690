#pragma once
// Registers the camera rig's components (virtual cameras, their pipeline components, the brain)
// with the TypeRegistry. Idempotent; called by RegisterEngineTypes after RegisterRenderTypes.

namespace vg::engine {

void RegisterCameraRigTypes();

}  // namespace vg::engine
