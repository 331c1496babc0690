#pragma once
// A UI image that shows a sprite. Headless, it keeps what drawing would use: the sprite, whether
// it draws the sprite's own mesh instead of a rectangle, and whether it keeps the sprite's aspect.

#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class Image final : public Component {
 public:
  const Ref<Sprite>& sprite() const { return m_Sprite; }
  void SetSprite(Ref<Sprite> sprite) { m_Sprite = std::move(sprite); }

  bool preserveAspect = false;
  bool useSpriteMesh = false;

  // Sizes the node's RectTransform to the sprite's rectangle; nothing without a live sprite.
  void SetNativeSize();

 private:
  Ref<Sprite> m_Sprite;
};

}  // namespace vg::engine
