#pragma once
// A world renderer that draws a textured ribbon through a list of points, as a triangle strip:
// the ribbon is size.x wide, one texture width covers size.y of its length, a colour gradient
// runs along it and the joins are mitred. Pieces longer than maxLengthPerVert get inner points.
// The points are local to the node, or in world space (useWorldSpace) and converted again
// whenever the node moves. With the default up direction the ribbon lies in the local XZ plane.
//
//   line->SetPositions({{0, 0, 0}, {250, 0, 0}});   // 100 per vertex: 8 vertices, 6 triangles
//
// A colour change regenerates the line, so the gradient is kept; a mitre is never longer than
// four times the half width (a near reversal stays bounded, with the same vertex count).

#include <span>
#include <vector>

#include "engine/math/Gradient.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"
#include "worldrender/renderers/AdvancedRenderer.h"

namespace vg::worldrender {

void RegisterLineRendererTypes();

class LineAdvancedRenderer final : public AdvancedRenderer {
 public:
  // Shader property ids of "_AlphaTex" and "_EnableExternalAlpha".
  static int kAlphaTexId();
  static int kExternalAlphaId();
  // A mitre is at most this many half widths long.
  static constexpr float kMaxMiterScale = 4.0f;

  const engine::Ref<engine::Sprite>& sprite() const { return m_Sprite; }
  // Stores a different sprite (engine identity) and marks everything dirty.
  void SetSprite(engine::Ref<engine::Sprite> sprite);
  // By address: "atlas:sprite" or a plain address, loaded through the line sprite loader (which
  // sizes the line natively when asked); an empty or malformed address unbinds.
  void SetSprite(const std::string& address, bool isNativeSize);
  // With a live sprite, takes the sprite's pixel rectangle as its size.
  void SetNativeSize();

  // x: the ribbon's width; y: the length of line one texture width covers.
  const engine::Vector2& size() const { return m_Size; }
  void SetSize(const engine::Vector2& size);
  const engine::Vector2& uvOffset() const { return m_UvOffset; }
  void SetUvOffset(const engine::Vector2& offset);
  void SetUVXOffset(float x);

  const engine::Gradient& colorGradient() const { return m_ColorGradient; }
  void SetColorGradient(const engine::Gradient& gradient);
  // The gradient at 0 and 1; setting one rewrites the first (last) colour and alpha key.
  engine::Color startColor() const;
  void SetStartColor(const engine::Color& color);
  engine::Color endColor() const;
  void SetEndColor(const engine::Color& color);
  engine::Color GetColor(float time) const;

  bool useWorldSpace() const { return m_UseWorldSpace; }
  void SetUseWorldSpace(bool value);
  float maxLengthPerVert() const { return m_MaxLengthPerVert; }
  void SetMaxLengthPerVert(float value);

  int positionCount() const { return static_cast<int>(m_Positions.size()); }
  // Drops points from the end or appends zero points.
  void SetPositionCount(int count);
  void SetPositions(std::span<const engine::Vector3> points);
  // Appends zero points until index is inside the list; a negative index is refused (logged).
  void SetPosition(int index, const engine::Vector3& point);
  void SetPositionWithFloat(int index, float x, float y, float z);
  // The zero point outside the list.
  engine::Vector3 GetPosition(int index) const;
  // Copies as many points as fit into `points` and returns how many it copied.
  int GetPositions(std::span<engine::Vector3> points) const;
  const std::vector<engine::Vector3>& positions() const { return m_Positions; }

  engine::Ref<engine::Texture> mainTexture() const override;
  engine::Ref<engine::Texture> associatedAlphaSplitTexture() const;

  // Colour changes rebuild the geometry: the gradient is part of every vertex colour.
  void SetColorDirty() override;

 protected:
  void Update() override;
  void OnPopulateMesh(engine::VertexHelper& vh) override;
  void UpdateMaterialPropertyBlock(engine::MaterialPropertyBlock& block) override;

 private:
  friend void RegisterLineRendererTypes();
  void GenerateMesh(engine::VertexHelper& vh);

  engine::Ref<engine::Sprite> m_Sprite;
  engine::Vector2 m_Size{100, 100};
  engine::Gradient m_ColorGradient;
  bool m_UseWorldSpace = false;
  float m_MaxLengthPerVert = 100.0f;
  std::vector<engine::Vector3> m_Positions;
  engine::Vector2 m_UvOffset{0, 0};
};

}  // namespace vg::worldrender
