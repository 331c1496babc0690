#pragma once
// Registers the world renderers' component types for scene files and scripts.

namespace vg::worldrender {

void RegisterRendererTypes();

}  // namespace vg::worldrender
