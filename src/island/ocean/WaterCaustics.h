#pragma once
// The renderer feature that adds the ocean's caustics pass to every camera that needs the depth
// texture, while an enabled ocean with a prepared pass exists.

#include "engine/render/RenderPipeline.h"

namespace vg::island {

class WaterCaustics final : public engine::ScriptableRendererFeature {
 public:
  WaterCaustics() { name = "WaterCaustics"; }
  void Create() override {}
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& data) override;
};

}  // namespace vg::island
