#pragma once
// A packed atlas made by the art tools: its sprites, looked up by name by the UI. The name map is
// built when the asset is enabled (which includes after loading).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/packages/PackageAssets.h"

namespace vg::assets {

class SpriteAtlas final : public engine::DataObject {
 public:
  const std::string& tag() const { return m_Tag; }
  int spriteCount() const { return static_cast<int>(m_Sprites.size()); }
  // None for a negative index or one not below the count.
  engine::Ref<engine::Sprite> operator[](int index) const;
  // True when the map holds this very sprite under its name.
  bool CanBindTo(const engine::Sprite* sprite) const;
  // None when absent or when the map was never built.
  engine::Ref<engine::Sprite> GetSprite(const std::string& name) const;
  // A copy of the sprite list.
  std::vector<engine::Ref<engine::Sprite>> GetSprites() const { return m_Sprites; }

  // Builds the name map from the sprite list, in list order (the first sprite of a name wins).
  void OnEnable() override;

  std::string m_Tag;
  std::vector<engine::Ref<engine::Sprite>> m_Sprites;

 private:
  bool m_HasSpriteDic = false;
  std::unordered_map<std::string, engine::Ref<engine::Sprite>> m_SpriteDic;
};

}  // namespace vg::assets
