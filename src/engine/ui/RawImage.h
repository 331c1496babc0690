#pragma once
// A UI element that shows a whole texture. Headless, it keeps the texture only.

#include "engine/object/Object.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class RawImage final : public Component {
 public:
  const Ref<Texture2D>& texture() const { return m_Texture; }
  void SetTexture(Ref<Texture2D> texture) { m_Texture = std::move(texture); }

  // Sizes the node's RectTransform to the texture; nothing without a live texture.
  void SetNativeSize();

 private:
  Ref<Texture2D> m_Texture;
};

}  // namespace vg::engine
