#pragma once
// Registers the world sprite helpers' component types (text-fitted backgrounds, the world layout
// group, the overlay, the anchors, the ratio fitter and the static batching request) for scene
// files and scripts.

namespace vg::worldrender {

void RegisterSpriteComponentTypes();

}  // namespace vg::worldrender
