#include "worldrender/renderers/LineAdvancedRenderer.h"

namespace vg::worldrender {

void LineAdvancedRenderer::SetSprite(engine::Ref<engine::Sprite> sprite) {
  const bool changed = !(m_Sprite == sprite);
  m_Sprite = std::move(sprite);
  if (!changed) return;
  SetVerticesDirty();
  SetMaterialDirty();
}

void LineAdvancedRenderer::SetSize(const engine::Vector2& size) {
  if (size.x == m_Size.x && size.y == m_Size.y) return;
  m_Size = size;
  SetVerticesDirty();
}

void LineAdvancedRenderer::SetNativeSize() {
  const engine::Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return;
  SetSize(
      engine::Vector2(static_cast<float>(sprite->m_Width), static_cast<float>(sprite->m_Height)));
}

}  // namespace vg::worldrender
