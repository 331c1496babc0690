#pragma once
// Draws a sprite in the world. Headless, it only holds the sprite it would draw.

#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class SpriteRenderer final : public Component {
 public:
  const Ref<Sprite>& sprite() const { return m_Sprite; }
  void SetSprite(Ref<Sprite> sprite) { m_Sprite = std::move(sprite); }

 private:
  Ref<Sprite> m_Sprite;
};

}  // namespace vg::engine
