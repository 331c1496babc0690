#pragma once
// The world text's effect: while enabled it puts its own material on the renderer and rewrites
// every glyph vertex into the format that material reads. Each triangle is grown outwards by
// `distance` (in the renderer's pixels: divided by the factor of an IPixelsPerUnitModifier on
// the node; a vertex exactly at the centre moves the negative way) and laid from the XY plane
// into XZ; the height carries the effect alpha times the renderer alpha, the normal the effect
// colour, the tangent the glyph's texture bounds (min u, min v, max u, max v), the second
// texture coordinate is cleared.
//
// Unlike the appending effects it follows a colour-only rebuild itself: ModifyColor writes the
// alpha into the heights again, so such a rebuild stays colour-only.

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "worldrender/renderers/BaseMeshEffect.h"

namespace vg::engine {
class Material;
}

namespace vg::worldrender {

class TextMeshModifier : public BaseMeshEffect {
 public:
  engine::Vector2 distance() const { return m_Distance; }
  void SetDistance(engine::Vector2 value);
  const engine::Color& color() const { return m_Color; }
  void SetColor(const engine::Color& value);
  engine::Ref<engine::Material> material() const { return m_Material; }
  void SetMaterial(engine::Ref<engine::Material> value);

  void ModifyMesh(engine::VertexHelper& vh) override;
  void ModifyColor(engine::VertexHelper& vh) override;
  bool handlesColor() const override { return true; }

  static float Min(float a, float b, float c);
  static float Max(float a, float b, float c);
  static engine::Vector2 Min(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);
  static engine::Vector2 Max(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterTextRendererTypes();
  void MarkRenderer();
  // The effect alpha times the renderer's.
  float HeightAlpha();

  engine::Vector2 m_Distance{1, 1};
  engine::Color m_Color{0, 0, 0, 0.5f};
  engine::Ref<engine::Material> m_Material;
};

}  // namespace vg::worldrender
