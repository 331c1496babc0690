#pragma once
// A world renderer that draws one sprite as a flat mesh in the node's local XZ plane (a layout
// point (x, y) is the vertex (x, 0, y)), in one of these modes:
//   Simple         the sprite's own outline around its pivot, scaled by size / pixel rectangle
//   Sliced         nine-slice over size local units, centred (border-less: as Simple)
//   Tiled          draws nothing
//   Filled         a quad cut horizontally or vertically at fillAmount
//   FillWithSlice  the nine-slice cut from the left at fillAmount
//   Circle         a pie fan from +Z towards +X, one step per 9 degrees
// fillAmount 0 switches the mesh drawer off. The nine-slice scratch arrays are shared and main
// thread only.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/render/Sprite.h"
#include "worldrender/renderers/AdvancedRenderer.h"

namespace vg::engine {
class Renderer;
}

namespace vg::worldrender {

class SpriteAdvancedRenderer : public AdvancedRenderer {
 public:
  enum class RenderMode { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3, FillWithSlice = 4, Circle = 5 };
  enum class FillDirection { Horizontal = 0, Vertical = 1 };

  // Shader property ids of "_AlphaTex" and "_EnableExternalAlpha".
  static int kAlphaTexId();
  static int kExternalAlphaId();

  const engine::Ref<engine::Sprite>& sprite() const { return m_Sprite; }
  // A different sprite (engine identity) is stored and marks everything dirty.
  void SetSprite(engine::Ref<engine::Sprite> sprite);
  RenderMode renderMode() const { return m_RenderMode; }
  void SetRenderMode(RenderMode value);
  // Sprite pixels in Simple mode, local units in the others.
  const engine::Vector2& size() const { return m_Size; }
  void SetSize(const engine::Vector2& size);
  bool preserveAspect() const { return m_PreserveAspect; }
  void SetPreserveAspect(bool value);
  float fillAmount() const { return m_FillAmount; }
  // NaN or negative becomes 0, above 1 becomes 1; a change switches the mesh drawer on exactly
  // when the amount is not 0 and, when on, marks the vertices.
  void SetFillAmount(float value);
  FillDirection fillDirection() const { return m_FillDirection; }
  void SetFillDirection(FillDirection value);

  // The sprite's texture (the white texture for a packed sprite whose atlas pixels are not
  // loaded); none without a sprite.
  engine::Ref<engine::Texture> mainTexture() const override;
  engine::Ref<engine::Texture2D> associatedAlphaSplitTexture() const;
  bool hasBorder() const;

  // With a sprite, size becomes its pixel rectangle's width and height.
  void SetNativeSize();
  // The sprite's outline scaled by size / pixel rectangle (both axes by the smaller ratio with
  // preserveAspect); empty without a sprite.
  std::vector<engine::Vector2> GetDrawingVertices(bool preserveAspect) const;
  // The colour setter, and with a custom material "_Color" in the block of every renderer of
  // the node (collected at the first such call).
  void SetColorWithBlock(const engine::Color& value);

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;
  void UpdateMaterialPropertyBlock(engine::MaterialPropertyBlock& block) override;

 private:
  // size / pixel rectangle per axis (the smaller on both with preserveAspect); zero without a sprite.
  engine::Vector2 DrawingScale(bool preserveAspect) const;
  void GenerateSimple(engine::VertexHelper& vh, bool preserveAspect) const;
  void GenerateSliced(engine::VertexHelper& vh) const;
  void GenerateFilled(engine::VertexHelper& vh) const;
  void GenerateFillWithSlice(engine::VertexHelper& vh) const;
  void GenerateCircle(engine::VertexHelper& vh) const;
  // Fills the position and texture scratch of the nine-slice layouts.
  void PrepareSlices(engine::Vector2 (&vert)[4], engine::Vector2 (&uv)[4], float& leftBorder,
                     float& rightBorder) const;

  friend void RegisterRendererTypes();
  engine::Ref<engine::Sprite> m_Sprite;
  RenderMode m_RenderMode = RenderMode::Simple;
  engine::Vector2 m_Size{100, 100};
  bool m_PreserveAspect = false;
  float m_FillAmount = 1;
  std::vector<engine::Ref<engine::Renderer>> _renderers;
  bool _isPropertInitialized = false;
  FillDirection m_FillDirection = FillDirection::Horizontal;
};

}  // namespace vg::worldrender
