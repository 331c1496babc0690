#include "engine/render/RenderPipeline.h"

#include <algorithm>

#include "engine/log/Guarded.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scenode.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"

namespace vg::engine {

void ScriptableRenderer::AddFeature(std::shared_ptr<ScriptableRendererFeature> feature) {
  if (!feature) return;
  ScriptableRendererFeature* raw = feature.get();
  m_Features.push_back(std::move(feature));
  GuardedCall(nullptr, [raw] { raw->Create(); });
}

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
    for (; j > 0 && moving->renderPassEvent < m_Passes[j - 1]->renderPassEvent; --j) m_Passes[j] = m_Passes[j - 1];
    m_Passes[j] = moving;
  }
  m_RequestedInputs = 0;
  for (const ScriptableRenderPass* pass : m_Passes) m_RequestedInputs |= static_cast<int>(pass->input());
  if ((m_RequestedInputs & static_cast<int>(ScriptableRenderPassInput::Depth)) != 0) {
    data.cameraData.requiresDepthTexture = true;
  }
  if ((m_RequestedInputs & static_cast<int>(ScriptableRenderPassInput::Color)) != 0) {
    data.cameraData.requiresOpaqueTexture = true;
  }
  if (!m_Passes.empty()) {
    CommandBuffer* setup = CommandBufferPool::Get("Camera Setup");
    for (ScriptableRenderPass* pass : m_Passes) {
      pass->ResetTarget();
      GuardedCall(nullptr, [&] { pass->OnCameraSetup(*setup, data); });
    }
    context.ExecuteCommandBuffer(*setup);
    CommandBufferPool::Release(setup);
  }
  for (ScriptableRenderPass* pass : m_Passes) {
    RenderTexture* target = pass->colorAttachment().Get();
    if (target != nullptr && (static_cast<int>(pass->clearFlag()) & static_cast<int>(ClearFlag::Color)) != 0 &&
        target->EnsureCreated()) {
      target->Clear(pass->clearColor());
    }
    context.SetTarget(target != nullptr ? pass->colorAttachment() : Ref<RenderTexture>());
    GuardedCall(nullptr, [&] { pass->Execute(context, data); });
    context.SetTarget(nullptr);
  }
  for (ScriptableRenderPass* pass : m_Passes) {
    GuardedCall(nullptr, [&] { pass->OnCameraCleanup(); });
  }
}

void ScriptableRenderContext::DrawRenderers(const DrawingSettings& drawing,
                                            const FilteringSettings& filtering) const {
  if (m_Camera == nullptr || drawing.shaderPassTags.empty()) return;
  RenderWorld& world = RenderWorld::Current();
  struct Entry {
    Renderer* renderer;
    Material* material;
    int pass;
    int queue;
    float distance;
  };
  std::vector<Entry> entries;
  const Vector3 eye = m_Camera->node() ? m_Camera->node()->position() : Vector3(0, 0, 0);
  for (const Ref<Renderer>& ref : world.VisibleRenderers(*m_Camera)) {
    Renderer* renderer = ref.Get();
    if (renderer == nullptr || renderer->node() == nullptr) continue;
    Material* material = renderer->sharedMaterial().Get();
    const Shader* shader = material ? material->shader().Get() : nullptr;
    if (shader == nullptr) continue;
    const int layer = renderer->node()->layer();
    if (layer < 0 || layer > 31 || (filtering.layerMask & (1 << layer)) == 0) continue;
    const int queue = material->renderQueue();
    if (!filtering.renderQueueRange.Contains(queue)) continue;
    int pass = -1;
    for (const std::string& tag : drawing.shaderPassTags) {
      if ((pass = shader->FindPassByTag(tag)) >= 0) break;
    }
    if (pass < 0) continue;
    entries.push_back({renderer, material, pass, queue, (renderer->bounds().center - eye).sqrMagnitude()});
  }
  if (drawing.sorting != SortingCriteria::None) {
    const bool nearFirst = drawing.sorting == SortingCriteria::CommonOpaque;
    std::stable_sort(entries.begin(), entries.end(), [nearFirst](const Entry& a, const Entry& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      return nearFirst ? a.distance < b.distance : a.distance > b.distance;
    });
  }
  for (const Entry& entry : entries) {
    DrawRecord& record = world.recorder().AddToFrame();
    record.kind = DrawKind::RendererList;
    record.camera = Ref<Camera>(m_Camera);
    record.renderer = Ref<Renderer>(entry.renderer);
    record.material = Ref<Material>(entry.material);
    record.pass = entry.pass;
    record.layer = entry.renderer->node()->layer();
    record.matrices.push_back(entry.renderer->node()->localToWorldMatrix());
    record.properties.CopyFrom(entry.renderer->propertyBlock());
    if (m_Target) record.destination = Ref<Texture>(m_Target);
  }
}

void RenderPipelineAsset::SetRenderScale(float scale) { m_RenderScale = std::clamp(scale, 0.1f, 2.0f); }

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
