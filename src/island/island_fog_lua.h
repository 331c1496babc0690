#pragma once

namespace vg::engine {
class TypeRegistry;
}

namespace vg::island {

// The fog component's scene fields (for scenes and prefabs) and its script-facing members.
void RegisterIslandFogTypes(engine::TypeRegistry& types);
void BindIslandFogTypes();

}  // namespace vg::island
