#pragma once
// Mesh effects of the world renderers that append tinted, offset copies of the vertex stream:
// Shadow one copy, Outline four (one towards each diagonal: (+,+), (+,-), (-,+), (-,-)). The
// copies take the first places of the stream and the untouched stream follows them, so it is
// drawn over its shadows. Offsets are in the renderer's pixels: they are divided by the factor
// of an IPixelsPerUnitModifier on the node.
//
// The copies carry the effect colour, so a colour-only rebuild of the renderer cannot keep
// them right: while an effect is enabled such a rebuild becomes a geometry rebuild (the effect
// base), and the stream never grows from one rebuild to the next.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/ui/VertexHelper.h"
#include "worldrender/renderers/BaseMeshEffect.h"

namespace vg::worldrender {

class Shadow : public BaseMeshEffect {
 public:
  static constexpr float kMaxEffectDistance = 600;

  const engine::Color& effectColor() const { return m_EffectColor; }
  void SetEffectColor(const engine::Color& value);
  engine::Vector2 effectDistance() const { return m_EffectDistance; }
  // Each component clamped to +-kMaxEffectDistance; a change below 1e-5 is ignored.
  void SetEffectDistance(engine::Vector2 value);
  bool useGraphicAlpha() const { return m_UseGraphicAlpha; }
  void SetUseGraphicAlpha(bool value);

  // Shadows verts[start, end): each is appended unchanged, and its place takes the copy moved
  // by (x, y) in the colour given (alpha times the vertex's own over 255 with useGraphicAlpha).
  // The list is first given room for twice its length.
  void ApplyShadowZeroAlloc(std::vector<engine::UIVertex>& verts, engine::Color32 color, int start, int end, float x,
                            float y);
  void ApplyShadow(std::vector<engine::UIVertex>& verts, engine::Color32 color, int start, int end, float x, float y);

  void ModifyMesh(engine::VertexHelper& vh) override;

 protected:
  void Awake() override;

 private:
  friend void RegisterTextRendererTypes();
  static engine::Vector2 Clamped(engine::Vector2 distance);
  void MarkRenderer();

  engine::Color m_EffectColor{0, 0, 0, 0.5f};
  engine::Vector2 m_EffectDistance{1, -1};
  bool m_UseGraphicAlpha = true;
};

class Outline : public Shadow {
 public:
  void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace vg::worldrender
