#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "worldrender/renderers/LineAdvancedRenderer.h"

namespace vg::worldrender {

// Scene files name the line's fields as its members; the base's shared fields are registered
// with the base (a second registration of the base keeps the first).
void RegisterLineRendererTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<AdvancedRenderer, engine::Behaviour>("AdvancedRenderer")
      .Field("m_Color", &LineAdvancedRenderer::m_Color)
      .Field("m_FlipX", &LineAdvancedRenderer::m_FlipX)
      .Field("m_FlipY", &LineAdvancedRenderer::m_FlipY)
      .Field("m_Material", &LineAdvancedRenderer::m_Material)
      .Field("m_SortingLayerID", &LineAdvancedRenderer::m_SortingLayerID)
      .Field("m_SortingOrder", &LineAdvancedRenderer::m_SortingOrder);
  types.Register<LineAdvancedRenderer, AdvancedRenderer>("LineAdvancedRenderer")
      .Field("m_Sprite", &LineAdvancedRenderer::m_Sprite)
      .Field("m_Size", &LineAdvancedRenderer::m_Size)
      .Field("m_ColorGradient", &LineAdvancedRenderer::m_ColorGradient)
      .Field("m_UseWorldSpace", &LineAdvancedRenderer::m_UseWorldSpace)
      .Field("m_MaxLengthPerVert", &LineAdvancedRenderer::m_MaxLengthPerVert)
      .Field("m_Positions", &LineAdvancedRenderer::m_Positions)
      .Field("m_UvOffset", &LineAdvancedRenderer::m_UvOffset);
}

}  // namespace vg::worldrender
