#pragma once
// A sprite: a rectangle of a texture with a pivot, a nine-slice border and a size in world
// units (pixels per unit), and the mesh it is drawn with (a quad, or a tight outline).
//
// From a package, an image record with the name of its atlas texture:
//   { "m_Texture": "atlas.png", "m_X": 0, "m_Y": 0, "m_Width": 32, "m_Height": 32,
//     "m_VertexCount": 4, "m_PivotX": 0.5, "m_PivotY": 0.5, "m_PixelsPerUnit": 100,
//     "m_Border": [0, 0, 0, 0] }
// At run time, from a texture (Sprite::Create).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/DataObject.h"

namespace vg::engine {

enum class SpriteMeshType { FullRect, Tight };

class Sprite final : public DataObject {
 public:
  // rect: pixels of the texture; pivot: normalised within the rect (0.5, 0.5 is the centre);
  // border: left, bottom, right, top in pixels. Null (error logged) when the rect does not lie
  // in the texture.
  static Ref<Sprite> Create(Ref<Texture2D> texture, const Rect& rect, Vector2 pivot,
                            float pixelsPerUnit = 100.0f,
                            SpriteMeshType meshType = SpriteMeshType::Tight,
                            Vector4 border = Vector4());

  Ref<Texture2D> texture() const { return m_TextureRef; }
  void SetTexture(Ref<Texture2D> texture) { m_TextureRef = std::move(texture); }
  // The separate alpha texture of a sprite whose colour texture carries no alpha; none by default.
  Ref<Texture2D> associatedAlphaSplitTexture() const { return m_AlphaTextureRef; }
  void SetAssociatedAlphaSplitTexture(Ref<Texture2D> texture) { m_AlphaTextureRef = std::move(texture); }
  Rect rect() const {
    return {static_cast<float>(m_X), static_cast<float>(m_Y), static_cast<float>(m_Width),
            static_cast<float>(m_Height)};
  }
  Rect textureRect() const { return rect(); }
  // The pivot in pixels from the rect's lower-left corner.
  Vector2 pivot() const { return {m_PivotX * static_cast<float>(m_Width), m_PivotY * static_cast<float>(m_Height)}; }
  Vector2 normalizedPivot() const { return {m_PivotX, m_PivotY}; }
  Vector4 border() const;
  float pixelsPerUnit() const { return m_PixelsPerUnit; }
  // The rect's size in world units, centred on the pivot.
  Bounds bounds() const;
  bool packed() const { return !m_Texture.empty(); }

  // The sprite's mesh in world units relative to the pivot, its UVs across the texture and its
  // triangles (clockwise). A full-rect or untouched sprite is the quad; a tight mesh keeps
  // m_VertexCount vertices around the outline when it was given one (SetOutline).
  const std::vector<Vector2>& vertices() const;
  const std::vector<Vector2>& uv() const;
  const std::vector<std::uint16_t>& triangles() const;
  // Replaces the mesh with a tight outline (pixel positions within the rect) and its triangles.
  // Out-of-rect points or triangles naming missing vertices are refused (error logged).
  bool OverrideGeometry(const std::vector<Vector2>& pixelVertices,
                        const std::vector<std::uint16_t>& triangles);

  // Serialized fields.
  std::string m_Texture;
  int m_X = 0;
  int m_Y = 0;
  int m_Width = 0;
  int m_Height = 0;
  // Vertices of the sprite's mesh: 4 for a plain rectangle, more for a tight outline.
  int m_VertexCount = 4;
  float m_PivotX = 0.5f;
  float m_PivotY = 0.5f;
  float m_PixelsPerUnit = 100.0f;
  std::array<float, 4> m_Border{0, 0, 0, 0};

 protected:
  // Renderers drawing the sprite keep world boxes made from its bounds.
  void DestroyNow() override;

 private:
  void EnsureMesh() const;

  Ref<Texture2D> m_TextureRef;
  Ref<Texture2D> m_AlphaTextureRef;
  mutable bool m_MeshBuilt = false;
  mutable std::vector<Vector2> m_Vertices;
  mutable std::vector<Vector2> m_UV;
  mutable std::vector<std::uint16_t> m_Triangles;
};

}  // namespace vg::engine
