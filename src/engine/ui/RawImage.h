#pragma once
// A UI element that shows a texture (a part of it, by uvRect): an image or a render target.

#include "engine/math/Rect.h"
#include "engine/object/Object.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace vg::engine {

class RawImage final : public Graphic {
 public:
  const Ref<Texture>& texture() const { return m_Texture; }
  void SetTexture(Ref<Texture> texture);
  Ref<Texture> mainTexture() const override { return m_Texture; }
  Rect uvRect() const { return m_UVRect; }
  void SetUVRect(const Rect& rect);

  // Sizes the node's RectTransform to the texture's part; nothing without a live texture.
  void SetNativeSize() override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  friend void RegisterUiTypes();
  Ref<Texture> m_Texture;
  Rect m_UVRect{0, 0, 1, 1};
};

}  // namespace vg::engine
