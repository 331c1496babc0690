#pragma once
// Draws every visible renderer whose shader has a "FogMaskRT" pass, before the opaque objects,
// into a small render texture of its own (the camera's target size divided by `downsample`, at
// least minWidth × minHeight), cleared to transparent black each camera and published as the
// global texture "_g_FogMaskRT", so shaders can mask the fog per pixel with geometry.

#include <string>

#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"

namespace vg::island {

class FogMaskRenderPass final : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* FogMaskTextureName = "_g_FogMaskRT";
  static constexpr const char* kShaderTag = "FogMaskRT";
  static constexpr const char* kCommandBufferName = "FogMaskRTRenderPass";

  // Each at least 1.
  FogMaskRenderPass(int downsample, int minWidth, int minHeight);
  ~FogMaskRenderPass() override;

  int downsample() const { return m_Downsample; }
  int minWidth() const { return m_MinWidth; }
  int minHeight() const { return m_MinHeight; }
  const engine::Ref<engine::RenderTexture>& GetRenderTexture() const { return m_MaskRT; }

  void OnCameraSetup(engine::CommandBuffer& buffer, engine::RenderingData& data) override;
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;
  // Unpublishes the global texture and destroys the render texture.
  void Dispose();

 private:
  int m_Downsample;
  int m_MinWidth;
  int m_MinHeight;
  engine::Ref<engine::RenderTexture> m_MaskRT;
  engine::DrawingSettings m_Drawing;
};

}  // namespace vg::island
