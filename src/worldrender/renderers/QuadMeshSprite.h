#pragma once
// A sprite drawn as one instanced quad. Headless, there is no instancing: it keeps the sprite
// and the quad size the sprite gives.

#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"
#include "engine/scene/Behaviour.h"

namespace vg::worldrender {

class QuadMeshSprite final : public engine::Behaviour {
 public:
  const engine::Ref<engine::Sprite>& sprite() const { return m_Sprite; }
  // A different sprite (engine identity) is stored and sizes the quad.
  void SetSprite(engine::Ref<engine::Sprite> sprite);
  const engine::Vector2& quadSize() const { return m_QuadSize; }

 private:
  engine::Ref<engine::Sprite> m_Sprite;
  engine::Vector2 m_QuadSize{0, 0};
};

}  // namespace vg::worldrender
