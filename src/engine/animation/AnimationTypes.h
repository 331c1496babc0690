#pragma once
// Registers the animation types (clips, controllers, legacy animations, animators, particle
// systems and their renderer) with the TypeRegistry. Idempotent; called by RegisterEngineTypes
// after RegisterRenderTypes.

namespace vg::engine {

void RegisterAnimationTypes();

}  // namespace vg::engine
