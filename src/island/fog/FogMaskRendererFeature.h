#pragma once
// The renderer feature that adds the fog-mask pass (FogMaskRenderPass) to every camera's
// rendering; the pass is made from the settings when the feature is created and disposed with it.

#include <memory>

#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "island/fog/FogMaskRenderPass.h"

namespace vg::island {

class FogMaskRendererFeature final : public engine::ScriptableRendererFeature {
 public:
  struct Settings {
    int downsample = 8;
    int minWidth = 64;
    int minHeight = 64;
  };
  Settings settings;

  FogMaskRendererFeature() { name = "FogMaskRendererFeature"; }
  ~FogMaskRendererFeature() override;
  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& data) override;
  // The pass's render texture; none without a pass.
  engine::Ref<engine::RenderTexture> GetMaskRT() const;
  FogMaskRenderPass* pass() const { return m_Pass.get(); }

 private:
  void DisposePass();
  std::unique_ptr<FogMaskRenderPass> m_Pass;
};

}  // namespace vg::island
