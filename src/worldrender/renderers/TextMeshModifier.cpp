/*
 * Rewrites a renderer's triangles into the vertex format of the effect material and swaps that
 * material in and out as the component is enabled and disabled. Setters for distance and colour
 * only mark the renderer's vertices, and the work happens when a rebuild calls ModifyMesh. A
 * colour-only rebuild goes through ModifyColor, which shares just the height rule with the full
 * pass.
 */
#include "worldrender/renderers/TextMeshModifier.h"

#include <algorithm>

#include "core/pool/ListPool.h"
#include "engine/render/Material.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/VertexHelper.h"
#include "worldrender/renderers/AdvancedRenderer.h"
#include "worldrender/renderers/IMeshModifier.h"

namespace vg::worldrender {

float TextMeshModifier::Min(float a, float b, float c) { return std::min(a, std::min(b, c)); }
float TextMeshModifier::Max(float a, float b, float c) { return std::max(a, std::max(b, c)); }
engine::Vector2 TextMeshModifier::Min(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c) {
  return engine::Vector2(Min(a.x, b.x, c.x), Min(a.y, b.y, c.y));
}
engine::Vector2 TextMeshModifier::Max(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c) {
  return engine::Vector2(Max(a.x, b.x, c.x), Max(a.y, b.y, c.y));
}

void TextMeshModifier::MarkRenderer() {
  if (AdvancedRenderer* r = renderer()) r->SetVerticesDirty();
}

void TextMeshModifier::SetDistance(engine::Vector2 value) {
  m_Distance = value;
  MarkRenderer();
}

void TextMeshModifier::SetColor(const engine::Color& value) {
  m_Color = value;
  MarkRenderer();
}

void TextMeshModifier::SetMaterial(engine::Ref<engine::Material> value) {
  m_Material = std::move(value);
  // While disabled the material is only stored; OnEnable hands it to the renderer.
  if (isActiveAndEnabled()) {
    if (AdvancedRenderer* r = renderer()) r->SetMaterial(m_Material);
  }
}

void TextMeshModifier::OnEnable() {
  BaseMeshEffect::OnEnable();
  if (AdvancedRenderer* r = renderer()) r->SetMaterial(m_Material);
}

void TextMeshModifier::OnDisable() {
  BaseMeshEffect::OnDisable();
  // An empty reference takes the effect material off the renderer again; m_Material keeps it for
  // the next OnEnable.
  if (AdvancedRenderer* r = renderer()) r->SetMaterial({});
}

float TextMeshModifier::HeightAlpha() {
  const AdvancedRenderer* r = renderer();
  return m_Color.a * (r != nullptr ? r->color().a : 1.0f);
}

void TextMeshModifier::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  engine::Vector2 d = m_Distance;
  if (const IPixelsPerUnitModifier* ppu = node() != nullptr ? node()->GetComponent<IPixelsPerUnitModifier>() : nullptr) {
    d = d / ppu->pixelsPerUnit();
  }
  const float height = HeightAlpha();
  const engine::Vector3 normal(m_Color.r, m_Color.g, m_Color.b);
  auto stream = core::ListPool<engine::UIVertex>::GetScoped();
  std::vector<engine::UIVertex>& verts = *stream;
  vh.GetUIVertexStream(verts);
  // Three vertices form one triangle; the bound i + 2 also skips an empty stream or an incomplete
  // last triangle.
  for (std::size_t i = 0; i + 2 < verts.size(); i += 3) {
    engine::UIVertex* tri = &verts[i];
    auto uv = [&](int k) { return engine::Vector2(tri[k].uv0.x, tri[k].uv0.y); };
    auto xy = [&](int k) { return engine::Vector2(tri[k].position.x, tri[k].position.y); };
    const engine::Vector2 uvMin = Min(uv(0), uv(1), uv(2));
    const engine::Vector2 uvMax = Max(uv(0), uv(1), uv(2));
    // Centre of the bounding box, taken before the inner loop overwrites the positions in place.
    // The two triangles of an upright glyph quad share one box, so their common corners move
    // alike.
    const engine::Vector2 centre = (Min(xy(0), xy(1), xy(2)) + Max(xy(0), xy(1), xy(2))) * 0.5f;
    const engine::Vector4 bounds(uvMin.x, uvMin.y, uvMax.x, uvMax.y);
    for (int k = 0; k < 3; ++k) {
      engine::UIVertex& v = tri[k];
      const float x = v.position.x;
      const float y = v.position.y;
      // The old y becomes z and the height takes its place. With x from 0 to 10 the centre is 5,
      // so d.x = 1 moves the sides to -1 and 11.
      v.position = engine::Vector3(x + (x > centre.x ? d.x : -d.x), height, y + (y > centre.y ? d.y : -d.y));
      v.normal = normal;
      v.tangent = bounds;
      v.uv1 = engine::Vector4(0, 0, 0, 0);
    }
  }
  vh.Clear();
  vh.AddUIVertexTriangleStream(verts);
}

// Writes only the height. Growing again here would add the distance a second time, and y no longer
// holds the glyph's own coordinate once ModifyMesh has run.
void TextMeshModifier::ModifyColor(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  const float height = HeightAlpha();
  auto stream = core::ListPool<engine::UIVertex>::GetScoped();
  vh.GetUIVertexStream(*stream);
  for (engine::UIVertex& v : *stream) v.position.y = height;
  vh.Clear();
  vh.AddUIVertexTriangleStream(*stream);
}

}  // namespace vg::worldrender
