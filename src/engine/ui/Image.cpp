#include "engine/ui/Image.h"

#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"

namespace vg::engine {

void Image::SetNativeSize() {
  const Sprite* sprite = m_Sprite.Get();
  auto* rect = GetComponent<RectTransform>();
  if (sprite == nullptr || rect == nullptr) return;
  rect->sizeDelta =
      Vector2(static_cast<float>(sprite->m_Width), static_cast<float>(sprite->m_Height));
}

}  // namespace vg::engine
