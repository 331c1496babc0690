#include "worldrender/renderers/SpriteAdvancedRenderer.h"

namespace vg::worldrender {

void SpriteAdvancedRenderer::SetSprite(engine::Ref<engine::Sprite> sprite) {
  if (m_Sprite == sprite) return;
  m_Sprite = std::move(sprite);
  SetVerticesDirty();
  SetMaterialDirty();
}

void SpriteAdvancedRenderer::SetSize(const engine::Vector2& size) {
  if (size.x == m_Size.x && size.y == m_Size.y) return;
  m_Size = size;
  SetVerticesDirty();
}

void SpriteAdvancedRenderer::SetNativeSize() {
  const engine::Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return;
  SetSize(
      engine::Vector2(static_cast<float>(sprite->m_Width), static_cast<float>(sprite->m_Height)));
}

}  // namespace vg::worldrender
