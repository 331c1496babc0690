/*
 * Runs the passes of one camera and keeps the pipeline assets' settings. RenderCamera rebuilds the
 * pass list from the active features, sorts it, gathers the inputs the passes ask for, then
 * executes and cleans up. The manager and graphics settings hold no state of their own: they
 * forward to the current RenderWorld.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>

#include "engine/log/Guarded.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"

namespace vg::engine {

void ScriptableRenderer::AddFeature(std::shared_ptr<ScriptableRendererFeature> feature) {
  if (!feature) return;
  // Taken before the move empties feature; the list then keeps the object alive for Create.
  ScriptableRendererFeature* raw = feature.get();
  m_Features.push_back(std::move(feature));
  GuardedCall(nullptr, [raw] { raw->Create(); });
}

// The pointer is not owned, so the pass must outlive its stay in the list, which lasts until the
// next RenderCamera. Enqueue from AddRenderPasses: sorting follows right after the features have
// been asked.
void ScriptableRenderer::EnqueuePass(ScriptableRenderPass* pass) {
  if (pass != nullptr) m_Passes.push_back(pass);
}

void ScriptableRenderer::RenderCamera(ScriptableRenderContext& context, RenderingData& data) {
  m_Passes.clear();
  for (const auto& feature : m_Features) {
    if (!feature->isActive()) continue;
    GuardedCall(nullptr, [&] { feature->AddRenderPasses(*this, data); });
  }
  // Stable by injection point, without the heap buffer of std::stable_sort.
  for (std::size_t i = 1; i < m_Passes.size(); ++i) {
    ScriptableRenderPass* moving = m_Passes[i];
    std::size_t j = i;
    // The strict comparison keeps equal events in enqueue order: 300, 250, 300 becomes 250, 300,
    // 300 with the first 300 still ahead of the last.
    for (; j > 0 && moving->renderPassEvent < m_Passes[j - 1]->renderPassEvent; --j) m_Passes[j] = m_Passes[j - 1];
    m_Passes[j] = moving;
  }
  m_RequestedInputs = 0;
  // Depth (1) from one pass and Color (4) from another give 5. The flags below are only ever
  // raised, so a request the camera already made survives, and they are set before any pass
  // executes.
  for (const ScriptableRenderPass* pass : m_Passes) m_RequestedInputs |= static_cast<int>(pass->input());
  if ((m_RequestedInputs & static_cast<int>(ScriptableRenderPassInput::Depth)) != 0) {
    data.cameraData.requiresDepthTexture = true;
  }
  if ((m_RequestedInputs & static_cast<int>(ScriptableRenderPassInput::Color)) != 0) {
    data.cameraData.requiresOpaqueTexture = true;
  }
  for (ScriptableRenderPass* pass : m_Passes) {
    GuardedCall(nullptr, [&] { pass->Execute(context, data); });
  }
  // A separate loop, so that no pass cleans up before the last one has executed.
  for (ScriptableRenderPass* pass : m_Passes) {
    GuardedCall(nullptr, [&] { pass->OnCameraCleanup(); });
  }
}

void RenderPipelineAsset::SetRenderScale(float scale) { m_RenderScale = std::clamp(scale, 0.1f, 2.0f); }

// With two renderers and default index 0, both -1 and 5 select entry 0. The result is null if the
// default index is out of range too.
ScriptableRenderer* RenderPipelineAsset::GetRenderer(int index) const {
  if (index >= 0 && index < static_cast<int>(m_Renderers.size())) {
    return m_Renderers[static_cast<std::size_t>(index)].get();
  }
  if (defaultRendererIndex >= 0 && defaultRendererIndex < static_cast<int>(m_Renderers.size())) {
    return m_Renderers[static_cast<std::size_t>(defaultRendererIndex)].get();
  }
  return nullptr;
}

void RenderPipelineAsset::ApplyGlobalSettings() const {
  Shader::SetGlobalMaximumLOD(globalShaderLOD);
  Shader::SetKeyword("_USE_DEPTH_BLUR", useDepthBlur);
}

Event<ScriptableRenderContext&, Camera&>& RenderPipelineManager::beginCameraRendering() {
  return RenderWorld::Current().beginCameraRendering();
}

Event<ScriptableRenderContext&, Camera&>& RenderPipelineManager::endCameraRendering() {
  return RenderWorld::Current().endCameraRendering();
}

RenderPipelineAsset* RenderPipelineManager::currentPipeline() {
  return RenderWorld::Current().currentPipeline();
}

Ref<RenderPipelineAsset> GraphicsSettings::defaultRenderPipeline() {
  return RenderWorld::Current().defaultPipeline;
}

void GraphicsSettings::SetDefaultRenderPipeline(Ref<RenderPipelineAsset> asset) {
  RenderWorld::Current().defaultPipeline = std::move(asset);
}

}  // namespace vg::engine
