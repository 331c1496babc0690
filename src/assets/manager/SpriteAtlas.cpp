/*
 * Finds sprites by index or, once OnEnable has filled the map, by name.
 */
#include "assets/manager/SpriteAtlas.h"

namespace vg::assets {

engine::Ref<engine::Sprite> SpriteAtlas::operator[](int index) const {
  if (index < 0 || index >= spriteCount()) return nullptr;
  return m_Sprites[static_cast<std::size_t>(index)];
}

bool SpriteAtlas::CanBindTo(const engine::Sprite* sprite) const {
  if (!m_HasSpriteDic || sprite == nullptr) return false;
  auto it = m_SpriteDic.find(sprite->GetName());
  // Compares identity, not just the name: of two sprites sharing a name, only the first in the
  // list passes.
  return it != m_SpriteDic.end() && it->second.Get() == sprite;
}

engine::Ref<engine::Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  if (!m_HasSpriteDic) return nullptr;
  auto it = m_SpriteDic.find(name);
  return it == m_SpriteDic.end() ? nullptr : it->second;
}

void SpriteAtlas::OnEnable() {
  // An empty list leaves the map and its flag unchanged.
  if (m_Sprites.empty()) return;
  m_SpriteDic.clear();
  m_SpriteDic.reserve(m_Sprites.size());
  m_HasSpriteDic = true;
  for (const auto& sprite : m_Sprites) {
    if (sprite) m_SpriteDic.emplace(sprite->GetName(), sprite);
  }
}

}  // namespace vg::assets
