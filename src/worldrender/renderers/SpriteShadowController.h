#pragma once
// Lets the engine sprite renderer of its node cast and receive shadows while this component is
// enabled; disabled, the sprite casts and receives none.

#include "engine/object/Object.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class SpriteRenderer;
}

namespace vg::worldrender {

class SpriteShadowController final : public engine::Behaviour {
 public:
  engine::ShadowCastingMode shadowCastingMode() const { return m_ShadowCastingMode; }
  void SetShadowCastingMode(engine::ShadowCastingMode value);
  bool receiveShadows() const { return m_ReceiveShadows; }
  void SetReceiveShadows(bool value);
  engine::SpriteRenderer* spriteRenderer();
  // Pushes the stored settings (enabled) or none (disabled) to the sprite renderer.
  void SetDirty();

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

 private:
  friend void RegisterRendererTypes();
  engine::ShadowCastingMode m_ShadowCastingMode = engine::ShadowCastingMode::On;
  bool m_ReceiveShadows = true;
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
};

}  // namespace vg::worldrender
