#pragma once

namespace vg::worldrender {

// Registers the world text renderer and the mesh effects (Shadow, Outline, TextMeshModifier)
// for scene files, with their serialized fields.
void RegisterTextRendererTypes();

}  // namespace vg::worldrender
