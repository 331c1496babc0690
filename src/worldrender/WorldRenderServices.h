#pragma once

namespace vg::worldrender {

// Installs the world-render loader managers in the loader-manager registry's slots (quad-mesh
// sprite, low sprite advanced renderer, line advance renderer) and registers the world
// components (the culling-mask manager). Called once by the client
// program at start-up; calling it again changes nothing.
void RegisterWorldRenderServices();

}  // namespace vg::worldrender
