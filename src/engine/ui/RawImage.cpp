#include "engine/ui/RawImage.h"

#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"

namespace vg::engine {

void RawImage::SetNativeSize() {
  const Texture2D* texture = m_Texture.Get();
  auto* rect = GetComponent<RectTransform>();
  if (texture == nullptr || rect == nullptr) return;
  rect->sizeDelta =
      Vector2(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
}

}  // namespace vg::engine
