/*
 * Sets the flip on a cached sprite renderer before handing a clip name to the inherited Play,
 * whose result is returned.
 */
#include "widgets/SpriteAnimation.h"

#include "engine/scene/Scenode.h"

namespace vg::widgets {

engine::SpriteRenderer* SpriteAnimation::spriteRenderer() {
  if (!m_LookedUp) {
    // Set even when nothing is found, so a node without a renderer is searched only once.
    m_LookedUp = true;
    m_SpriteRenderer = engine::Ref<engine::SpriteRenderer>(GetComponent<engine::SpriteRenderer>());
  }
  return m_SpriteRenderer.Get();
}

bool SpriteAnimation::Play(const std::string& anim, bool flipX) {
  if (engine::SpriteRenderer* renderer = spriteRenderer()) renderer->SetFlipX(flipX);
  return Play(anim);
}

bool SpriteAnimation::ForcePlay(const std::string& anim, bool flipX) {
  if (engine::Scenode* owner = node(); owner != nullptr && !owner->activeSelf()) owner->SetActive(true);
  return Play(anim, flipX);
}

}  // namespace vg::widgets
