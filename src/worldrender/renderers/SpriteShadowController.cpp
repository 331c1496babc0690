/*
 * Pushes a stored shadow casting mode and receive flag to the node's sprite renderer, which is
 * looked up on first use and then kept. A changed setting, enabling and disabling all end in
 * SetDirty, which writes at once instead of marking for later.
 */
#include "worldrender/renderers/SpriteShadowController.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender {

engine::SpriteRenderer* SpriteShadowController::spriteRenderer() {
  if (!m_SpriteRenderer && node() != nullptr) {
    m_SpriteRenderer = engine::Ref<engine::SpriteRenderer>(node()->GetComponent<engine::SpriteRenderer>());
  }
  return m_SpriteRenderer.Get();
}

void SpriteShadowController::SetShadowCastingMode(engine::ShadowCastingMode value) {
  if (m_ShadowCastingMode == value) return;
  m_ShadowCastingMode = value;
  SetDirty();
}

void SpriteShadowController::SetReceiveShadows(bool value) {
  if (m_ReceiveShadows == value) return;
  m_ReceiveShadows = value;
  SetDirty();
}

void SpriteShadowController::SetDirty() {
  engine::SpriteRenderer* renderer = spriteRenderer();
  if (renderer == nullptr) return;
  // A setter called while disabled therefore still writes Off and false; its value waits in the
  // field until OnEnable pushes it.
  const bool on = isActiveAndEnabled();
  renderer->SetShadowCastingMode(on ? m_ShadowCastingMode : engine::ShadowCastingMode::Off);
  renderer->SetReceiveShadows(on && m_ReceiveShadows);
}

}  // namespace vg::worldrender
