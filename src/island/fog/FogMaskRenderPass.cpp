/*
 * Draws the renderers that carry the pass's shader tag into an off-screen target and publishes it
 * as a global texture. `OnCameraSetup` has to come first, as it creates or resizes the target that
 * `Execute` draws into, and `Dispose` ends the target's life.
 */
#include "island/fog/FogMaskRenderPass.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Shader.h"

namespace vg::island {

namespace {

// Accepts an empty reference. Clearing it at the end makes the null test in `OnCameraSetup` create
// a fresh target.
void DestroyTarget(engine::Ref<engine::RenderTexture>& target) {
  if (engine::RenderTexture* old = target.Get()) {
    if (old->IsCreated()) old->Release();
    engine::Object::Destroy(old);
  }
  target = nullptr;
}

}  // namespace

// Raising all three values to at least 1 rules out a division by zero and an empty target.
FogMaskRenderPass::FogMaskRenderPass(int downsample, int minWidth, int minHeight)
    : m_Downsample(std::max(1, downsample)), m_MinWidth(std::max(1, minWidth)), m_MinHeight(std::max(1, minHeight)) {
  passName = kCommandBufferName;
  renderPassEvent = engine::RenderPassEvent::BeforeRenderingOpaques;
  m_Drawing.shaderPassTags.emplace_back(kShaderTag);
  m_Drawing.sorting = engine::SortingCriteria::CommonOpaque;
}

FogMaskRenderPass::~FogMaskRenderPass() = default;

void FogMaskRenderPass::OnCameraSetup(engine::CommandBuffer& buffer, engine::RenderingData& data) {
  const engine::Camera* camera = data.cameraData.camera;
  if (camera == nullptr) return;
  const float scale = data.cameraData.renderScale;
  // At 1920 × 1080, scale 0.5 and downsample 4, this gives 960 × 540 and a mask of 240 × 135,
  // unless a minimum is larger.
  const int targetWidth = static_cast<int>(std::lround(static_cast<float>(camera->pixelWidth()) * scale));
  const int targetHeight = static_cast<int>(std::lround(static_cast<float>(camera->pixelHeight()) * scale));
  const int width = std::max(m_MinWidth, targetWidth / m_Downsample);
  const int height = std::max(m_MinHeight, targetHeight / m_Downsample);
  if (!m_MaskRT || m_MaskRT->width() != width || m_MaskRT->height() != height) {
    DestroyTarget(m_MaskRT);
    m_MaskRT = engine::RenderTexture::Create(width, height, 0, engine::RenderTextureFormat::ARGB32);
    m_MaskRT->SetName(fmt::format("FogMaskRT_{}x{}", width, height));
    m_MaskRT->SetFilterMode(engine::FilterMode::Bilinear);
    m_MaskRT->SetHideFlags(engine::HideFlags::DontSave);
    m_MaskRT->Create();
  }
  ConfigureTarget(m_MaskRT);
  ConfigureClear(engine::ClearFlag::All, engine::Color(0, 0, 0, 0));
  static const int kFogMaskTextureId = engine::Shader::PropertyToID(FogMaskTextureName);
  buffer.SetGlobalTexture(kFogMaskTextureId, engine::RenderTargetIdentifier(engine::Ref<engine::Texture>(m_MaskRT.Get())));
}

void FogMaskRenderPass::Execute(engine::ScriptableRenderContext& context, engine::RenderingData&) {
  engine::CommandBuffer* buffer = engine::CommandBufferPool::Get(kCommandBufferName);
  {
    engine::ProfilingScope scope(buffer, kCommandBufferName);
    // Submits what the scope has recorded so far ahead of the draw; clearing the buffer then keeps
    // it from being submitted again below.
    context.ExecuteCommandBuffer(*buffer);
    buffer->Clear();
    context.DrawRenderers(m_Drawing, engine::FilteringSettings::All());
  }
  // Comes after the closing brace so that whatever the scope records on ending is submitted too.
  context.ExecuteCommandBuffer(*buffer);
  engine::CommandBufferPool::Release(buffer);
}

void FogMaskRenderPass::Dispose() {
  // Unbinds the global first, so that no shader is left pointing at a destroyed target.
  engine::Shader::SetGlobalTexture(FogMaskTextureName, nullptr);
  DestroyTarget(m_MaskRT);
}

}  // namespace vg::island
