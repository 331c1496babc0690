/*
 * Sets up the mesh drawer once for cheap drawing and turns a sprite address into either a load
 * request or an unbind at the low-sprite loader.
 */
#include "worldrender/renderers/LowSpriteAdvancedRenderer.h"

#include "engine/render/MeshRenderer.h"
#include "widgets/AtalsExtUtil.h"
#include "worldrender/renderers/LowSpriteAdvancedRendererLoaderMgr.h"

namespace vg::worldrender {

// The settings are applied only when the base first yields a drawer; a null is not cached, so the
// next call asks the base again.
engine::MeshRenderer* LowSpriteAdvancedRenderer::meshRenderer() {
  if (!m_LowMeshRenderer) {
    engine::MeshRenderer* renderer = SpriteAdvancedRenderer::meshRenderer();
    if (renderer == nullptr) return nullptr;
    renderer->SetShadowCastingMode(engine::ShadowCastingMode::Off);
    renderer->SetReceiveShadows(false);
    renderer->SetLightProbeUsage(engine::LightProbeUsage::Off);
    renderer->SetReflectionProbeUsage(engine::ReflectionProbeUsage::Off);
    // Or-ing the flag in keeps hide flags that are already set.
    renderer->SetHideFlags(renderer->GetHideFlags() | engine::HideFlags::NotEditable);
    m_LowMeshRenderer = engine::Ref<engine::MeshRenderer>(renderer);
  }
  return m_LowMeshRenderer.Get();
}

void LowSpriteAdvancedRenderer::SetSprite(const std::string& address, bool isNativeSize) {
  std::string atlas;
  std::string spriteName;
  widgets::AtalsExtUtil::GetAddress(address, atlas, spriteName);
  const engine::Ref<LowSpriteAdvancedRenderer> self(this);
  // A sprite name without an atlas matches neither branch and leaves the current sprite alone.
  if (atlas.empty() && spriteName.empty()) {
    LowSpriteAdvancedRendererLoaderMgr::Ins().RemoveRef(self);
  } else if (!atlas.empty()) {
    LowSpriteAdvancedRendererLoaderMgr::Ins().SetSprite(self, atlas, spriteName, isNativeSize);
  }
}

}  // namespace vg::worldrender
