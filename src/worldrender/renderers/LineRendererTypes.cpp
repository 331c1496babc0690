#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "worldrender/renderers/LineAdvancedRenderer.h"

namespace vg::worldrender {

// Scene files name the line's fields as its members; the base's shared fields come with the
// base's registration (RegisterRendererTypes, which runs first).
void RegisterLineRendererTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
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
