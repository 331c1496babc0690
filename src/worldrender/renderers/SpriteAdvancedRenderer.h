#pragma once
// A world renderer that draws a sprite on its own mesh.

#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"
#include "worldrender/renderers/AdvancedRenderer.h"

namespace vg::worldrender {

class SpriteAdvancedRenderer : public AdvancedRenderer {
 public:
  const engine::Ref<engine::Sprite>& sprite() const { return m_Sprite; }
  // A different sprite (engine identity) is stored and marks the renderer dirty.
  void SetSprite(engine::Ref<engine::Sprite> sprite);
  // With a live sprite, takes the sprite's rectangle as its size.
  void SetNativeSize();

  const engine::Vector2& size() const { return m_Size; }
  // Marks the vertices dirty when the size changes.
  void SetSize(const engine::Vector2& size);

 private:
  engine::Ref<engine::Sprite> m_Sprite;
  engine::Vector2 m_Size{0, 0};
};

}  // namespace vg::worldrender
