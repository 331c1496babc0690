#pragma once
// The ocean's default assets: the sea mesh and material, the surface and foam maps and the
// caustics shader. Water settings may override each of them.

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/DataObject.h"

namespace vg::island {

class WaterResources final : public engine::DataObject {
 public:
  engine::Ref<engine::Mesh> defaultWaterMesh;
  engine::Ref<engine::Material> defaultWaterMaterial;
  engine::Ref<engine::Texture> defaultSurfaceMap;
  engine::Ref<engine::Texture> defaultFoamMap;
  engine::Ref<engine::Shader> defaultCausticsShader;
};

}  // namespace vg::island
