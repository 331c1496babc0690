#pragma once
// The sprite frame animation of a world sprite renderer on the same node (looked up once and
// cached). Playing by name can also set the renderer's horizontal flip; ForcePlay first
// activates an inactive node.

#include <string>

#include "engine/render/SpriteRenderer.h"
#include "widgets/SpriteBaseAnimation.h"

namespace vg::widgets {

class SpriteAnimation final : public SpriteBaseAnimation {
 public:
  using SpriteBaseAnimation::Play;

  // The renderer, or null when the node has none.
  engine::SpriteRenderer* spriteRenderer();

  // Sets the renderer's flip, then plays the clip of that name.
  bool Play(const std::string& anim, bool flipX);
  // Activates the node when it is inactive, then Play(anim, flipX).
  bool ForcePlay(const std::string& anim, bool flipX);

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  bool m_LookedUp = false;
};

}  // namespace vg::widgets
