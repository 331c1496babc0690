#pragma once

namespace vg::engine {

// Registers the skeleton runtime's assets and components with the type registry (after the UI's,
// whose Graphic the UI skeleton derives from).
void RegisterSkeletonTypes();

}  // namespace vg::engine
