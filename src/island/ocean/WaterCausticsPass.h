#pragma once
// The caustics pass: one huge flat quad at the water level under the camera, drawn after the
// opaque objects with a material that projects an animated light pattern from the main light's
// direction onto what lies beneath (reconstructed from the depth texture it asks for). The ocean
// owns it (Ocean::causticsPass) and prepares its material (Ocean::InitCaustics); the WaterCaustics
// feature adds it to each camera that needs the depth texture.

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPipeline.h"

namespace vg::island {

class WaterCausticsPass final : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* k_RenderWaterCausticsTag = "Render Water Caustics";
  static constexpr float kQuadSize = 1000.0f;

  WaterCausticsPass();

  const engine::Ref<engine::Material>& material() const { return m_Material; }
  void SetMaterial(engine::Ref<engine::Material> material) { m_Material = std::move(material); }

  // Four vertices and two triangles, centred on the origin: flat lies in the xz plane, else in xy.
  static engine::Ref<engine::Mesh> GenerateCausticsMesh(float size, bool flat);
  // The quad every pass draws (size 1000, flat), made on first use for the runtime.
  static engine::Ref<engine::Mesh> SharedMesh();

  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;

 private:
  engine::Ref<engine::Material> m_Material;
};

}  // namespace vg::island
