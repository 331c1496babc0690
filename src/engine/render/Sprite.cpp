/*
 * Cuts a sprite out of a texture and derives its world-space bounds and mesh from the pixel
 * rectangle, pivot and pixels per unit. The mesh is built lazily: the getters go through
 * EnsureMesh, which makes a quad once and keeps it. OverrideGeometry replaces that quad with a
 * given outline, using the same pixel-to-world and UV conversion.
 */
#include "engine/render/Sprite.h"

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/render/RenderWorld.h"

namespace vg::engine {

Ref<Sprite> Sprite::Create(Ref<Texture2D> texture, const Rect& rect, Vector2 pivot,
                           float pixelsPerUnit, SpriteMeshType, Vector4 border) {
  Texture2D* tex = texture.Get();
  // The far edges count too: in a texture 100 wide, x 90 with width 20 ends at 110 and is refused.
  // A null texture takes the same path.
  if (tex == nullptr || rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
      rect.x + rect.width > static_cast<float>(tex->width()) ||
      rect.y + rect.height > static_cast<float>(tex->height())) {
    Debug::LogError(fmt::format(
        "Sprite.Create: the rectangle ({}, {}, {}, {}) does not lie in the texture.", rect.x,
        rect.y, rect.width, rect.height));
    return nullptr;
  }
  Ref<Sprite> sprite = Object::Create<Sprite>();
  sprite->SetName(tex->GetName());
  sprite->m_TextureRef = texture;
  // The casts drop fractions, so an x of 10.7 is stored as 10.
  sprite->m_X = static_cast<int>(rect.x);
  sprite->m_Y = static_cast<int>(rect.y);
  sprite->m_Width = static_cast<int>(rect.width);
  sprite->m_Height = static_cast<int>(rect.height);
  sprite->m_PivotX = pivot.x;
  sprite->m_PivotY = pivot.y;
  sprite->m_PixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  sprite->m_Border = {border.x, border.y, border.z, border.w};
  return sprite;
}

Vector4 Sprite::border() const { return {m_Border[0], m_Border[1], m_Border[2], m_Border[3]}; }

void Sprite::DestroyNow() {
  RenderWorld::BoundsSourcesChanged();
  DataObject::DestroyNow();
}

Bounds Sprite::bounds() const {
  const float ppu = m_PixelsPerUnit > 0 ? m_PixelsPerUnit : 100.0f;
  const Vector2 size(static_cast<float>(m_Width) / ppu, static_cast<float>(m_Height) / ppu);
  // The pivot is the origin. A 32x32 sprite at 100 pixels per unit with pivot (0, 0) has size 0.32
  // and centre (0.16, 0.16); with pivot (0.5, 0.5) the centre is 0.
  const Vector3 center((0.5f - m_PivotX) * size.x, (0.5f - m_PivotY) * size.y, 0);
  return Bounds(center, Vector3(size.x, size.y, 0));
}

// Const because the mesh is a cache in mutable fields; once built, it isn't derived again from the
// rectangle or pivot.
void Sprite::EnsureMesh() const {
  if (m_MeshBuilt) return;
  m_MeshBuilt = true;
  const float ppu = m_PixelsPerUnit > 0 ? m_PixelsPerUnit : 100.0f;
  const float w = static_cast<float>(m_Width), h = static_cast<float>(m_Height);
  const Vector2 pivotPixels = pivot();
  const Vector2 corners[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
  const Texture2D* tex = m_TextureRef.Get();
  // Without a texture the sprite's own size is the divisor and the offset is zero, so the UVs span
  // 0 to 1. With one, x 32 and width 32 in a texture 128 wide give u from 0.25 to 0.5.
  const float tw = tex && tex->width() > 0 ? static_cast<float>(tex->width()) : (w > 0 ? w : 1);
  const float th = tex && tex->height() > 0 ? static_cast<float>(tex->height()) : (h > 0 ? h : 1);
  const float ox = tex ? static_cast<float>(m_X) : 0.0f;
  const float oy = tex ? static_cast<float>(m_Y) : 0.0f;
  m_Vertices.clear();
  m_UV.clear();
  for (const Vector2& c : corners) {
    m_Vertices.emplace_back((c.x - pivotPixels.x) / ppu, (c.y - pivotPixels.y) / ppu);
    m_UV.emplace_back((ox + c.x) / tw, (oy + c.y) / th);
  }
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  m_Triangles = {0, 1, 2, 2, 3, 0};
}

const std::vector<Vector2>& Sprite::vertices() const {
  EnsureMesh();
  return m_Vertices;
}
const std::vector<Vector2>& Sprite::uv() const {
  EnsureMesh();
  return m_UV;
}
const std::vector<std::uint16_t>& Sprite::triangles() const {
  EnsureMesh();
  return m_Triangles;
}

bool Sprite::OverrideGeometry(const std::vector<Vector2>& pixelVertices,
                              const std::vector<std::uint16_t>& triangles) {
  const float w = static_cast<float>(m_Width), h = static_cast<float>(m_Height);
  // All checks come before the first write, so a refused call leaves the current mesh as it was.
  for (const Vector2& v : pixelVertices) {
    if (v.x < 0 || v.y < 0 || v.x > w || v.y > h) {
      Debug::LogError("Sprite.OverrideGeometry: a vertex lies outside the sprite's rectangle.");
      return false;
    }
  }
  if (triangles.size() % 3 != 0) {
    Debug::LogError("Sprite.OverrideGeometry: the triangle list is not a multiple of 3.");
    return false;
  }
  for (std::uint16_t index : triangles) {
    if (index >= pixelVertices.size()) {
      Debug::LogError("Sprite.OverrideGeometry: a triangle names a missing vertex.");
      return false;
    }
  }
  // Marks the mesh as built; otherwise the next getter would build the quad over the new outline.
  EnsureMesh();
  const float ppu = m_PixelsPerUnit > 0 ? m_PixelsPerUnit : 100.0f;
  const Vector2 pivotPixels = pivot();
  const Texture2D* tex = m_TextureRef.Get();
  const float tw = tex && tex->width() > 0 ? static_cast<float>(tex->width()) : (w > 0 ? w : 1);
  const float th = tex && tex->height() > 0 ? static_cast<float>(tex->height()) : (h > 0 ? h : 1);
  const float ox = tex ? static_cast<float>(m_X) : 0.0f;
  const float oy = tex ? static_cast<float>(m_Y) : 0.0f;
  m_Vertices.clear();
  m_UV.clear();
  for (const Vector2& v : pixelVertices) {
    m_Vertices.emplace_back((v.x - pivotPixels.x) / ppu, (v.y - pivotPixels.y) / ppu);
    m_UV.emplace_back((ox + v.x) / tw, (oy + v.y) / th);
  }
  m_Triangles = triangles;
  m_VertexCount = static_cast<int>(pixelVertices.size());
  return true;
}

}  // namespace vg::engine
