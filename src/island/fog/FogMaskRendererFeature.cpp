/*
 * Owns at most one fog-mask pass: Create replaces it, AddRenderPasses lends it to the renderer as
 * a raw pointer, and DisposePass ends it.
 */
#include "island/fog/FogMaskRendererFeature.h"

#include "engine/loop/Runtime.h"

namespace vg::island {

FogMaskRendererFeature::~FogMaskRendererFeature() { DisposePass(); }

void FogMaskRendererFeature::Create() {
  // The old pass goes before the new one is made, as both publish under the same global texture
  // name.
  DisposePass();
  m_Pass = std::make_unique<FogMaskRenderPass>(settings.downsample, settings.minWidth, settings.minHeight);
}

void FogMaskRendererFeature::AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData&) {
  if (m_Pass) renderer.EnqueuePass(m_Pass.get());
}

engine::Ref<engine::RenderTexture> FogMaskRendererFeature::GetMaskRT() const {
  return m_Pass ? m_Pass->GetRenderTexture() : engine::Ref<engine::RenderTexture>();
}

void FogMaskRendererFeature::DisposePass() {
  if (!m_Pass) return;
  // Disposing touches the runtime's shader state; a feature outliving its runtime only drops it.
  if (engine::Runtime::TryCurrent() != nullptr) m_Pass->Dispose();
  m_Pass.reset();
}

}  // namespace vg::island
