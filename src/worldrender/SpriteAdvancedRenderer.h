#pragma once
// A world renderer that draws a sprite on its own mesh.

#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"
#include "worldrender/AdvancedRenderer.h"

namespace vg::worldrender {

class SpriteAdvancedRenderer : public AdvancedRenderer {
 public:
  const engine::Ref<engine::Sprite>& sprite() const { return m_Sprite; }
  // A different sprite (engine identity) is stored and marks the renderer dirty.
  void SetSprite(engine::Ref<engine::Sprite> sprite);
  // With a live sprite, takes the sprite's rectangle as its size.
  void SetNativeSize();

 private:
  engine::Ref<engine::Sprite> m_Sprite;
};

}  // namespace vg::worldrender
