#pragma once
// The sprite renderer used in large numbers: its mesh drawer casts and receives no shadows and
// uses no probes, and it takes its sprite by address through the low-sprite loader.

#include <string>

#include "worldrender/renderers/SpriteAdvancedRenderer.h"

namespace vg::worldrender {

class LowSpriteAdvancedRenderer final : public SpriteAdvancedRenderer {
 public:
  engine::MeshRenderer* meshRenderer() override;
  // "atlas:sprite" loads that sprite of the atlas; an empty (or malformed, logged) address
  // unbinds and clears the sprite; a plain address reaches the loader without a sprite name,
  // which it ignores.
  void SetSprite(const std::string& address, bool isNativeSize);
  using SpriteAdvancedRenderer::SetSprite;

 private:
  engine::Ref<engine::MeshRenderer> m_LowMeshRenderer;
};

}  // namespace vg::worldrender
