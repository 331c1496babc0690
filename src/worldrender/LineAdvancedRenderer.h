#pragma once
// A world renderer that draws a line with a sprite along it.

#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"
#include "worldrender/AdvancedRenderer.h"

namespace vg::worldrender {

class LineAdvancedRenderer final : public AdvancedRenderer {
 public:
  const engine::Ref<engine::Sprite>& sprite() const { return m_Sprite; }
  // Stores the sprite; a different one (engine identity) marks mesh and material dirty.
  void SetSprite(engine::Ref<engine::Sprite> sprite);
  // With a live sprite, takes the sprite's rectangle as its size.
  void SetNativeSize();

 private:
  engine::Ref<engine::Sprite> m_Sprite;
};

}  // namespace vg::worldrender
