#pragma once

namespace vg::engine {

// Registers the navigation components and the mesh asset with the TypeRegistry.
void RegisterNavigationTypes();

}  // namespace vg::engine
