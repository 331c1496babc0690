#include "worldrender/renderers/TextRendererTypes.h"

#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "worldrender/renderers/Shadow.h"
#include "worldrender/renderers/TextMeshModifier.h"
#include "worldrender/renderers/TextMeshRenderer.h"

namespace vg::worldrender {

void RegisterTextRendererTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // Registered on Behaviour with the base's settings listed here: a type whose base is not
  // registered yet would not count as a component.
  types.Register<TextMeshRenderer, engine::Behaviour>("TextMeshRenderer")
      .Attribute(engine::RequireComponent::Of<engine::RectTransform>())
      .Field("m_Color", &TextMeshRenderer::m_Color)
      .Field("m_FlipX", &TextMeshRenderer::m_FlipX)
      .Field("m_FlipY", &TextMeshRenderer::m_FlipY)
      .Field("m_SortingLayerID", &TextMeshRenderer::m_SortingLayerID)
      .Field("m_SortingOrder", &TextMeshRenderer::m_SortingOrder)
      .Field("m_FontData", &TextMeshRenderer::m_FontData)
      .Field("m_Text", &TextMeshRenderer::m_Text);
  types.Register<Shadow, engine::Behaviour>("Shadow")
      .Field("m_EffectColor", &Shadow::m_EffectColor)
      .Field("m_EffectDistance", &Shadow::m_EffectDistance)
      .Field("m_UseGraphicAlpha", &Shadow::m_UseGraphicAlpha);
  types.Register<Outline, Shadow>("Outline");
  types.Register<TextMeshModifier, engine::Behaviour>("TextMeshModifier")
      .Field("m_Distance", &TextMeshModifier::m_Distance)
      .Field("m_Color", &TextMeshModifier::m_Color);
}

}  // namespace vg::worldrender
