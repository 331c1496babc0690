/*
 * Draws one texture, or the part of it chosen by the UV rectangle, as a single quad. The setters
 * only mark the graphic dirty, and OnPopulateMesh builds the quad from the current rectangle,
 * color and UVs.
 */
#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"

namespace vg::engine {

void RawImage::SetTexture(Ref<Texture> texture) {
  // The ids are compared too, so references that compare equal but carry different ids still count
  // as a change.
  if (texture == m_Texture && texture.GetInstanceID() == m_Texture.GetInstanceID()) return;
  m_Texture = std::move(texture);
  SetVerticesDirty();
  SetMaterialDirty();
}

void RawImage::SetUVRect(const Rect& rect) {
  if (rect == m_UVRect) return;
  m_UVRect = rect;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  const Texture* texture = m_Texture.Get();
  auto* rect = GetComponent<RectTransform>();
  if (texture == nullptr || rect == nullptr) return;
  // A 256 wide texture with a UV width of 0.5 gives 128.
  const float w = std::round(static_cast<float>(texture->width()) * m_UVRect.width);
  const float h = std::round(static_cast<float>(texture->height()) * m_UVRect.height);
  // With both anchors equal the parent's size drops out, so the size delta is the size itself.
  rect->SetAnchorMax(rect->anchorMin());
  rect->SetSizeDelta(Vector2(w, h));
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  const Rect r = GetPixelAdjustedRect();
  const Color32 c = VertexColor();
  const Rect& uv = m_UVRect;
  vh.Clear();
  vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector4(uv.xMin(), uv.yMin(), 0, 0));
  vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector4(uv.xMin(), uv.yMax(), 0, 0));
  vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector4(uv.xMax(), uv.yMax(), 0, 0));
  vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector4(uv.xMax(), uv.yMin(), 0, 0));
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

}  // namespace vg::engine
