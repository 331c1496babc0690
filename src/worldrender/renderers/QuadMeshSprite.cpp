#include "worldrender/renderers/QuadMeshSprite.h"

namespace vg::worldrender {

void QuadMeshSprite::SetSprite(engine::Ref<engine::Sprite> sprite) {
  if (m_Sprite == sprite) return;
  m_Sprite = std::move(sprite);
  const engine::Sprite* alive = m_Sprite.Get();
  m_QuadSize = alive != nullptr ? engine::Vector2(static_cast<float>(alive->m_Width),
                                                  static_cast<float>(alive->m_Height))
                                : engine::Vector2(0, 0);
}

}  // namespace vg::worldrender
